/*
 * Stores a layer mask as a bare integer, leaving parsing and its success or failure to the int
 * codec.
 */
#include "platform/engine/math/layer_mask.h"

#include "platform/engine/serialization.h"

namespace engine {

bool FieldCodec<LayerMask, void>::Read(const nlohmann::json& in, LayerMask& out, ReadContext& ctx) {
  return FieldCodec<int>::Read(in, out.value, ctx);
}

nlohmann::json FieldCodec<LayerMask, void>::Write(const LayerMask& v, WriteContext&) {
  return v.value;
}

}  // namespace engine
