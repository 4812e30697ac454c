/*
 * Clamps a grid box into another, formats it and names its document fields.
 */
#include "platform/engine/math/bounds_int.h"

#include "platform/engine/serialization.h"

namespace engine {

void BoundsInt::ClampToBounds(const BoundsInt& bounds) {
  // The position must settle first, since the room left is measured from it: position 8, size 5 in
  // bounds 0 to 10 stays at 8 with size 2.
  position = {Mathf::Max(Mathf::Min(bounds.xMax(), position.x), bounds.xMin()),
              Mathf::Max(Mathf::Min(bounds.yMax(), position.y), bounds.yMin()),
              Mathf::Max(Mathf::Min(bounds.zMax(), position.z), bounds.zMin())};
  size = {Mathf::Min(bounds.xMax() - position.x, size.x), Mathf::Min(bounds.yMax() - position.y, size.y),
          Mathf::Min(bounds.zMax() - position.z, size.z)};
}

std::string BoundsInt::ToString() const {
  return "Position: " + position.ToString() + ", Size: " + size.ToString();
}

void BoundsInt::Fields(FieldList<BoundsInt>& f) {
  f("m_Position", &BoundsInt::position);
  f("m_Size", &BoundsInt::size);
}

}  // namespace engine
