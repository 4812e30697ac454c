/*
 * Formats a box as text and binds its centre and half-size to their scene document names.
 */
#include "platform/engine/math/bounds.h"

#include "platform/engine/serialization.h"

namespace engine {

std::string Bounds::ToString() const {
  return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}

void Bounds::Fields(FieldList<Bounds>& f) {
  f("m_Center", &Bounds::center);
  f("m_Extents", &Bounds::extents);
}

}  // namespace engine
