using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Engine {
  // A 3D vector or point in the engine's left-handed, Y-up space: +x right, +y up, +z forward. Zero by
  // default; == is approximate (within 1e-5 in distance). Laid out as the engine's own (x, y, z floats):
  // it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Vector3 : IEquatable<Vector3> {
    public float x;
    public float y;
    public float z;

    public const float kEpsilon = 1e-5f;
    public const float kEpsilonNormalSqrt = 1e-15f;
    // Squared distance under which two vectors compare equal.
    const float kEqualSqrDistance = 9.99999944E-11f;

    public Vector3(float x, float y, float z) {
      this.x = x;
      this.y = y;
      this.z = z;
    }
    // z = 0.
    public Vector3(float x, float y) {
      this.x = x;
      this.y = y;
      z = 0f;
    }

    public static Vector3 zero { get { return new Vector3(0f, 0f, 0f); } }
    public static Vector3 one { get { return new Vector3(1f, 1f, 1f); } }
    public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
    public static Vector3 down { get { return new Vector3(0f, -1f, 0f); } }
    public static Vector3 left { get { return new Vector3(-1f, 0f, 0f); } }
    public static Vector3 right { get { return new Vector3(1f, 0f, 0f); } }
    public static Vector3 forward { get { return new Vector3(0f, 0f, 1f); } }
    public static Vector3 back { get { return new Vector3(0f, 0f, -1f); } }
    public static Vector3 positiveInfinity {
      get { return new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity); }
    }
    public static Vector3 negativeInfinity {
      get { return new Vector3(float.NegativeInfinity, float.NegativeInfinity, float.NegativeInfinity); }
    }

    // 0 = x, 1 = y, 2 = z; any other index throws IndexOutOfRangeException.
    public float this[int index] {
      get {
        switch (index) {
          case 0: return x;
          case 1: return y;
          case 2: return z;
          default: throw new IndexOutOfRangeException("Invalid Vector3 index " + index);
        }
      }
      set {
        switch (index) {
          case 0: x = value; break;
          case 1: y = value; break;
          case 2: z = value; break;
          default: throw new IndexOutOfRangeException("Invalid Vector3 index " + index);
        }
      }
    }

    public float sqrMagnitude { get { return x * x + y * y + z * z; } }
    public float magnitude { get { return (float)Math.Sqrt(x * x + y * y + z * z); } }
    // Unit length, or zero when the vector is too short to have a direction.
    public Vector3 normalized { get { return Normalize(this); } }
    public void Normalize() { this = Normalize(this); }
    public void Set(float newX, float newY, float newZ) {
      x = newX;
      y = newY;
      z = newZ;
    }
    public void Scale(Vector3 scale) {
      x *= scale.x;
      y *= scale.y;
      z *= scale.z;
    }

    public static Vector3 Normalize(Vector3 value) {
      float m = value.magnitude;
      return m > kEpsilon ? value / m : zero;
    }
    public static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // In the left-handed space Cross(right, up) is forward.
    public static Vector3 Cross(Vector3 a, Vector3 b) {
      return new Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    public static Vector3 Scale(Vector3 a, Vector3 b) { return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    public static float Magnitude(Vector3 v) { return v.magnitude; }
    public static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude; }
    public static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude; }
    public static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
      return new Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    // Moves current toward target by at most maxDistanceDelta, landing on it rather than passing it.
    public static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
      Vector3 toTarget = target - current;
      float sqrDistance = toTarget.sqrMagnitude;
      if (sqrDistance == 0f || (maxDistanceDelta >= 0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
      return current + toTarget / (float)Math.Sqrt(sqrDistance) * maxDistanceDelta;
    }
    // Unsigned angle between the directions, degrees in [0, 180]; 0 when either is zero.
    public static float Angle(Vector3 from, Vector3 to) {
      float denominator = (float)Math.Sqrt(from.sqrMagnitude * to.sqrMagnitude);
      if (denominator < kEpsilonNormalSqrt) return 0f;
      float cosine = Mathf.Clamp(Dot(from, to) / denominator, -1f, 1f);
      return (float)Math.Acos(cosine) * Mathf.Rad2Deg;
    }
    // Angle signed by the turn's sense about axis (positive clockwise looking along axis).
    public static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
      return Angle(from, to) * Mathf.Sign(Dot(axis, Cross(from, to)));
    }
    public static Vector3 ClampMagnitude(Vector3 vector, float maxLength) {
      float sqrLength = vector.sqrMagnitude;
      if (sqrLength > maxLength * maxLength) return vector / (float)Math.Sqrt(sqrLength) * maxLength;
      return vector;
    }
    public static Vector3 Min(Vector3 a, Vector3 b) {
      return new Vector3(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z));
    }
    public static Vector3 Max(Vector3 a, Vector3 b) {
      return new Vector3(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z));
    }
    // The part of vector along onNormal (any length); zero when onNormal is zero.
    public static Vector3 Project(Vector3 vector, Vector3 onNormal) {
      float sqrLength = Dot(onNormal, onNormal);
      if (sqrLength < Mathf.Epsilon) return zero;
      return onNormal * (Dot(vector, onNormal) / sqrLength);
    }
    public static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
      return vector - Project(vector, planeNormal);
    }
    public static Vector3 Reflect(Vector3 direction, Vector3 normal) {
      float factor = -2f * Dot(normal, direction);
      return new Vector3(factor * normal.x + direction.x, factor * normal.y + direction.y,
                         factor * normal.z + direction.z);
    }

    public static Vector3 operator +(Vector3 a, Vector3 b) { return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    public static Vector3 operator -(Vector3 a, Vector3 b) { return new Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    public static Vector3 operator -(Vector3 a) { return new Vector3(-a.x, -a.y, -a.z); }
    public static Vector3 operator *(Vector3 a, float d) { return new Vector3(a.x * d, a.y * d, a.z * d); }
    public static Vector3 operator *(float d, Vector3 a) { return new Vector3(a.x * d, a.y * d, a.z * d); }
    public static Vector3 operator /(Vector3 a, float d) { return new Vector3(a.x / d, a.y / d, a.z / d); }
    public static bool operator ==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude < kEqualSqrDistance; }
    public static bool operator !=(Vector3 a, Vector3 b) { return !(a == b); }

    // Equals is exact, as hashing needs; == is the approximate comparison.
    public bool Equals(Vector3 other) { return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z); }
    public override bool Equals(object other) { return other is Vector3 && Equals((Vector3)other); }
    public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2); }
    // "(x, y, z)" with two decimals.
    public override string ToString() { return ToString("F2"); }
    public string ToString(string format) {
      CultureInfo c = CultureInfo.InvariantCulture;
      return "(" + x.ToString(format, c) + ", " + y.ToString(format, c) + ", " + z.ToString(format, c) + ")";
    }
  }
}
