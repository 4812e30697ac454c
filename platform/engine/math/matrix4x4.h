#pragma once
// A 4x4 transformation matrix for column vectors (M * v), stored column-major: m[column * 4 + row].
// Zero by default; start from `identity()` or `TRS`. `a * b` applies b first, then a, so a child's
// local-to-world matrix is parent.localToWorld * TRS(localPosition, localRotation, localScale).
#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {};

  static Matrix4x4 identity();
  static Matrix4x4 zero() { return {}; }
  static Matrix4x4 FromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3);
  // Scale, then rotate, then translate.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 position) {
    return TRS(position, Quaternion::identity(), Vector3::one());
  }
  static Matrix4x4 Rotate(Quaternion rotation) { return TRS(Vector3::zero(), rotation, Vector3::one()); }
  static Matrix4x4 Scale(Vector3 scale) { return TRS(Vector3::zero(), Quaternion::identity(), scale); }

  // Element access; row and column in [0, 3], unchecked.
  float& operator()(int row, int column) { return m[column * 4 + row]; }
  float operator()(int row, int column) const { return m[column * 4 + row]; }
  // By column-major index; any index outside [0, 15] throws std::out_of_range.
  float& operator[](int index);
  float operator[](int index) const;

  // The zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;

  // `index` in [0, 3]; any other index throws std::out_of_range.
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, Vector4 column);
  void SetRow(int index, Vector4 row);
  // The translation part.
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // The rotation part, found from the z and y axes (as LookRotation does), so any shear is dropped.
  Quaternion rotation() const;
  // The scale along each axis of `rotation()`, so that TRS(GetPosition(), rotation(), lossyScale()) rebuilds
  // the matrix whenever it has no shear. A mirroring matrix reports it as a negative x.
  Vector3 lossyScale() const;

  // A full projective transform of a point: divides by the resulting w.
  Vector3 MultiplyPoint(Vector3 point) const;
  // An affine transform of a point (the bottom row is taken as 0 0 0 1); what a transform hierarchy uses.
  Vector3 MultiplyPoint3x4(Vector3 point) const {
    return {m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
            m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
            m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]};
  }
  // A direction: rotation and scale, no translation.
  Vector3 MultiplyVector(Vector3 vector) const {
    return {m[0] * vector.x + m[4] * vector.y + m[8] * vector.z,
            m[1] * vector.x + m[5] * vector.y + m[9] * vector.z,
            m[2] * vector.x + m[6] * vector.y + m[10] * vector.z};
  }

  // Four rows, elements with five decimals separated by tabs, each row ending in a newline.
  std::string ToString() const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
  // Column by column, each within the approximate equality of Vector4.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

}  // namespace engine
