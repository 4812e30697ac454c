#pragma once
// A set of scene-object layers as a 32-bit mask: bit n stands for layer n. Converts to and from int both
// ways, as scripts use it. Layer names are not known here. Shared with scripts by value (one 32-bit int).
#include <cstdint>

#include "platform/engine/math/detail/codec_fwd.h"

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}  // NOLINT(google-explicit-constructor): scripts' form
  // Comparisons go through this conversion, so a mask compares with an int or another mask alike.
  constexpr operator int() const { return value; }
};

// Scene documents: the mask as an integer.
template <>
struct FieldCodec<LayerMask, void> {
  static bool Read(const nlohmann::json& in, LayerMask& out, ReadContext& ctx);
  static nlohmann::json Write(const LayerMask& v, WriteContext&);
};

}  // namespace engine
