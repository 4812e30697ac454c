#pragma once
// A 2D vector or point: UI positions and sizes, screen coordinates. A value type, zero by default.
// `==` is approximate (within 1e-5 in distance), so it suits positions computed by arithmetic.
#include <cmath>
#include <string>

#include "platform/engine/math/mathf.h"

namespace engine {

struct Vector3;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // Below this magnitude a vector has no usable direction.
  static constexpr float kEpsilon = 1e-5f;
  // Below this product of squared lengths `Angle` treats a vector as zero.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;
  // Squared distance under which two vectors compare equal.
  static constexpr float kEqualSqrDistance = 9.99999944e-11f;

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }
  static constexpr Vector2 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
  static constexpr Vector2 negativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

  // Components by index, 0 = x, 1 = y; any other index throws std::out_of_range.
  float& operator[](int index);
  float operator[](int index) const;

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length, or zero when the vector is too short to have a direction.
  Vector2 normalized() const {
    const float m = magnitude();
    return m > kEpsilon ? Vector2{x / m, y / m} : zero();
  }
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }
  void Scale(Vector2 scale) {
    x *= scale.x;
    y *= scale.y;
  }
  // "(x, y)" with two decimals.
  std::string ToString() const;

  // As a point in the z = 0 plane. Defined in vector3.h, which a caller converting must include.
  inline operator Vector3() const;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
  // `t` clamped to [0, 1].
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Moves `current` toward `target` by at most `maxDistanceDelta`, landing on it rather than passing it.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Unsigned angle between the directions, in degrees [0, 180]; 0 when either is zero.
  static float Angle(Vector2 from, Vector2 to);
  // Like `Angle`, positive when `to` is counter-clockwise from `from`.
  static float SignedAngle(Vector2 from, Vector2 to);
  // The same direction with its length limited to `maxLength`.
  static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // Mirrors `direction` off the surface with normal `normal` (unit length expected).
  static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
    const float factor = -2.0f * Dot(normal, direction);
    return {factor * normal.x + direction.x, factor * normal.y + direction.y};
  }
  // Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 direction) { return {-direction.y, direction.x}; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) {
    return (a - b).sqrMagnitude() < kEqualSqrDistance;
  }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float d) { return *this = *this * d; }
  Vector2& operator/=(float d) { return *this = *this / d; }
};

}  // namespace engine
