/*
 * Holds the checked indexing, text formatting and square-root or angle maths of Vector2. Lengths
 * are compared squared, so a root is taken only when a direction must be scaled.
 */
#include "platform/engine/math/vector2.h"

#include "platform/engine/math/detail/element.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

float& Vector2::operator[](int index) {
  return detail::Element(*this, index, std::array<float Vector2::*, 2>{&Vector2::x, &Vector2::y}, "Vector2");
}

// The cast reuses the index check above; returning by value keeps the const object from being
// modified.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

std::string Vector2::ToString() const {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", x, y);
  return buffer;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 toTarget = target - current;
  const float sqrDistance = toTarget.sqrMagnitude();
  // Equal points return early to avoid dividing by zero. The sign test lets a negative delta move
  // away from the target, since squaring would hide its sign.
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
  return Angle(from, to) * sign;
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
  const float sqrLength = vector.sqrMagnitude();
  if (sqrLength > maxLength * maxLength) return vector / std::sqrt(sqrLength) * maxLength;
  return vector;
}

}  // namespace engine
