/*
 * Draws a path of random offsets once and plays it as a Vector3 tween. Shake fills the points and
 * hands them to ShakeCore, whose ValueAt finds the place on the path and adds its offset to the
 * start value taken by the base class. Later loops replay the same swings, because no numbers are
 * drawn during play.
 */
#include "platform/tween/shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/tween/detail/manager.h"
#include "platform/tween/detail/value_core.h"

namespace tween {
namespace {

// Built on first use, so a source can be set even while other files' globals are being
// initialised.
std::function<float()>& RandomSource() {
  static std::function<float()> source;
  return source;
}

float DefaultRandom() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

class ShakeCore final : public detail::ValueCore<engine::Vector3> {
 public:
  // The zero end value only fills the base's parameter; ValueAt here does not read it.
  ShakeCore(Getter getter, Setter setter, float length, std::vector<engine::Vector3> points)
      : ValueCore(std::move(getter), std::move(setter), engine::Vector3::zero(), length),
        points_(std::move(points)) {
    ease = Ease::Linear;
  }

 protected:
  // The start value (taken when the shake starts) plus the path's offset at the eased time.
  engine::Vector3 ValueAt(const detail::Place& p) const override {
    // A Back or Elastic ease would otherwise lead outside the path, and a negative index cannot be
    // converted.
    const float f = static_cast<float>(std::clamp(EaseAt(p.loop, p.pos), 0.0, 1.0));
    const float n = static_cast<float>(points_.size());
    const float s = f * n;
    // With 4 points and f = 0.6, s is 2.4: 0.4 of the way from point 1 to point 2. At f = 1, s is
    // 4, so the cap picks point 3 and the fraction 1 lands on it.
    const std::size_t k = std::min(points_.size() - 1, static_cast<std::size_t>(s));
    const engine::Vector3 from = k == 0 ? engine::Vector3::zero() : points_[k - 1];
    return start_ + engine::Vector3::LerpUnclamped(from, points_[k], s - static_cast<float>(k));
  }

 private:
  std::vector<engine::Vector3> points_;
};

}  // namespace

void SetRandomSource(std::function<float()> source) {
  RandomSource() = std::move(source);
}

Tweener Shake(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
              float duration, engine::Vector3 strength, const ShakeSettings& settings) {
  const std::function<float()> random =
      settings.random ? settings.random : (RandomSource() ? RandomSource() : DefaultRandom);
  const float length = std::max(0.0f, duration);
  // 10 swings per second for 0.25 s is 2.5, rounded to 3. The minimum of 2 also keeps the decay's
  // divisor above zero.
  const int count = std::max(2, static_cast<int>(std::lround(settings.vibrato * length)));
  const float spread = std::clamp(settings.randomness, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  std::vector<engine::Vector3> points(count, engine::Vector3::zero());
  // Stops before the last point, which stays zero.
  for (int i = 0; i + 1 < count; ++i) {
    // With 5 points the factors are 1, 0.75, 0.5 and 0.25.
    const float decay =
        settings.fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
      // One draw per axis, x to z within each swing; a repeatable source gives the same shake only
      // while this order stays.
      const float r = (random() * 2.0f - 1.0f) * spread;
      const float angle = static_cast<float>(i) * std::numbers::pi_v<float> + r;
      points[i][axis] = strength[axis] * decay * std::cos(angle);
    }
  }
  auto core = std::make_shared<ShakeCore>(std::move(getter), std::move(setter), length, std::move(points));
  core->snapping = settings.snapping;
  detail::Manager::Get().Add(core);
  return detail::Access::Wrap<Tweener>(core);
}

}  // namespace tween
