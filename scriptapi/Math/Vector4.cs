using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Engine {
  // A 4D vector: homogeneous points, matrix rows and columns, shader parameters. Zero by default; == is
  // approximate (within 1e-5 in distance). Laid out as the engine's own (x, y, z, w floats): it crosses to
  // the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Vector4 : IEquatable<Vector4> {
    public float x;
    public float y;
    public float z;
    public float w;

    public const float kEpsilon = 1e-5f;
    const float kEqualSqrDistance = 9.99999944E-11f;

    public Vector4(float x, float y, float z, float w) {
      this.x = x;
      this.y = y;
      this.z = z;
      this.w = w;
    }
    // w = 0.
    public Vector4(float x, float y, float z) : this(x, y, z, 0f) {}
    // z = w = 0.
    public Vector4(float x, float y) : this(x, y, 0f, 0f) {}

    public static Vector4 zero { get { return new Vector4(0f, 0f, 0f, 0f); } }
    public static Vector4 one { get { return new Vector4(1f, 1f, 1f, 1f); } }
    public static Vector4 positiveInfinity {
      get { return new Vector4(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity); }
    }
    public static Vector4 negativeInfinity {
      get { return new Vector4(float.NegativeInfinity, float.NegativeInfinity, float.NegativeInfinity, float.NegativeInfinity); }
    }

    // 0 = x ... 3 = w; any other index throws IndexOutOfRangeException.
    public float this[int index] {
      get {
        switch (index) {
          case 0: return x;
          case 1: return y;
          case 2: return z;
          case 3: return w;
          default: throw new IndexOutOfRangeException("Invalid Vector4 index " + index);
        }
      }
      set {
        switch (index) {
          case 0: x = value; break;
          case 1: y = value; break;
          case 2: z = value; break;
          case 3: w = value; break;
          default: throw new IndexOutOfRangeException("Invalid Vector4 index " + index);
        }
      }
    }

    public float sqrMagnitude { get { return x * x + y * y + z * z + w * w; } }
    public float magnitude { get { return (float)Math.Sqrt(sqrMagnitude); } }
    // Unit length, or zero when the vector is too short to have a direction.
    public Vector4 normalized {
      get {
        float m = magnitude;
        return m > kEpsilon ? this / m : zero;
      }
    }
    public void Normalize() { this = normalized; }
    public void Set(float newX, float newY, float newZ, float newW) {
      x = newX;
      y = newY;
      z = newZ;
      w = newW;
    }
    public void Scale(Vector4 scale) {
      x *= scale.x;
      y *= scale.y;
      z *= scale.z;
      w *= scale.w;
    }

    public static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    public static Vector4 Scale(Vector4 a, Vector4 b) { return new Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
    public static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude; }
    public static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
      return new Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    }
    public static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
      Vector4 toTarget = target - current;
      float sqrDistance = toTarget.sqrMagnitude;
      if (sqrDistance == 0f || (maxDistanceDelta >= 0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
      return current + toTarget / (float)Math.Sqrt(sqrDistance) * maxDistanceDelta;
    }
    public static Vector4 Min(Vector4 a, Vector4 b) {
      return new Vector4(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z), Mathf.Min(a.w, b.w));
    }
    public static Vector4 Max(Vector4 a, Vector4 b) {
      return new Vector4(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z), Mathf.Max(a.w, b.w));
    }
    // The part of a along b (any length); zero when b is zero.
    public static Vector4 Project(Vector4 a, Vector4 b) {
      float sqrLength = Dot(b, b);
      if (sqrLength < Mathf.Epsilon) return zero;
      return b * (Dot(a, b) / sqrLength);
    }

    public static Vector4 operator +(Vector4 a, Vector4 b) { return new Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
    public static Vector4 operator -(Vector4 a, Vector4 b) { return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    public static Vector4 operator -(Vector4 a) { return new Vector4(-a.x, -a.y, -a.z, -a.w); }
    public static Vector4 operator *(Vector4 a, float d) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    public static Vector4 operator *(float d, Vector4 a) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    public static Vector4 operator /(Vector4 a, float d) { return new Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
    public static bool operator ==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude < kEqualSqrDistance; }
    public static bool operator !=(Vector4 a, Vector4 b) { return !(a == b); }
    // w becomes 0 one way and is dropped the other; a Vector2 converts with z = w = 0.
    public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0f); }
    public static implicit operator Vector3(Vector4 v) { return new Vector3(v.x, v.y, v.z); }
    public static implicit operator Vector4(Vector2 v) { return new Vector4(v.x, v.y, 0f, 0f); }
    public static implicit operator Vector2(Vector4 v) { return new Vector2(v.x, v.y); }

    public bool Equals(Vector4 other) {
      return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z) && w.Equals(other.w);
    }
    public override bool Equals(object other) { return other is Vector4 && Equals((Vector4)other); }
    public override int GetHashCode() {
      return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2) ^ (w.GetHashCode() >> 1);
    }
    // "(x, y, z, w)" with two decimals.
    public override string ToString() { return ToString("F2"); }
    public string ToString(string format) {
      CultureInfo c = CultureInfo.InvariantCulture;
      return "(" + x.ToString(format, c) + ", " + y.ToString(format, c) + ", " + z.ToString(format, c) + ", " +
             w.ToString(format, c) + ")";
    }
  }
}
