#pragma once
// What a math header needs to declare its field codec without pulling in the scene serializer: the codec
// templates themselves live in serialization.h, which the codec definitions include.
#include <nlohmann/json_fwd.hpp>

namespace engine {

class ReadContext;
class WriteContext;
template <typename V, typename Enable>
struct FieldCodec;
template <typename T>
class FieldList;

}  // namespace engine
