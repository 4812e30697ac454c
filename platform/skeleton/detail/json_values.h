#pragma once
// Checked readers of JSON values for the skeleton data reader. Each names the offending member by its
// path ("slots[2].color[0]") and throws DataError on a bad value; absent optional members give the
// fallback. Included by skeleton_json.cpp and the suite only.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/math/color.h"

namespace skeleton::detail {

using nlohmann::json;

// A data file that is not valid; the text is "<path>: <what is wrong>".
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what);
std::string Quote(std::string_view s);
// "a number", "an object", ... for messages.
std::string Kind(const json& v);

// Paths: "bones" + "name" -> "bones.name"; "" + "slots", 2 -> "slots[2]".
std::string At(const std::string& where, std::string_view member);
std::string At(const std::string& where, std::string_view list, std::size_t index);

// `obj` is an object whose members are all among `allowed`.
void CheckMembers(const json& obj, const std::string& where, std::initializer_list<std::string_view> allowed);
// Null when absent.
const json* Member(const json& obj, std::string_view key);

// A finite number that fits a float.
float ReadFloat(const json& v, const std::string& where);
float OptFloat(const json& obj, std::string_view key, const std::string& where, float fallback);
float OptNonNegative(const json& obj, std::string_view key, const std::string& where, float fallback);
// An integer that fits an int.
int OptInt(const json& obj, std::string_view key, const std::string& where, int fallback);
std::string OptString(const json& obj, std::string_view key, const std::string& where, std::string fallback);
// A present, non-empty string.
std::string RequiredName(const json& obj, std::string_view key, const std::string& where);
// [x, y].
std::pair<float, float> OptPair(const json& obj, std::string_view key, const std::string& where,
                                std::pair<float, float> fallback);
// "#RGB[A]" / "#RRGGBB[AA]", or 3 or 4 numbers in 0..1; white when absent.
engine::Color OptColor(const json& obj, std::string_view key, const std::string& where);
// The array `key` (empty when absent) of at most `limit` entries.
const json& OptList(const json& obj, std::string_view key, const std::string& where, std::size_t limit);

}  // namespace skeleton::detail
