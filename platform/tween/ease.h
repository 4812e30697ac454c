#pragma once
// Easing: how a tween's progress maps to its value's progress.
//
// Every ease maps 0 to 0 and 1 to 1; between them the Back and Elastic families leave [0, 1] (they
// overshoot), the others stay inside it.
#include <functional>

namespace tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// A caller's own ease: progress in [0, 1] (time fraction) to value fraction.
using EaseFunction = std::function<float(float)>;

// Shape of the Back and Elastic families. `overshoot` is how far Back swings past its ends; for Elastic,
// `amplitude` (at least 1) scales the swings and `period` (seconds of a unit tween) their spacing.
struct EaseShape {
  float overshoot = 1.70158f;
  float amplitude = 1.0f;
  float period = 0.3f;
};

// The value fraction of `ease` at time fraction `t`. `t` outside [0, 1] is clamped.
float Evaluate(Ease ease, float t, const EaseShape& shape = {});

}  // namespace tween
