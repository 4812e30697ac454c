#pragma once
// A rotation as a unit quaternion (x, y, z imaginary, w real). Zero by default, which is not a rotation:
// start from `identity()`. Euler angles are in degrees and apply Z first, then X, then Y, each about the
// fixed world axis (equivalently Y, then the turned X, then the turned Z), in the left-handed Y-up space:
// a positive Y turn swings forward toward right, a positive X turn swings forward toward down.
#include <string>

#include "platform/engine/math/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Dot products above 1 - kEpsilon count as the same rotation.
  static constexpr float kEpsilon = 1e-6f;

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Components by index, 0 = x ... 3 = w; any other index throws std::out_of_range.
  float& operator[](int index);
  float operator[](int index) const;

  // Degrees, each in [0, 360). At X = +-90 the Y and Z turns share one axis; the whole of it is then
  // reported in Y and Z is 0.
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 euler) { *this = Euler(euler); }
  // Unit length; identity when the quaternion is (near) zero.
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }
  // The rotation as an angle in degrees [0, 360] about a unit axis (right() for no rotation).
  void ToAngleAxis(float& angle, Vector3& axis) const;
  // "(x, y, z, w)" with five decimals.
  std::string ToString() const;

  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  // `angle` degrees about `axis` (any length); identity for a zero axis.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quaternion Inverse(Quaternion rotation);
  static Quaternion Normalize(Quaternion q);
  // The angle in degrees [0, 180] between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  // Spherical interpolation along the shorter arc; `t` clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Component interpolation along the shorter arc, normalized; `t` clamped to [0, 1]. Cheaper than
  // `Slerp`, uneven in speed for wide turns.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // The rotation that turns forward() to `forward` and up() as near to `upwards` as it can. Identity for a
  // zero `forward`; when `upwards` is parallel to `forward`, the shortest turn from forward() instead.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
  // The shortest rotation turning direction `from` to direction `to` (neither need be unit length).
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Turns `from` toward `to` by at most `maxDegreesDelta`, landing on `to` rather than passing it.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  // `a * b` applies b first, then a.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // `point` rotated by `rotation` (a unit quaternion).
  friend constexpr Vector3 operator*(Quaternion rotation, Vector3 point) {
    const float x2 = rotation.x * 2.0f, y2 = rotation.y * 2.0f, z2 = rotation.z * 2.0f;
    const float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
    const float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
    const float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
    return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
            (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
            (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
  }
  Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
  // The same rotation within float noise. q and -q describe one rotation but do not compare equal;
  // use `Angle` for that.
  friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - kEpsilon; }
};

}  // namespace engine
