using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Engine {
  // A colour with float channels, nominally in [0, 1] though arithmetic may leave that range. Transparent
  // black by default; == is approximate (within 1e-5 in distance over the four channels). Laid out as the
  // engine's own (r, g, b, a floats): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Color : IEquatable<Color> {
    public float r;
    public float g;
    public float b;
    public float a;

    const float kEqualSqrDistance = 9.99999944E-11f;

    public Color(float r, float g, float b, float a) {
      this.r = r;
      this.g = g;
      this.b = b;
      this.a = a;
    }
    // Opaque.
    public Color(float r, float g, float b) : this(r, g, b, 1f) {}

    public static Color white { get { return new Color(1f, 1f, 1f, 1f); } }
    public static Color black { get { return new Color(0f, 0f, 0f, 1f); } }
    public static Color red { get { return new Color(1f, 0f, 0f, 1f); } }
    public static Color green { get { return new Color(0f, 1f, 0f, 1f); } }
    public static Color blue { get { return new Color(0f, 0f, 1f, 1f); } }
    public static Color cyan { get { return new Color(0f, 1f, 1f, 1f); } }
    public static Color magenta { get { return new Color(1f, 0f, 1f, 1f); } }
    // A warm yellow (255, 235, 4), not pure (1, 1, 0).
    public static Color yellow { get { return new Color(1f, 235f / 255f, 4f / 255f, 1f); } }
    public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
    public static Color grey { get { return gray; } }
    public static Color clear { get { return new Color(0f, 0f, 0f, 0f); } }

    // 0 = r ... 3 = a; any other index throws IndexOutOfRangeException.
    public float this[int index] {
      get {
        switch (index) {
          case 0: return r;
          case 1: return g;
          case 2: return b;
          case 3: return a;
          default: throw new IndexOutOfRangeException("Invalid Color index " + index);
        }
      }
      set {
        switch (index) {
          case 0: r = value; break;
          case 1: g = value; break;
          case 2: b = value; break;
          case 3: a = value; break;
          default: throw new IndexOutOfRangeException("Invalid Color index " + index);
        }
      }
    }

    // Perceived brightness of the colour part.
    public float grayscale { get { return 0.299f * r + 0.587f * g + 0.114f * b; } }
    public float maxColorComponent { get { return Mathf.Max(Mathf.Max(r, g), b); } }

    public static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Color LerpUnclamped(Color a, Color b, float t) {
      return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    }

    public static Color operator +(Color a, Color b) { return new Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
    public static Color operator -(Color a, Color b) { return new Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
    // Channel by channel (tinting).
    public static Color operator *(Color a, Color b) { return new Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
    public static Color operator *(Color a, float d) { return new Color(a.r * d, a.g * d, a.b * d, a.a * d); }
    public static Color operator *(float d, Color a) { return new Color(a.r * d, a.g * d, a.b * d, a.a * d); }
    public static Color operator /(Color a, float d) { return new Color(a.r / d, a.g / d, a.b / d, a.a / d); }
    public static bool operator ==(Color a, Color b) {
      Color d = a - b;
      return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < kEqualSqrDistance;
    }
    public static bool operator !=(Color a, Color b) { return !(a == b); }
    public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
    public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

    public bool Equals(Color other) {
      return r.Equals(other.r) && g.Equals(other.g) && b.Equals(other.b) && a.Equals(other.a);
    }
    public override bool Equals(object other) { return other is Color && Equals((Color)other); }
    public override int GetHashCode() { return ((Vector4)this).GetHashCode(); }
    // "RGBA(r, g, b, a)" with three decimals.
    public override string ToString() { return ToString("F3"); }
    public string ToString(string format) {
      CultureInfo c = CultureInfo.InvariantCulture;
      return "RGBA(" + r.ToString(format, c) + ", " + g.ToString(format, c) + ", " + b.ToString(format, c) + ", " +
             a.ToString(format, c) + ")";
    }
  }
}
