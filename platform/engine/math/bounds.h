#pragma once
// An axis-aligned box: centre and half-size (extents), zero by default. `Contains` and `Intersects` are
// closed: points and boxes on the faces count. `==` is the approximate equality of Vector3 on both parts.
// Shared with scripts by value (centre then extents, six floats).
#include <string>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/vector3.h"

namespace engine {

struct Bounds {
  Vector3 center{};
  Vector3 extents{};

  static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
  // The box from `min` to `max` (corners given the other way round make negative extents).
  static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  // Keeps the centre.
  void SetSize(Vector3 value) { extents = value * 0.5f; }
  void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }
  // Moves one corner, keeping the other.
  void SetMin(Vector3 value) { SetMinMax(value, max()); }
  void SetMax(Vector3 value) { SetMinMax(min(), value); }

  // Grows the box just enough to hold `point`, or all of `other`.
  void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
  }
  // Grows the size by `amount` along every axis (half of it on each side).
  void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  void Expand(Vector3 amount) { extents += amount * 0.5f; }

  constexpr bool Contains(Vector3 point) const {
    const Vector3 lo = min(), hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
  }
  constexpr bool Intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
  }
  // The point of the box nearest to `point`; `point` itself when it is inside.
  constexpr Vector3 ClosestPoint(Vector3 point) const {
    return Vector3::Min(Vector3::Max(point, min()), max());
  }
  // The squared distance from `point` to the box; 0 inside.
  constexpr float SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

  // "Center: (x, y, z), Extents: (x, y, z)" with two decimals.
  std::string ToString() const;

  // Fields for scene documents: "m_Center" and "m_Extents", as [x, y, z] each.
  static void Fields(FieldList<Bounds>& f);

  friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
};

}  // namespace engine
