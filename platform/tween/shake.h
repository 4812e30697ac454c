#pragma once
// Shakes: a value swings back and forth around where it was when the shake started, and ends there.
//
// The shake is a path through `vibrato` x duration swings (at least 2), crossed at equal time steps.
// Swing i of an axis with strength s reaches s x cos(i x 180 + r) (degrees), where r is drawn from
// [-randomness, +randomness]: with randomness 0 each swing goes the full strength to the other side; with
// 180 the swings point anywhere. With `fadeOut` the swings shrink linearly to nothing; the last point of
// the path is always the start. The random numbers are drawn when the shake is made. The ease defaults to
// Linear.
#include <functional>

#include "platform/engine/math/vector3.h"
#include "platform/tween/tweener.h"

namespace tween {

struct ShakeSettings {
  int vibrato = 10;                 // swings per second
  float randomness = 90.0f;         // degrees, clamped to [0, 180]
  bool snapping = false;            // whole numbers only
  bool fadeOut = true;              // swings shrink to nothing
  std::function<float()> random{};  // uniform in [0, 1); null: the library's source (SetRandomSource)
};

// Shakes the value behind `getter` and `setter` by up to `strength` on each axis for `duration` seconds.
Tweener Shake(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
              float duration, engine::Vector3 strength, const ShakeSettings& settings = {});

// The random source of shakes made without their own: uniform in [0, 1). Null restores the library's
// own generator, seeded from the system.
void SetRandomSource(std::function<float()> source);

}  // namespace tween
