#pragma once
// Insets of a rectangle on each side (padding, borders, slicing margins), in whole pixels; zero by
// default. Positive values move an edge outward for `Add` and inward for `Remove`. The rectangles are
// GUI rectangles, y growing downward: `top` applies to the minimum y edge, `bottom` to the maximum.
#include <string>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/rect.h"

namespace engine {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }

  // `rect` grown by the offsets.
  constexpr Rect Add(Rect rect) const {
    return {rect.x - static_cast<float>(left), rect.y - static_cast<float>(top),
            rect.width + static_cast<float>(horizontal()), rect.height + static_cast<float>(vertical())};
  }
  // `rect` shrunk by the offsets.
  constexpr Rect Remove(Rect rect) const {
    return {rect.x + static_cast<float>(left), rect.y + static_cast<float>(top),
            rect.width - static_cast<float>(horizontal()), rect.height - static_cast<float>(vertical())};
  }

  // "RectOffset (l:0 r:0 t:0 b:0)".
  std::string ToString() const;

  // Fields for scene documents: "m_Left", "m_Right", "m_Top", "m_Bottom".
  static void Fields(FieldList<RectOffset>& f);

  friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace engine
