/*
 * Implements the Vector3 operations that need roots, angles or projections, plus checked indexing
 * and text output. SignedAngle builds on Angle, and ProjectOnPlane on Project, so each pair shares
 * its handling of near-zero input.
 */
#include "platform/engine/math/vector3.h"

#include "platform/engine/math/detail/element.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

float& Vector3::operator[](int index) {
  return detail::Element(*this, index, std::array<float Vector3::*, 3>{&Vector3::x, &Vector3::y, &Vector3::z}, "Vector3");
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

std::string Vector3::ToString() const {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", x, y, z);
  return buffer;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  // From the origin toward (3, 4, 0) with a delta of 2, this gives (1.2, 1.6, 0).
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Turning from right to up gives a cross product of forward, so the angle is +90 about forward
  // and -90 about back.
  const float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
  return Angle(from, to) * sign;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
  const float sqrLength = vector.sqrMagnitude();
  if (sqrLength > maxLength * maxLength) return vector / std::sqrt(sqrLength) * maxLength;
  return vector;
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
  const float sqrLength = Dot(onNormal, onNormal);
  if (sqrLength < Mathf::Epsilon) return zero();
  // Dividing by the squared length spares normalizing `onNormal`: (3, 4, 0) onto (2, 0, 0) scales
  // it by 6 / 4, giving (3, 0, 0).
  return onNormal * (Dot(vector, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
  // A zero normal projects to zero, so the vector comes back unchanged.
  return vector - Project(vector, planeNormal);
}

}  // namespace engine
