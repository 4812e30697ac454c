/*
 * Evaluates a curve held as keys in ascending time. Evaluate wraps the time into the key range,
 * finds the surrounding pair by binary search and passes it to Segment, which picks a step, a
 * weighted Bezier or a plain Hermite. The search depends on the order of keys_, which SetKeys
 * establishes by sorting and both AddKey overloads keep by inserting in place. The interpolators
 * divide by the time between two keys without a check, so no two keys may share a time.
 */
#include "platform/engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/serialization.h"

namespace engine {
namespace {

// The modes are bit flags: Both (3) & Out (2) is nonzero, so Both counts for either side, while In
// (1) & Out (2) is 0.
bool Weighted(WeightedMode mode, WeightedMode side) {
  return (static_cast<int32_t>(mode) & static_cast<int32_t>(side)) != 0;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float dt = b.time - a.time;
  const float t = (time - a.time) / dt;
  const float t2 = t * t;
  const float t3 = t2 * t;
  // Tangents are slopes per unit of time but t runs from 0 to 1, so they are scaled by dt: a slope
  // of 2 over a span of 0.5 becomes 1.
  const float m0 = a.outTangent * dt;
  const float m1 = b.inTangent * dt;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * a.value + (t3 - 2.0f * t2 + t) * m0 + (t3 - t2) * m1 +
         (-2.0f * t3 + 3.0f * t2) * b.value;
}

double Bezier(double p0, double p1, double p2, double p3, double s) {
  const double u = 1.0 - s;
  return u * u * u * p0 + 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s * p3;
}

// A weighted segment is a cubic Bezier in (time, value) whose inner control points lie along the
// tangents, `weight * dt` away in time from their key. With both weights at 1/3 it is the Hermite segment.
// Weights are clamped to [0, 1], which keeps time monotonic along the segment, so the parameter for
// `time` is found by bisection.
float WeightedSegment(const Keyframe& a, const Keyframe& b, float time) {
  const double dt = double{b.time} - a.time;
  const double w1 = Weighted(a.weightedMode, WeightedMode::Out) ? Mathf::Clamp01(a.outWeight) : 1.0 / 3.0;
  const double w2 = Weighted(b.weightedMode, WeightedMode::In) ? Mathf::Clamp01(b.inWeight) : 1.0 / 3.0;
  const double x1 = w1;
  // Times here are fractions of the segment, and the second weight is measured back from `b`.
  // Weights of 1/3 put the inner points at 1/3 and 2/3.
  const double x2 = 1.0 - w2;
  const double y1 = a.value + w1 * dt * a.outTangent;
  const double y2 = b.value - w2 * dt * b.inTangent;
  const double target = (time - a.time) / dt;
  double lo = 0.0;
  double hi = 1.0;
  // Forty halvings narrow the parameter to 2^-40, far finer than the float result can show.
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) * 0.5;
    if (Bezier(0.0, x1, x2, 1.0, mid) < target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return static_cast<float>(Bezier(a.value, y1, y2, b.value, (lo + hi) * 0.5));
}

float Segment(const Keyframe& a, const Keyframe& b, float time) {
  // Tested before the weights, so a non-finite tangent makes a step in weighted segments too and
  // never enters the polynomials.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  if (Weighted(a.weightedMode, WeightedMode::Out) || Weighted(b.weightedMode, WeightedMode::In))
    return WeightedSegment(a, b, time);
  return Hermite(a, b, time);
}

// `time` brought into [start, start + length] by `mode`.
float Wrap(float time, float start, float length, WrapMode mode) {
  switch (mode) {
    case WrapMode::Loop:
      // Folding is relative to `start`, then shifted back: with keys from 1 to 3, a time of 3.5
      // loops to 1.5.
      return start + Mathf::Repeat(time - start, length);
    case WrapMode::PingPong:
      return start + Mathf::PingPong(time - start, length);
    default:
      return Mathf::Clamp(time, start, start + length);
  }
}

bool EarlierTime(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would make the slope below divide by zero; `valueEnd` is ignored in that case.
  if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart}});
  const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve(
      {Keyframe{timeStart, valueStart, tangent, tangent}, Keyframe{timeEnd, valueEnd, tangent, tangent}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart}});
  // Keyframe's tangents default to 0, which gives the flat ends; halfway through, the value is the
  // mean of the two.
  return AnimationCurve({Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, value}});
  return AnimationCurve({Keyframe{timeStart, value}, Keyframe{timeEnd, value}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // std::unique drops only adjacent duplicates and keeps the first, so the sort must come before
  // it and must be stable for the earliest given key to survive.
  std::stable_sort(keys.begin(), keys.end(), EarlierTime);
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  keys_ = std::move(keys);
}

const Keyframe& AnimationCurve::operator[](int index) const {
  if (index < 0 || index >= length())
    throw std::out_of_range("AnimationCurve key " + std::to_string(index) + " is out of range");
  return keys_[static_cast<std::size_t>(index)];
}

int AnimationCurve::AddKey(float time, float value) {
  // The key goes in first with flat tangents, because its neighbours are known only once it has a
  // place.
  const int index = AddKey(Keyframe{time, value});
  if (index < 0) return index;
  const std::size_t i = static_cast<std::size_t>(index);
  // At either end the new key stands in for the missing neighbour, giving a one-sided slope; a
  // lone key has span 0 and stays flat. Between (0, 0) and (2, 4) the slope is 4 / 2 = 2 whatever
  // the new value. The neighbours' own tangents are left alone.
  const Keyframe& before = keys_[i > 0 ? i - 1 : i];
  const Keyframe& after = keys_[i + 1 < keys_.size() ? i + 1 : i];
  const float span = after.time - before.time;
  const float slope = span > 0.0f ? (after.value - before.value) / span : 0.0f;
  keys_[i].inTangent = slope;
  keys_[i].outTangent = slope;
  return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // The first key not earlier than the new one is both the only place a key of equal time can be
  // and the insertion point that keeps the order.
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierTime);
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto inserted = keys_.insert(at, key);
  return static_cast<int>(inserted - keys_.begin());
}

// The discarded lookup is the range check: it throws before erase can see a bad index.
void AnimationCurve::RemoveKey(int index) {
  (void)(*this)[index];
  keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  const float length = last.time - first.time;
  // Written as a negation so that a NaN length also ends here.
  if (keys_.size() == 1 || !(length > 0.0f)) return first.value;
  if (time < first.time) time = Wrap(time, first.time, length, preWrapMode_);
  if (time > last.time) time = Wrap(time, first.time, length, postWrapMode_);
  // NaN passes both comparisons above untouched and has no place in the ordering the search relies
  // on.
  if (std::isnan(time)) return first.value;
  // The segment whose start is the last key at or before `time`.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0.0f}, EarlierTime);
  // Reached at exactly the last key's time, which the strict test above leaves unwrapped, so even
  // a looping curve gives its end value there.
  if (next == keys_.end()) return last.value;
  if (next == keys_.begin()) return first.value;
  return Segment(*(next - 1), *next, time);
}

void AnimationCurve::Fields(FieldList<AnimationCurve>& f) {
  // Bound to SetKeys, not to the member, so keys stored through it are sorted and stripped of
  // duplicates.
  f("keys", &AnimationCurve::keys, &AnimationCurve::SetKeys);
  f("preWrapMode", &AnimationCurve::preWrapMode, &AnimationCurve::set_preWrapMode);
  f("postWrapMode", &AnimationCurve::postWrapMode, &AnimationCurve::set_postWrapMode);
}

}  // namespace engine
