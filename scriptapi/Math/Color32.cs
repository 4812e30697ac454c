using System;
using System.Runtime.InteropServices;

namespace Engine {
  // A colour with byte channels. Transparent black by default; == is exact. Laid out as the engine's own
  // (r, g, b, a bytes): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Color32 : IEquatable<Color32> {
    public byte r;
    public byte g;
    public byte b;
    public byte a;

    public Color32(byte r, byte g, byte b, byte a) {
      this.r = r;
      this.g = g;
      this.b = b;
      this.a = a;
    }

    // Each channel clamped to [0, 1], times 255, rounded to the nearest byte (halves to even).
    public static implicit operator Color32(Color c) {
      return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    }
    // Each channel / 255.
    public static implicit operator Color(Color32 c) { return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f); }

    public static Color32 Lerp(Color32 a, Color32 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
    public static Color32 LerpUnclamped(Color32 a, Color32 b, float t) {
      return new Color32((byte)(a.r + (b.r - a.r) * t), (byte)(a.g + (b.g - a.g) * t), (byte)(a.b + (b.b - a.b) * t),
                         (byte)(a.a + (b.a - a.a) * t));
    }

    public static bool operator ==(Color32 x, Color32 y) { return x.Equals(y); }
    public static bool operator !=(Color32 x, Color32 y) { return !x.Equals(y); }
    public bool Equals(Color32 other) { return r == other.r && g == other.g && b == other.b && a == other.a; }
    public override bool Equals(object other) { return other is Color32 && Equals((Color32)other); }
    public override int GetHashCode() { return r | (g << 8) | (b << 16) | (a << 24); }
    // "RGBA(r, g, b, a)" in bytes.
    public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }

    static byte ToByte(float channel) { return (byte)Math.Round(Mathf.Clamp01(channel) * 255f); }
  }
}
