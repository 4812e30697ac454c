/*
 * Formats the four insets as text and binds each one to its scene document key.
 */
#include "platform/engine/math/rect_offset.h"

#include "platform/engine/serialization.h"

namespace engine {

std::string RectOffset::ToString() const {
  return "RectOffset (l:" + std::to_string(left) + " r:" + std::to_string(right) +
         " t:" + std::to_string(top) + " b:" + std::to_string(bottom) + ")";
}

void RectOffset::Fields(FieldList<RectOffset>& f) {
  // These strings are the document keys, independent of the C++ member names.
  f("m_Left", &RectOffset::left);
  f("m_Right", &RectOffset::right);
  f("m_Top", &RectOffset::top);
  f("m_Bottom", &RectOffset::bottom);
}

}  // namespace engine
