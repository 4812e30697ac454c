#pragma once
// A 3D vector or point in the engine's left-handed, Y-up space: +x right, +y up, +z forward.
// A value type, zero by default. `==` is approximate (within 1e-5 in distance).
#include <cmath>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2.h"

namespace engine {

struct Vector4;

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Below this magnitude a vector has no usable direction.
  static constexpr float kEpsilon = 1e-5f;
  // Below this product of squared lengths `Angle` treats a vector as zero.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;
  // Squared distance under which two vectors compare equal.
  static constexpr float kEqualSqrDistance = 9.99999944e-11f;

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
  static constexpr Vector3 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  }

  // Components by index, 0 = x, 1 = y, 2 = z; any other index throws std::out_of_range.
  float& operator[](int index);
  float operator[](int index) const;

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length, or zero when the vector is too short to have a direction.
  Vector3 normalized() const {
    const float m = magnitude();
    return m > kEpsilon ? Vector3{x / m, y / m, z / m} : zero();
  }
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  void Scale(Vector3 scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
  }
  // "(x, y, z)" with two decimals.
  std::string ToString() const;

  // z is dropped.
  operator Vector2() const { return {x, y}; }
  // w becomes 0. Defined in vector4.h, which a caller converting must include.
  inline operator Vector4() const;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // In the left-handed space Cross(right, up) is forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  static float Distance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude(); }
  // `t` clamped to [0, 1].
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Moves `current` toward `target` by at most `maxDistanceDelta`, landing on it rather than passing it.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // Unsigned angle between the directions, in degrees [0, 180]; 0 when either is zero.
  static float Angle(Vector3 from, Vector3 to);
  // `Angle` signed by the turn's sense about `axis` (positive clockwise looking along `axis`).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // The same direction with its length limited to `maxLength`.
  static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // The part of `vector` along `onNormal` (any length); zero when `onNormal` is zero.
  static Vector3 Project(Vector3 vector, Vector3 onNormal);
  // The part of `vector` in the plane with normal `planeNormal` (any length).
  static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
  // Mirrors `direction` off the surface with normal `normal` (unit length expected).
  static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
    const float factor = -2.0f * Dot(normal, direction);
    return {factor * normal.x + direction.x, factor * normal.y + direction.y,
            factor * normal.z + direction.z};
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) {
    return (a - b).sqrMagnitude() < kEqualSqrDistance;
  }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float d) { return *this = *this * d; }
  Vector3& operator/=(float d) { return *this = *this / d; }
};

inline Vector2::operator Vector3() const {
  return {x, y, 0.0f};
}

}  // namespace engine
