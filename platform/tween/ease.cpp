/*
 * Computes the value fraction of each ease from a closed formula, with no state kept between
 * calls. Evaluate clamps the time first and then picks the formula, so the bounce and elastic
 * helpers receive times in [0, 1]. The InOut cases join two half-height curves that meet at 0.5
 * halfway through; a change to one half must keep that meeting point or the value jumps.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tween {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kHalfPi = 0.5f * std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted to its own lowest point. They meet at 1 because
// n = d x d: at t = 1/d the first gives 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The phase shift that makes an elastic swing of amplitude `a` pass through its end value.
float ElasticShift(float a, float p) {
  // The division needs `a` of at least 1, or asin has no result. At exactly 1 both branches give a
  // quarter period.
  return a <= 1.0f ? p / 4.0f : p / kTwoPi * std::asin(1.0f / a);
}

float InElastic(float t, const EaseShape& s) {
  // The ends are returned exactly because the formula misses them slightly: with the default shape
  // it gives about -0.0005 at t = 0.
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  const float a = std::max(1.0f, s.amplitude);
  // A period of zero or less would break the division below, so it falls back to the default.
  const float p = s.period > 0.0f ? s.period : 0.3f;
  const float shift = ElasticShift(a, p);
  const float u = t - 1.0f;
  return -(a * std::exp2(10.0f * u) * std::sin((u - shift) * kTwoPi / p));
}

float OutElastic(float t, const EaseShape& s) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  const float a = std::max(1.0f, s.amplitude);
  const float p = s.period > 0.0f ? s.period : 0.3f;
  const float shift = ElasticShift(a, p);
  // The shift makes the curve start at 0: with a = 2 it is p / 12, so at t = 0 the sine is -0.5,
  // and 2 x -0.5 + 1 = 0.
  return a * std::exp2(-10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
}

}  // namespace

float Evaluate(Ease ease, float t, const EaseShape& shape) {
  // The clamp also keeps the square roots of the Circ cases from going negative.
  t = std::clamp(t, 0.0f, 1.0f);
  const float s = shape.overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f || t >= 1.0f) return t;
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      const float u = -2.0f * t + 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InBack:
      // Negative while t is below s / (s + 1), about 0.63 with the default overshoot.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      // The curve is halved in height, so the overshoot is enlarged to make up for it: with the
      // default shape it still dips about 0.1 below 0, as InBack does.
      const float k = s * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
      u -= 2.0f;
      return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
    }
    case Ease::InElastic:
      return InElastic(t, shape);
    case Ease::OutElastic:
      return OutElastic(t, shape);
    case Ease::InOutElastic:
      return t < 0.5f ? 0.5f * InElastic(2.0f * t, shape) : 0.5f * OutElastic(2.0f * t - 1.0f, shape) + 0.5f;
    case Ease::InBounce:
      // OutBounce turned around in both time and value, so the small bounces come first.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only by a value that is no enumerator; it is treated as Linear.
  return t;
}

}  // namespace tween
