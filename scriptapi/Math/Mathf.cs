using System;

namespace Engine {
  // Scalar helpers for scripts, the same functions with the same results as the engine's own. Angles are
  // in degrees unless a name says radians (Sin, Cos, ... take radians).
  public static class Mathf {
    public const float PI = 3.14159265358979f;
    public const float Deg2Rad = PI / 180f;
    public const float Rad2Deg = 180f / PI;
    // The smallest positive float (a denormal), not a tolerance: compare results with Approximately.
    public const float Epsilon = float.Epsilon;
    public const float Infinity = float.PositiveInfinity;
    public const float NegativeInfinity = float.NegativeInfinity;

    public static float Clamp(float value, float min, float max) {
      if (value < min) return min;
      if (value > max) return max;
      return value;
    }
    public static int Clamp(int value, int min, int max) {
      if (value < min) return min;
      if (value > max) return max;
      return value;
    }
    public static float Clamp01(float value) { return Clamp(value, 0f, 1f); }

    // t is clamped to [0, 1].
    public static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    public static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    public static float InverseLerp(float a, float b, float value) {
      return a != b ? Clamp01((value - a) / (b - a)) : 0f;
    }
    // Equal within a relative tolerance of 1e-6 (an absolute one near zero).
    public static bool Approximately(float a, float b) {
      return Math.Abs(b - a) < Max(1e-6f * Max(Math.Abs(a), Math.Abs(b)), Epsilon * 8f);
    }

    // t wrapped into [0, length]; a negative t wraps from the top, so Repeat(-1, 3) is 2.
    public static float Repeat(float t, float length) {
      return Clamp(t - (float)Math.Floor(t / length) * length, 0f, length);
    }
    // t bounced between 0 and length.
    public static float PingPong(float t, float length) {
      t = Repeat(t, length * 2f);
      return length - Math.Abs(t - length);
    }
    // Steps current toward target by at most maxDelta (a negative maxDelta moves away).
    public static float MoveTowards(float current, float target, float maxDelta) {
      if (Math.Abs(target - current) <= maxDelta) return target;
      return current + Sign(target - current) * maxDelta;
    }
    // Like MoveTowards, taking the short way round the circle.
    public static float MoveTowardsAngle(float current, float target, float maxDelta) {
      float delta = DeltaAngle(current, target);
      if (-maxDelta < delta && delta < maxDelta) return target;
      return MoveTowards(current, current + delta, maxDelta);
    }
    // The signed shortest turn from current to target, in (-180, 180].
    public static float DeltaAngle(float current, float target) {
      float delta = Repeat(target - current, 360f);
      if (delta > 180f) delta -= 360f;
      return delta;
    }
    // Lerp along the shortest turn; t clamped.
    public static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // Hermite ease between from and to; t clamped.
    public static float SmoothStep(float from, float to, float t) {
      t = Clamp01(t);
      t = -2f * t * t * t + 3f * t * t;
      return to * t + from * (1f - t);
    }
    // A critically damped spring toward target over roughly smoothTime seconds, never overshooting.
    // currentVelocity is the caller's state between frames; deltaTime the frame's delta in seconds.
    public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime,
                                   float maxSpeed, float deltaTime) {
      if (!(deltaTime > 0f)) return current;
      smoothTime = Max(0.0001f, smoothTime);
      float omega = 2f / smoothTime;
      float x = omega * deltaTime;
      float decay = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
      float maxChange = maxSpeed * smoothTime;
      float change = Clamp(current - target, -maxChange, maxChange);
      float clampedTarget = current - change;
      float temp = (currentVelocity + omega * change) * deltaTime;
      currentVelocity = (currentVelocity - omega * temp) * decay;
      float output = clampedTarget + (change + temp) * decay;
      if ((target - current > 0f) == (output > target)) {
        output = target;
        currentVelocity = 0f;
      }
      return output;
    }

    // 1 for zero and positive values, -1 for negative ones.
    public static float Sign(float f) { return f >= 0f ? 1f : -1f; }
    // Halves round to the even neighbour: Round(2.5) is 2, Round(3.5) is 4.
    public static float Round(float f) { return (float)Math.Round(f); }
    public static float Floor(float f) { return (float)Math.Floor(f); }
    public static float Ceil(float f) { return (float)Math.Ceiling(f); }
    public static int RoundToInt(float f) { return (int)Math.Round(f); }
    public static int FloorToInt(float f) { return (int)Math.Floor(f); }
    public static int CeilToInt(float f) { return (int)Math.Ceiling(f); }

    public static float Abs(float f) { return Math.Abs(f); }
    public static int Abs(int i) { return Math.Abs(i); }
    public static float Min(float a, float b) { return a < b ? a : b; }
    public static int Min(int a, int b) { return a < b ? a : b; }
    public static float Max(float a, float b) { return a > b ? a : b; }
    public static int Max(int a, int b) { return a > b ? a : b; }
    // 0 for an empty list.
    public static float Min(params float[] values) {
      if (values == null || values.Length == 0) return 0f;
      float result = values[0];
      foreach (float v in values) result = Min(result, v);
      return result;
    }
    public static float Max(params float[] values) {
      if (values == null || values.Length == 0) return 0f;
      float result = values[0];
      foreach (float v in values) result = Max(result, v);
      return result;
    }

    public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
    public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
    public static float Exp(float power) { return (float)Math.Exp(power); }
    public static float Log(float f) { return (float)Math.Log(f); }
    public static float Log(float f, float p) { return (float)Math.Log(f, p); }
    public static float Log10(float f) { return (float)Math.Log10(f); }
    public static float Sin(float f) { return (float)Math.Sin(f); }
    public static float Cos(float f) { return (float)Math.Cos(f); }
    public static float Tan(float f) { return (float)Math.Tan(f); }
    public static float Asin(float f) { return (float)Math.Asin(f); }
    public static float Acos(float f) { return (float)Math.Acos(f); }
    public static float Atan(float f) { return (float)Math.Atan(f); }
    public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }

    // Powers of two over int: 0 and negative values are not powers of two.
    public static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // The smallest power of two >= value; 0 for values <= 0 and for values above 2^30.
    public static int NextPowerOfTwo(int value) {
      if (value <= 0 || value > (1 << 30)) return 0;
      uint v = (uint)value - 1;
      v |= v >> 1;
      v |= v >> 2;
      v |= v >> 4;
      v |= v >> 8;
      v |= v >> 16;
      return (int)(v + 1);
    }
    // The nearest power of two; a value midway between two goes up (3 -> 4, 6 -> 8).
    public static int ClosestPowerOfTwo(int value) {
      if (value <= 1) return value <= 0 ? 0 : 1;
      if (value > (1 << 30)) return 1 << 30;
      int next = NextPowerOfTwo(value);
      int previous = next >> 1;
      return value - previous < next - value ? previous : next;
    }
  }
}
