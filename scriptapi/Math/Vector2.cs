using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Engine {
  // A 2D vector or point: UI positions and sizes, screen coordinates. Zero by default; == is approximate
  // (within 1e-5 in distance). Laid out as the engine's own (x, y floats): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Vector2 : IEquatable<Vector2> {
    public float x;
    public float y;

    public const float kEpsilon = 1e-5f;
    public const float kEpsilonNormalSqrt = 1e-15f;
    // Squared distance under which two vectors compare equal.
    const float kEqualSqrDistance = 9.99999944E-11f;

    public Vector2(float x, float y) {
      this.x = x;
      this.y = y;
    }

    public static Vector2 zero { get { return new Vector2(0f, 0f); } }
    public static Vector2 one { get { return new Vector2(1f, 1f); } }
    public static Vector2 up { get { return new Vector2(0f, 1f); } }
    public static Vector2 down { get { return new Vector2(0f, -1f); } }
    public static Vector2 left { get { return new Vector2(-1f, 0f); } }
    public static Vector2 right { get { return new Vector2(1f, 0f); } }
    public static Vector2 positiveInfinity { get { return new Vector2(float.PositiveInfinity, float.PositiveInfinity); } }
    public static Vector2 negativeInfinity { get { return new Vector2(float.NegativeInfinity, float.NegativeInfinity); } }

    // 0 = x, 1 = y; any other index throws IndexOutOfRangeException.
    public float this[int index] {
      get {
        switch (index) {
          case 0: return x;
          case 1: return y;
          default: throw new IndexOutOfRangeException("Invalid Vector2 index " + index);
        }
      }
      set {
        switch (index) {
          case 0: x = value; break;
          case 1: y = value; break;
          default: throw new IndexOutOfRangeException("Invalid Vector2 index " + index);
        }
      }
    }

    public float sqrMagnitude { get { return x * x + y * y; } }
    public float magnitude { get { return (float)Math.Sqrt(x * x + y * y); } }
    // Unit length, or zero when the vector is too short to have a direction.
    public Vector2 normalized {
      get {
        float m = magnitude;
        return m > kEpsilon ? new Vector2(x / m, y / m) : zero;
      }
    }
    public void Normalize() { this = normalized; }
    public void Set(float newX, float newY) {
      x = newX;
      y = newY;
    }
    public void Scale(Vector2 scale) {
      x *= scale.x;
      y *= scale.y;
    }

    public static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    public static Vector2 Scale(Vector2 a, Vector2 b) { return new Vector2(a.x * b.x, a.y * b.y); }
    public static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude; }
    public static float SqrMagnitude(Vector2 v) { return v.sqrMagnitude; }
    public static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
      return new Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    // Moves current toward target by at most maxDistanceDelta, landing on it rather than passing it.
    public static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
      Vector2 toTarget = target - current;
      float sqrDistance = toTarget.sqrMagnitude;
      if (sqrDistance == 0f || (maxDistanceDelta >= 0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
      return current + toTarget / (float)Math.Sqrt(sqrDistance) * maxDistanceDelta;
    }
    // Unsigned angle between the directions, degrees in [0, 180]; 0 when either is zero.
    public static float Angle(Vector2 from, Vector2 to) {
      float denominator = (float)Math.Sqrt(from.sqrMagnitude * to.sqrMagnitude);
      if (denominator < kEpsilonNormalSqrt) return 0f;
      float cosine = Mathf.Clamp(Dot(from, to) / denominator, -1f, 1f);
      return (float)Math.Acos(cosine) * Mathf.Rad2Deg;
    }
    // Like Angle, positive when to is counter-clockwise from from.
    public static float SignedAngle(Vector2 from, Vector2 to) {
      return Angle(from, to) * Mathf.Sign(from.x * to.y - from.y * to.x);
    }
    public static Vector2 ClampMagnitude(Vector2 vector, float maxLength) {
      float sqrLength = vector.sqrMagnitude;
      if (sqrLength > maxLength * maxLength) return vector / (float)Math.Sqrt(sqrLength) * maxLength;
      return vector;
    }
    public static Vector2 Min(Vector2 a, Vector2 b) { return new Vector2(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y)); }
    public static Vector2 Max(Vector2 a, Vector2 b) { return new Vector2(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y)); }
    public static Vector2 Reflect(Vector2 direction, Vector2 normal) {
      float factor = -2f * Dot(normal, direction);
      return new Vector2(factor * normal.x + direction.x, factor * normal.y + direction.y);
    }
    // Rotated 90 degrees counter-clockwise.
    public static Vector2 Perpendicular(Vector2 direction) { return new Vector2(-direction.y, direction.x); }

    public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
    public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
    public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
    public static Vector2 operator *(Vector2 a, Vector2 b) { return new Vector2(a.x * b.x, a.y * b.y); }
    public static Vector2 operator /(Vector2 a, Vector2 b) { return new Vector2(a.x / b.x, a.y / b.y); }
    public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
    public static Vector2 operator *(float d, Vector2 a) { return new Vector2(a.x * d, a.y * d); }
    public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }
    public static bool operator ==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude < kEqualSqrDistance; }
    public static bool operator !=(Vector2 a, Vector2 b) { return !(a == b); }
    // As a point in the z = 0 plane, and back (z dropped).
    public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }
    public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }

    // Equals is exact, as hashing needs; == is the approximate comparison.
    public bool Equals(Vector2 other) { return x.Equals(other.x) && y.Equals(other.y); }
    public override bool Equals(object other) { return other is Vector2 && Equals((Vector2)other); }
    public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2); }
    // "(x, y)" with two decimals.
    public override string ToString() { return ToString("F2"); }
    public string ToString(string format) {
      return "(" + x.ToString(format, CultureInfo.InvariantCulture) + ", " + y.ToString(format, CultureInfo.InvariantCulture) + ")";
    }
  }
}
