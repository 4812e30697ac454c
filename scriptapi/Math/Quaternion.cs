using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Engine {
  // A rotation as a unit quaternion (x, y, z imaginary, w real). Zero by default, which is not a rotation:
  // start from identity. Euler angles are in degrees and apply Z first, then X, then Y, each about the fixed
  // world axis, exactly as the engine's own rotations. Laid out as the engine's own (x, y, z, w floats): it
  // crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Quaternion : IEquatable<Quaternion> {
    public float x;
    public float y;
    public float z;
    public float w;

    // Dot products above 1 - kEpsilon count as the same rotation.
    public const float kEpsilon = 1e-6f;

    public Quaternion(float x, float y, float z, float w) {
      this.x = x;
      this.y = y;
      this.z = z;
      this.w = w;
    }

    public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

    // 0 = x ... 3 = w; any other index throws IndexOutOfRangeException.
    public float this[int index] {
      get {
        switch (index) {
          case 0: return x;
          case 1: return y;
          case 2: return z;
          case 3: return w;
          default: throw new IndexOutOfRangeException("Invalid Quaternion index " + index);
        }
      }
      set {
        switch (index) {
          case 0: x = value; break;
          case 1: y = value; break;
          case 2: z = value; break;
          case 3: w = value; break;
          default: throw new IndexOutOfRangeException("Invalid Quaternion index " + index);
        }
      }
    }

    // Degrees, each in [0, 360). At X = +-90 the Y and Z turns share one axis; the whole of it is then
    // reported in Y and Z is 0.
    public Vector3 eulerAngles {
      get { return ToEuler(this); }
      set { this = Euler(value); }
    }
    // Unit length; identity when the quaternion is (near) zero.
    public Quaternion normalized { get { return Normalize(this); } }
    public void Normalize() { this = Normalize(this); }
    public void Set(float newX, float newY, float newZ, float newW) {
      x = newX;
      y = newY;
      z = newZ;
      w = newW;
    }
    // The rotation as an angle in degrees [0, 360] about a unit axis (right for no rotation).
    public void ToAngleAxis(out float angle, out Vector3 axis) {
      Quaternion q = normalized;
      float w1 = Mathf.Clamp(q.w, -1f, 1f);
      angle = 2f * (float)Math.Acos(w1) * Mathf.Rad2Deg;
      float s = (float)Math.Sqrt(1f - w1 * w1);
      axis = s > 1e-6f ? new Vector3(q.x / s, q.y / s, q.z / s) : Vector3.right;
    }
    public void SetFromToRotation(Vector3 fromDirection, Vector3 toDirection) {
      this = FromToRotation(fromDirection, toDirection);
    }
    public void SetLookRotation(Vector3 view) { this = LookRotation(view); }
    public void SetLookRotation(Vector3 view, Vector3 up) { this = LookRotation(view, up); }

    public static Quaternion Euler(float x, float y, float z) {
      float hx = x * Mathf.Deg2Rad * 0.5f;
      float hy = y * Mathf.Deg2Rad * 0.5f;
      float hz = z * Mathf.Deg2Rad * 0.5f;
      Quaternion qx = new Quaternion((float)Math.Sin(hx), 0f, 0f, (float)Math.Cos(hx));
      Quaternion qy = new Quaternion(0f, (float)Math.Sin(hy), 0f, (float)Math.Cos(hy));
      Quaternion qz = new Quaternion(0f, 0f, (float)Math.Sin(hz), (float)Math.Cos(hz));
      return qy * qx * qz;
    }
    public static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // angle degrees about axis (any length); identity for a zero axis.
    public static Quaternion AngleAxis(float angle, Vector3 axis) {
      float length = axis.magnitude;
      if (length < Vector3.kEpsilon) return identity;
      float half = angle * Mathf.Deg2Rad * 0.5f;
      float s = (float)Math.Sin(half) / length;
      return new Quaternion(axis.x * s, axis.y * s, axis.z * s, (float)Math.Cos(half));
    }
    public static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The conjugate over the squared norm, so a slightly denormalized rotation still inverts exactly.
    public static Quaternion Inverse(Quaternion rotation) {
      float sqrNorm = Dot(rotation, rotation);
      if (sqrNorm == 0f) return rotation;
      return new Quaternion(-rotation.x / sqrNorm, -rotation.y / sqrNorm, -rotation.z / sqrNorm, rotation.w / sqrNorm);
    }
    public static Quaternion Normalize(Quaternion q) {
      float length = (float)Math.Sqrt(Dot(q, q));
      if (length < Mathf.Epsilon) return identity;
      return new Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    }
    // The angle in degrees [0, 180] between two rotations.
    public static float Angle(Quaternion a, Quaternion b) {
      float dot = Mathf.Min(Math.Abs(Dot(a, b)), 1f);
      return dot > 1f - kEpsilon ? 0f : (float)Math.Acos(dot) * 2f * Mathf.Rad2Deg;
    }
    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    public static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
      double dot = Dot(a, b);
      if (dot < 0.0) {
        b = new Quaternion(-b.x, -b.y, -b.z, -b.w);
        dot = -dot;
      }
      double wa, wb;
      if (dot > 0.9995) {
        // Nearly the same rotation: the sine ratio loses precision, and the straight line is as good.
        wa = 1.0 - t;
        wb = t;
      } else {
        double theta = Math.Acos(dot);
        double sinTheta = Math.Sin(theta);
        wa = Math.Sin((1.0 - t) * theta) / sinTheta;
        wb = Math.Sin(t * theta) / sinTheta;
      }
      return Normalize(new Quaternion((float)(wa * a.x + wb * b.x), (float)(wa * a.y + wb * b.y),
                                      (float)(wa * a.z + wb * b.z), (float)(wa * a.w + wb * b.w)));
    }
    // Component interpolation along the shorter arc, normalized; t clamped to [0, 1].
    public static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
      float sign = Dot(a, b) < 0f ? -1f : 1f;
      float s = 1f - t;
      return Normalize(new Quaternion(s * a.x + sign * t * b.x, s * a.y + sign * t * b.y, s * a.z + sign * t * b.z,
                                      s * a.w + sign * t * b.w));
    }
    // The rotation that turns forward to forward and up as near to upwards as it can. Identity for a zero
    // forward; when upwards is parallel to forward, the shortest turn from forward instead.
    public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3.up); }
    public static Quaternion LookRotation(Vector3 forward, Vector3 upwards) {
      Vector3 f = forward.normalized;
      if (f.sqrMagnitude == 0f) return identity;
      Vector3 r = Vector3.Cross(upwards.normalized, f).normalized;
      if (r.sqrMagnitude == 0f) return FromToRotation(Vector3.forward, f);
      return FromBasis(r, Vector3.Cross(f, r), f);
    }
    // The shortest rotation turning direction from to direction to (neither need be unit length).
    public static Quaternion FromToRotation(Vector3 from, Vector3 to) {
      Vector3 f = from.normalized;
      Vector3 t = to.normalized;
      if (f.sqrMagnitude == 0f || t.sqrMagnitude == 0f) return identity;
      float dot = Vector3.Dot(f, t);
      if (dot < -0.999999f) {
        Vector3 axis = Vector3.Cross(Vector3.right, f);
        if (axis.sqrMagnitude < 1e-6f) axis = Vector3.Cross(Vector3.up, f);
        axis.Normalize();
        return new Quaternion(axis.x, axis.y, axis.z, 0f);
      }
      Vector3 c = Vector3.Cross(f, t);
      return Normalize(new Quaternion(c.x, c.y, c.z, 1f + dot));
    }
    // Turns from toward to by at most maxDegreesDelta, landing on to rather than passing it.
    public static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
      float angle = Angle(from, to);
      if (angle == 0f) return to;
      return SlerpUnclamped(from, to, Mathf.Min(1f, maxDegreesDelta / angle));
    }

    // a * b applies b first, then a.
    public static Quaternion operator *(Quaternion a, Quaternion b) {
      return new Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }
    // point rotated by rotation (a unit quaternion).
    public static Vector3 operator *(Quaternion rotation, Vector3 point) {
      float x2 = rotation.x * 2f, y2 = rotation.y * 2f, z2 = rotation.z * 2f;
      float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
      float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
      float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
      return new Vector3((1f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                         (xy + wz) * point.x + (1f - (xx + zz)) * point.y + (yz - wx) * point.z,
                         (xz - wy) * point.x + (yz + wx) * point.y + (1f - (xx + yy)) * point.z);
    }
    // The same rotation within float noise. q and -q describe one rotation but do not compare equal.
    public static bool operator ==(Quaternion a, Quaternion b) { return Dot(a, b) > 1f - kEpsilon; }
    public static bool operator !=(Quaternion a, Quaternion b) { return !(a == b); }

    public bool Equals(Quaternion other) {
      return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z) && w.Equals(other.w);
    }
    public override bool Equals(object other) { return other is Quaternion && Equals((Quaternion)other); }
    public override int GetHashCode() {
      return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2) ^ (w.GetHashCode() >> 1);
    }
    // "(x, y, z, w)" with five decimals.
    public override string ToString() { return ToString("F5"); }
    public string ToString(string format) {
      CultureInfo c = CultureInfo.InvariantCulture;
      return "(" + x.ToString(format, c) + ", " + y.ToString(format, c) + ", " + z.ToString(format, c) + ", " +
             w.ToString(format, c) + ")";
    }

    // Euler extraction runs in double: near X = +-90 the Y and Z angles come from tiny matrix terms.
    static Vector3 ToEuler(Quaternion value) {
      double norm = Math.Sqrt((double)value.x * value.x + (double)value.y * value.y + (double)value.z * value.z +
                              (double)value.w * value.w);
      if (norm == 0.0) return Vector3.zero;
      double qx = value.x / norm, qy = value.y / norm, qz = value.z / norm, qw = value.w / norm;
      // Terms of the rotation matrix R = Ry * Rx * Rz.
      double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
      double m02 = 2.0 * (qx * qz + qw * qy);
      double m10 = 2.0 * (qx * qy + qw * qz);
      double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
      double m12 = 2.0 * (qy * qz - qw * qx);
      double m20 = 2.0 * (qx * qz - qw * qy);
      double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
      double cosX = Math.Sqrt(m10 * m10 + m11 * m11);
      double ex = Math.Atan2(-m12, cosX);
      double ey, ez;
      if (cosX < 1e-6) {
        ey = Math.Atan2(-m20, m00);
        ez = 0.0;
      } else {
        ey = Math.Atan2(m02, m22);
        // Z from what remains once Y and X are undone, so the angles still rebuild this rotation near the lock.
        double sy = -Math.Sin(ey / 2.0), cy = Math.Cos(ey / 2.0);
        double sx = -Math.Sin(ex / 2.0), cx = Math.Cos(ex / 2.0);
        // undoY * q
        double ax = cy * qx + sy * qz, ay = cy * qy + sy * qw, az = cy * qz - sy * qx, aw = cy * qw - sy * qy;
        // undoX * (undoY * q); only z and w are needed.
        double rz = cx * az + sx * ay;
        double rw = cx * aw - sx * ax;
        ez = 2.0 * Math.Atan2(rz, rw);
      }
      const double kToDegrees = 180.0 / Math.PI;
      return new Vector3(WrapDegrees(ex * kToDegrees), WrapDegrees(ey * kToDegrees), WrapDegrees(ez * kToDegrees));
    }

    // Degrees wrapped into [0, 360) as a float: a value just below 360 in double may round up to 360f.
    static float WrapDegrees(double degrees) {
      double wrapped = degrees % 360.0;
      if (wrapped < 0.0) wrapped += 360.0;
      float result = (float)wrapped;
      return result >= 360f ? 0f : result;
    }

    // The rotation whose basis is (right, up, forward), all unit length and orthogonal.
    static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
      float m00 = right.x, m01 = up.x, m02 = forward.x;
      float m10 = right.y, m11 = up.y, m12 = forward.y;
      float m20 = right.z, m21 = up.z, m22 = forward.z;
      float trace = m00 + m11 + m22;
      Quaternion q;
      if (trace > 0f) {
        float s = 0.5f / (float)Math.Sqrt(trace + 1f);
        q = new Quaternion((m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s);
      } else if (m00 > m11 && m00 > m22) {
        float s = 2f * (float)Math.Sqrt(1f + m00 - m11 - m22);
        q = new Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
      } else if (m11 > m22) {
        float s = 2f * (float)Math.Sqrt(1f + m11 - m00 - m22);
        q = new Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
      } else {
        float s = 2f * (float)Math.Sqrt(1f + m22 - m00 - m11);
        q = new Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
      }
      return Normalize(q);
    }
  }
}
