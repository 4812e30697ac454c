/*
 * Formats Rect as text and supplies the sign-tolerant hit and overlap tests, which normalize
 * negative sizes and then defer to the inline half-open versions.
 */
#include "platform/engine/math/rect.h"

#include <cstdio>

namespace engine {
namespace {

// The same area with width and height made non-negative.
Rect Ordered(Rect r) {
  if (r.width < 0.0f) {
    // The corner shifts while width is still negative: x 10, width -4 becomes x 6, width 4.
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0.0f) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

}  // namespace

bool Rect::Contains(Vector2 point, bool allowInverse) const {
  return (allowInverse ? Ordered(*this) : *this).Contains(point);
}

bool Rect::Overlaps(Rect other, bool allowInverse) const {
  if (!allowInverse) return Overlaps(other);
  return Ordered(*this).Overlaps(Ordered(other));
}

std::string Rect::ToString() const {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
  return buffer;
}

}  // namespace engine
