/*
 * Implements indexed access, text form and the two geometric helpers that must avoid dividing by a
 * zero length.
 */
#include "platform/engine/math/vector4.h"

#include "platform/engine/math/detail/element.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

float& Vector4::operator[](int index) {
  return detail::Element(*this, index, std::array<float Vector4::*, 4>{&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w}, "Vector4");
}

float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

std::string Vector4::ToString() const {
  // With %.2f a finite float takes at most 43 characters, so four and the punctuation need 180.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
  return buffer;
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  const Vector4 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  // The zero test prevents 0/0 below. A negative delta skips the snap and moves away from the
  // target.
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 a, Vector4 b) {
  const float sqrLength = Dot(b, b);
  if (sqrLength < Mathf::Epsilon) return zero();
  // For a = (3, 4, 0, 0) and b = (2, 0, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0, 0).
  return b * (Dot(a, b) / sqrLength);
}

}  // namespace engine
