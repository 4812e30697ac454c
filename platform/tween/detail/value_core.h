/*
 * Carries one value from a start to an end: Startup reads the start through the getter, and every
 * later move writes through the setter. Apply and RewindValues both ask ValueAt for the value of a
 * place and hand it to Set, so a subclass changes the path by overriding ValueAt alone. The value
 * depends on the destination place and not on the one before it, so skipped frames add no error.
 */
#pragma once
// A tween of one value through a getter and a setter. Internal to platform/tween.
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/tween/detail/tween_core.h"

namespace tween::detail {

// Component-wise rounding to whole numbers, for snapping tweens. Colours and rotations do not snap.
inline float Snap(float v) {
  return std::round(v);
}
inline double Snap(double v) {
  return std::round(v);
}
inline engine::Vector2 Snap(engine::Vector2 v) {
  return {std::round(v.x), std::round(v.y)};
}
inline engine::Vector3 Snap(engine::Vector3 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
inline engine::Vector4 Snap(engine::Vector4 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
}
inline engine::Color Snap(engine::Color v) {
  return v;
}
inline engine::Quaternion Snap(engine::Quaternion v) {
  return v;
}

template <typename T>
T Interpolate(const T& a, const T& b, double f) {
  // The fraction is not clamped, so that Back and Elastic eases can pass the ends: from 0 to 10, a
  // fraction of 1.1 gives 11.
  if constexpr (std::is_same_v<T, engine::Quaternion>) {
    return engine::Quaternion::SlerpUnclamped(a, b, static_cast<float>(f));
  } else if constexpr (std::is_same_v<T, double>) {
    return a + (b - a) * f;
  } else {
    return a + (b - a) * static_cast<float>(f);
  }
}

template <typename T>
class ValueCore : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  ValueCore(Getter getter, Setter setter, T end, double length)
      : TweenCore(Ease::OutQuad), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
    // A negative or NaN length becomes 0, since both fail the test.
    duration = length > 0 ? length : 0;
  }

  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

  void ReleaseFunctions() override {
    TweenCore::ReleaseFunctions();
    // From here on Startup keeps the old start and Set writes nothing, as both test for an empty
    // function.
    getter_ = nullptr;
    setter_ = nullptr;
  }

 protected:
  void Startup() override {
    if (getter_) start_ = getter_();
  }

  void Apply(const Place&, const Place& to, bool) override { Set(ValueAt(to)); }

  void RewindValues() override { Set(ValueAt(Place{})); }

  virtual T ValueAt(const Place& p) const {
    T v = Interpolate(start_, end_, EaseAt(p.loop, p.pos));
    if constexpr (!std::is_same_v<T, engine::Quaternion>) {
      // Each loop begins where the last one ended: from 2 to 5, a fraction of 0.5 in loop 2 gives
      // 3.5 + 2 x 3 = 9.5. Rotations get no such offset.
      if (loop_type == LoopType::Incremental && p.loop > 0) {
        if constexpr (std::is_same_v<T, double>)
          v = v + (end_ - start_) * static_cast<double>(p.loop);
        else
          v = v + (end_ - start_) * static_cast<float>(p.loop);
      }
    }
    return v;
  }

  void Set(T v) {
    // Rounding touches only what is written; the start and end stay exact.
    if (snapping) v = Snap(v);
    if (setter_) setter_(v);
  }

  Getter getter_;
  Setter setter_;
  T start_{};
  T end_{};
};

}  // namespace tween::detail
