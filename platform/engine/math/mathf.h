#pragma once
// Scalar helpers shared by every engine value type and by scripts. Angles are in degrees unless a name
// says radians (`Sin`, `Cos`, ... take radians, as the C library does).
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine {

class Mathf {
 public:
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a denormal), not a tolerance: use `Approximately` to compare results.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  // `t` is clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where `value` lies between `a` and `b`, clamped to [0, 1]; 0 when `a == b`.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // Equal within a relative tolerance of 1e-6 (an absolute one near zero).
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }

  // `t` wrapped into [0, length]; negative `t` wraps from the top, so Repeat(-1, 3) is 2.
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // `t` bounced between 0 and `length`.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // Steps `current` toward `target` by at most `maxDelta` (a negative `maxDelta` moves away).
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  // Like `MoveTowards`, taking the short way round the circle; degrees.
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // The signed shortest turn from `current` to `target`, in (-180, 180]; degrees.
  static float DeltaAngle(float current, float target);
  // `Lerp` along the shortest turn; degrees, `t` clamped.
  static float LerpAngle(float a, float b, float t);
  // Hermite ease between `from` and `to`, `t` clamped.
  static float SmoothStep(float from, float to, float t);
  // A critically damped spring toward `target` over roughly `smoothTime` seconds, never overshooting.
  // `currentVelocity` is the caller's state between frames; `deltaTime` is the frame's delta in seconds
  // (there is no implicit clock here). A zero `deltaTime` leaves the value where it is.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);

  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  // Halves round to the even neighbour: Round(2.5) is 2, Round(3.5) is 4.
  static float Round(float f) { return std::nearbyint(f); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  static int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
  static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
  static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

  static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
  static constexpr int Abs(int i) { return i < 0 ? -i : i; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  // 0 for an empty list.
  static float Min(std::initializer_list<float> values);
  static float Max(std::initializer_list<float> values);

  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Sqrt(float f) { return std::sqrt(f); }
  static float Exp(float power) { return std::exp(power); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  // Powers of two over int: 0 and negative values are not powers of two.
  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
  // The smallest power of two >= `value`; 0 for values <= 0 and for values above 2^30.
  static int NextPowerOfTwo(int value);
  // The nearest power of two; a value midway between two goes up (3 -> 4, 6 -> 8).
  static int ClosestPowerOfTwo(int value);
};

}  // namespace engine
