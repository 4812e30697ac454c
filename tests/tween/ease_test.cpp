// Eases: known values of the common curves, the ends of every curve, and eases applied over frames.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/math/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweener.h"
#include "tests/tween/tween_fixture.h"

namespace {

using tween::Ease;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(EaseTest, KnownValues) {
  struct Row {
    Ease ease;
    float t;
    float expected;
  };
  // The InOut rows are half-size copies of the In curve, so InOutQuad at 0.25 is 0.5 * 0.5^2 =
  // 0.125 and at 0.75 its mirror, 1 - 0.125 = 0.875. OutBounce is sampled at 1 / 2.75, where its
  // first arc touches 1.
  const std::vector<Row> rows = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4)},
      {Ease::OutSine, 0.5f, std::sin(kPi / 4)},
      {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(kPi / 4))},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.25f, 0.0625f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      // Back overshoots past its end before settling: (t-1)^2 ((s+1)(t-1) + s) + 1 with s = 1.70158.
      {Ease::OutBack, 0.5f, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1.0f},
      {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::InExpo, 0.5f, std::exp2(-5.0f)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.ease));
    EXPECT_NEAR(tween::Evaluate(r.ease, r.t), r.expected, 1e-5f);
  }
  // With the default overshoot, OutBack at 0.8 is 0.04 * (2.70158 * -0.2 + 1.70158) + 1, about
  // 1.046. InBack at 0.2 is the mirror image, about -0.046, so clamping the result to 0..1 would
  // fail here.
  EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_LT(tween::Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST(EaseTest, EveryEaseRunsFromZeroToOneAndClampsItsInput) {
  // Walks the enum by number, so it relies on the values being contiguous from Linear to
  // InOutBounce. An ease added after InOutBounce is not covered until the bound moves.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    const auto ease = static_cast<Ease>(e);
    // The tolerance leaves room for exponential curves, which need not touch the ends exactly:
    // 2^-10 is about 0.00098.
    EXPECT_NEAR(tween::Evaluate(ease, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(tween::Evaluate(ease, 1.0f), 1.0f, 1e-3f);
    EXPECT_EQ(tween::Evaluate(ease, -2.0f), tween::Evaluate(ease, 0.0f));
    EXPECT_EQ(tween::Evaluate(ease, 3.0f), tween::Evaluate(ease, 1.0f));
  }
}

TEST(EaseTest, BackOvershootIsAdjustable) {
  // Without overshoot Back is OutCubic.
  EXPECT_NEAR(tween::Evaluate(Ease::OutBack, 0.5f, {.overshoot = 0.0f}), 0.875f, 1e-6f);
  // At 0.7 an overshoot of 3 gives 0.09 * (4 * -0.3 + 3) + 1 = 1.162, while 1 gives 1.036.
  EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.7f, {.overshoot = 3.0f}),
            tween::Evaluate(Ease::OutBack, 0.7f, {.overshoot = 1.0f}));
}

class EaseOverFramesTest : public tween_testing::TweenTest {};

TEST_F(EaseOverFramesTest, TweenValueFollowsItsEaseFrameByFrame) {
  for (Ease ease : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                    Ease::InOutQuad, Ease::OutCubic, Ease::OutBack}) {
    SCOPED_TRACE(static_cast<int>(ease));
    float value = 2.0f;
    // The setter writes to a variable of this loop pass, so the tween has to finish within the
    // eight frames below, which add up to exactly its 1 s.
    tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 12.0f, 1.0f).SetEase(ease);
    for (int frame = 1; frame <= 8; ++frame) {
      Step(tween_testing::kFrame);
      EXPECT_NEAR(value, 2.0f + 10.0f * tween::Evaluate(ease, frame / 8.0f), 1e-4f) << "frame " << frame;
    }
  }
}

TEST_F(EaseOverFramesTest, CustomFunctionAndCurveEases) {
  float a = 0.0f;
  float b = 0.0f;
  tween::To<float>([&] { return a; }, [&](float v) { a = v; }, 8.0f, 1.0f).SetEase([](float t) {
    return t * t * t;
  });
  // A curve that reaches its end value halfway and holds it.
  tween::To<float>([&] { return b; }, [&](float v) { b = v; }, 8.0f, 1.0f)
      .SetEase(engine::AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f));
  // A quarter of the way, the cubic gives 1/64 of 8, and the curve, which rises twice as fast as
  // time, gives 0.5 of 8.
  Step(0.25);
  EXPECT_NEAR(a, 8.0f / 64.0f, 1e-5f);
  EXPECT_NEAR(b, 4.0f, 1e-4f);
  // At 0.75 the curve is past its last key and must stay at 1 rather than extrapolate to 1.5.
  Step(0.5);
  EXPECT_NEAR(a, 8.0f * 27.0f / 64.0f, 1e-5f);
  EXPECT_NEAR(b, 8.0f, 1e-4f);
}

}  // namespace
