#pragma once
// A value over time, given by keys and interpolated between them with cubic Hermite segments (Bezier
// segments where keys are weighted). Keys are kept sorted by time, at most one per time. Outside the
// keys' time range the wrap modes apply: Loop repeats the range, PingPong runs it back and forth, every
// other mode holds the end key's value. An empty curve evaluates to 0 and a single key everywhere to its
// value. A value type; `==` compares keys and wrap modes exactly.
#include <vector>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/keyframe.h"
#include "platform/engine/math/wrap_mode.h"

namespace engine {

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys in any order; a later key at the time of an earlier one is dropped.
  explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

  // A straight line through (timeStart, valueStart) and (timeEnd, valueEnd); one key when the times
  // are equal.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // An S-shaped ease between the two points: flat tangents at both keys.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // `value` from timeStart to timeEnd.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  const std::vector<Keyframe>& keys() const { return keys_; }
  // Replaces every key, as the constructor takes them.
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  // Any index outside [0, length) throws std::out_of_range.
  const Keyframe& operator[](int index) const;

  // Inserts a key at `time` whose tangents follow the slope between its new neighbours. Returns the new
  // key's index, or -1 (and changes nothing) when a key already sits at that time.
  int AddKey(float time, float value);
  // Inserts `key` as given; the index, or -1 when a key already sits at its time.
  int AddKey(const Keyframe& key);
  // Any index outside [0, length) throws std::out_of_range.
  void RemoveKey(int index);

  WrapMode preWrapMode() const { return preWrapMode_; }
  void set_preWrapMode(WrapMode mode) { preWrapMode_ = mode; }
  WrapMode postWrapMode() const { return postWrapMode_; }
  void set_postWrapMode(WrapMode mode) { postWrapMode_ = mode; }

  float Evaluate(float time) const;

  // Fields for scene documents: "keys" (the keys as Keyframe objects), "preWrapMode" and "postWrapMode"
  // (the modes' numbers).
  static void Fields(FieldList<AnimationCurve>& f);

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> keys_;
  WrapMode preWrapMode_ = WrapMode::ClampForever;
  WrapMode postWrapMode_ = WrapMode::ClampForever;
};

}  // namespace engine
