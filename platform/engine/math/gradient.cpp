/*
 * Evaluates a gradient as two separate tracks, colour and alpha, that share one mode and one
 * lookup, Sample. The setters sort their keys because Sample searches them by bisection and takes
 * the front and back as the ends of the range.
 */
#include "platform/engine/math/gradient.h"

#include <algorithm>

#include "platform/engine/math/mathf.h"
#include "platform/engine/serialization.h"

namespace engine {
namespace {

// The value of sorted `keys` at `time`; `fallback` when there are none.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  // Negated so that NaN gives the first key too.
  if (!(time > keys.front().time)) return get(keys.front());
  if (!(time < keys.back().time)) return get(keys.back());
  // The first key at or after `time`; it has a predecessor, since time is past the first key.
  auto next =
      std::lower_bound(keys.begin(), keys.end(), time, [](const Key& key, float t) { return key.time < t; });
  // With keys at 0 and 1, Fixed at 0.25 already gives the key at 1. Past this line `before` is
  // strictly earlier than `next`, so the division is by a positive span.
  if (mode == GradientMode::Fixed || next->time == time) return get(*next);
  const Key& before = *(next - 1);
  const float t = (time - before.time) / (next->time - before.time);
  return Value::LerpUnclamped(get(before), get(*next), t);
}

// A float with the LerpUnclamped that Sample expects.
struct Scalar {
  float v = 0.0f;
  static Scalar LerpUnclamped(Scalar a, Scalar b, float t) { return {Mathf::LerpUnclamped(a.v, b.v, t)}; }
};

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
  // Stability matters where keys share a time: they form a hard edge, blending towards the first
  // of them from the left and away from the last on the right.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient()
    : colorKeys_{{Color::white(), 0.0f}, {Color::white(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::set_colorKeys(std::vector<GradientColorKey> keys) {
  SortByTime(keys);
  colorKeys_ = std::move(keys);
}

void Gradient::set_alphaKeys(std::vector<GradientAlphaKey> keys) {
  SortByTime(keys);
  alphaKeys_ = std::move(keys);
}

Color Gradient::Evaluate(float time) const {
  Color color =
      Sample(colorKeys_, time, mode_, Color::white(), [](const GradientColorKey& k) { return k.color; });
  // Replaces whatever alpha the colour keys produced; Scalar lets plain floats go through the same
  // template as colours.
  color.a = Sample(alphaKeys_, time, mode_, Scalar{1.0f}, [](const GradientAlphaKey& k) {
              return Scalar{k.alpha};
            }).v;
  return color;
}

void Gradient::Fields(FieldList<Gradient>& f) {
  // All three are bound through setters, so key lists stored this way are sorted as well.
  f("mode", &Gradient::mode, &Gradient::set_mode);
  f("colorKeys", &Gradient::colorKeys, &Gradient::set_colorKeys);
  f("alphaKeys", &Gradient::alphaKeys, &Gradient::set_alphaKeys);
}

void GradientColorKey::Fields(FieldList<GradientColorKey>& f) {
  f("color", &GradientColorKey::color);
  f("time", &GradientColorKey::time);
}

void GradientAlphaKey::Fields(FieldList<GradientAlphaKey>& f) {
  f("alpha", &GradientAlphaKey::alpha);
  f("time", &GradientAlphaKey::time);
}

}  // namespace engine
