#include "platform/engine/math/quaternion.h"

#include "platform/engine/math/detail/element.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/engine/math/mathf.h"

namespace engine {
namespace {

// Euler extraction runs in double: near X = +-90 the Y and Z angles come from tiny matrix terms.
struct QuaternionD {
  double x, y, z, w;
};

QuaternionD Multiply(QuaternionD a, QuaternionD b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Degrees wrapped into [0, 360) as a float: a value just below 360 in double may round up to 360.0f.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  const float result = static_cast<float>(wrapped);
  return result >= 360.0f ? 0.0f : result;
}

// The rotation whose basis is (right, up, forward), all unit length and orthogonal.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Divide by the largest of w, x, y, z to stay well conditioned.
  if (trace > 0.0f) {
    const float s = 0.5f / std::sqrt(trace + 1.0f);
    q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

float& Quaternion::operator[](int index) {
  return detail::Element(*this, index, std::array<float Quaternion::*, 4>{&Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w}, "Quaternion");
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Vector3 Quaternion::eulerAngles() const {
  const double norm = std::sqrt(double{x} * x + double{y} * y + double{z} * z + double{w} * w);
  if (norm == 0.0) return Vector3::zero();
  const QuaternionD q{x / norm, y / norm, z / norm, w / norm};
  // Terms of the rotation matrix R = Ry * Rx * Rz.
  const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
  const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
  const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
  const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
  const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
  const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
  const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double ex = std::atan2(-m12, cosX);
  double ey;
  double ez;
  if (cosX < 1e-6) {
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  } else {
    ey = std::atan2(m02, m22);
    // Z from what remains once Y and X are undone: any error in Y near the lock is then absorbed in Z,
    // which there turns about nearly the same axis, so the angles still rebuild this rotation.
    const QuaternionD undoY{0.0, -std::sin(ey / 2.0), 0.0, std::cos(ey / 2.0)};
    const QuaternionD undoX{-std::sin(ex / 2.0), 0.0, 0.0, std::cos(ex / 2.0)};
    const QuaternionD rest = Multiply(undoX, Multiply(undoY, q));
    ez = 2.0 * std::atan2(rest.z, rest.w);
  }
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return {WrapDegrees(ex * kToDegrees), WrapDegrees(ey * kToDegrees), WrapDegrees(ez * kToDegrees)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = normalized();
  const float w1 = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = 2.0f * std::acos(w1) * Mathf::Rad2Deg;
  const float s = std::sqrt(1.0f - w1 * w1);
  axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right();
}

std::string Quaternion::ToString() const {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
  return buffer;
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  const float hx = x * Mathf::Deg2Rad * 0.5f;
  const float hy = y * Mathf::Deg2Rad * 0.5f;
  const float hz = z * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const float length = axis.magnitude();
  if (length < Vector3::kEpsilon) return identity();
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Inverse(Quaternion rotation) {
  // The conjugate over the squared norm, so a slightly denormalized rotation still inverts exactly.
  const float sqrNorm = Dot(rotation, rotation);
  if (sqrNorm == 0.0f) return rotation;
  return {-rotation.x / sqrNorm, -rotation.y / sqrNorm, -rotation.z / sqrNorm, rotation.w / sqrNorm};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float length = std::sqrt(Dot(q, q));
  if (length < Mathf::Epsilon) return identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  double dot = Dot(a, b);
  if (dot < 0.0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  double wa;
  double wb;
  if (dot > 0.9995) {
    // Nearly the same rotation: the sine ratio loses precision, and the straight line is as good.
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(dot);
    const double sinTheta = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Normalize({static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                    static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // Through -b when that is nearer: the halfway point of a and a nearly opposite b would be near zero.
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  const float s = 1.0f - t;
  return Normalize({s * a.x + sign * t * b.x, s * a.y + sign * t * b.y, s * a.z + sign * t * b.z,
                    s * a.w + sign * t * b.w});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  const Vector3 r = Vector3::Cross(upwards.normalized(), f).normalized();
  if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 f = from.normalized();
  const Vector3 t = to.normalized();
  if (f.sqrMagnitude() == 0.0f || t.sqrMagnitude() == 0.0f) return identity();
  const float dot = Vector3::Dot(f, t);
  if (dot < -0.999999f) {
    // Opposite directions: half a turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(f, t);
  return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
