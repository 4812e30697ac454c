#pragma once
// An axis-aligned box of grid cells: position (the minimum corner) and size, zero by default; `==` is
// exact. A negative size counts as the same box drawn the other way: the edge accessors report the smaller
// and the larger edge. `Contains` is half-open, like RectInt's.
// Shared with scripts by value (position then size, six 32-bit ints).
#include <string>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector3_int.h"

namespace engine {

struct BoundsInt {
  Vector3Int position{};
  Vector3Int size{};

  constexpr int xMin() const { return Mathf::Min(position.x, position.x + size.x); }
  constexpr int yMin() const { return Mathf::Min(position.y, position.y + size.y); }
  constexpr int zMin() const { return Mathf::Min(position.z, position.z + size.z); }
  constexpr int xMax() const { return Mathf::Max(position.x, position.x + size.x); }
  constexpr int yMax() const { return Mathf::Max(position.y, position.y + size.y); }
  constexpr int zMax() const { return Mathf::Max(position.z, position.z + size.z); }
  constexpr Vector3Int min() const { return {xMin(), yMin(), zMin()}; }
  constexpr Vector3Int max() const { return {xMax(), yMax(), zMax()}; }
  // The middle of the box, in floats.
  constexpr Vector3 center() const {
    return {position.x + size.x / 2.0f, position.y + size.y / 2.0f, position.z + size.z / 2.0f};
  }
  // The box from `minPosition` to `maxPosition`.
  void SetMinMax(Vector3Int minPosition, Vector3Int maxPosition) {
    position = minPosition;
    size = maxPosition - minPosition;
  }
  // Moves the position inside `bounds` and shrinks the size so the box ends inside it too.
  void ClampToBounds(const BoundsInt& bounds);

  constexpr bool Contains(Vector3Int p) const {
    return p.x >= xMin() && p.y >= yMin() && p.z >= zMin() && p.x < xMax() && p.y < yMax() && p.z < zMax();
  }

  // "Position: (x, y, z), Size: (x, y, z)".
  std::string ToString() const;

  // Fields for scene documents: "m_Position" and "m_Size", as [x, y, z] each.
  static void Fields(FieldList<BoundsInt>& f);

  friend constexpr bool operator==(const BoundsInt&, const BoundsInt&) = default;
};

}  // namespace engine
