// Animation curves: Hermite and weighted segments, steps, wrap modes, key editing and the makers.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/engine/math/animation_curve.h"

namespace engine {
namespace {

// The Hermite basis with flat tangents, written out: what a curve from (0, 0) to (1, 1) must give.
float SmoothStep01(float t) {
  return -2.0f * t * t * t + 3.0f * t * t;
}

TEST(AnimationCurveTest, SegmentsFollowTheirTangents) {
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Slope 1 leaving (0, 0) and slope -1 arriving at (1, 0): a hump, symmetric about 0.5.
  const AnimationCurve hump({Keyframe{0, 0, 0, 1}, Keyframe{1, 0, -1, 0}});
  struct Case {
    const AnimationCurve* curve;
    float time;
    float expected;
  };
  const Case cases[] = {
      {&linear, 0.0f, 0.0f},
      {&linear, 0.5f, 1.0f},
      {&linear, 1.5f, 3.0f},
      {&linear, 2.0f, 4.0f},
      {&ease, 0.25f, SmoothStep01(0.25f)},
      {&ease, 0.5f, 0.5f},
      {&ease, 0.9f, SmoothStep01(0.9f)},
      {&hump, 0.5f, 0.25f},
      {&hump, 0.25f, 0.1875f},
      {&hump, 0.75f, 0.1875f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << c.time;
}

TEST(AnimationCurveTest, WeightedSegmentsBendAndNeutralWeightsChangeNothing) {
  // Neutral weights: the same values as the unweighted curve, wherever it is sampled.
  std::vector<Keyframe> keys{Keyframe{0, 1, 0, 2}, Keyframe{1, 3, -1, 0.5f}, Keyframe{3, 0, 0.25f, 0}};
  const AnimationCurve plain(keys);
  for (auto& k : keys) k.weightedMode = WeightedMode::Both;
  const AnimationCurve neutral(keys);
  for (float t = 0.0f; t <= 3.0f; t += 0.125f)
    EXPECT_NEAR(neutral.Evaluate(t), plain.Evaluate(t), 1e-4f) << t;

  // Full weights with flat tangents: the Bezier with control points (1, 0) and (0, 1). At the
  // parameter s = 1/4 it passes through time 0.4375 with value 0.15625; a Hermite segment would give
  // 0.4067 there.
  Keyframe a{0, 0};
  a.outWeight = 1.0f;
  a.weightedMode = WeightedMode::Out;
  Keyframe b{1, 1};
  b.inWeight = 1.0f;
  b.weightedMode = WeightedMode::In;
  const AnimationCurve heavy({a, b});
  EXPECT_NEAR(heavy.Evaluate(0.4375f), 0.15625f, 1e-4f);
  EXPECT_NEAR(heavy.Evaluate(0.5f), 0.5f, 1e-4f);
  // A weight on the wrong side of its key takes no part.
  a.weightedMode = WeightedMode::In;
  b.weightedMode = WeightedMode::Out;
  EXPECT_NEAR(AnimationCurve({a, b}).Evaluate(0.4375f), SmoothStep01(0.4375f), 1e-5f);
}

TEST(AnimationCurveTest, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve steps({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, 0, 0}, Keyframe{2, 7, inf, 0}});
  EXPECT_FLOAT_EQ(steps.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(steps.Evaluate(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(steps.Evaluate(1.5f), 5.0f);
  EXPECT_FLOAT_EQ(steps.Evaluate(2.0f), 7.0f);
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys) {
  struct Case {
    WrapMode mode;
    float before;  // value at -0.5
    float after;   // value at 2.5
  };
  // The line 0 -> 4 over [0, 2].
  const Case cases[] = {
      {WrapMode::ClampForever, 0.0f, 4.0f}, {WrapMode::Once, 0.0f, 4.0f},     {WrapMode::Default, 0.0f, 4.0f},
      {WrapMode::Loop, 3.0f, 1.0f},         {WrapMode::PingPong, 1.0f, 3.0f},
  };
  for (const Case& c : cases) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 4);
    curve.set_preWrapMode(c.mode);
    curve.set_postWrapMode(c.mode);
    EXPECT_NEAR(curve.Evaluate(-0.5f), c.before, 1e-5f) << static_cast<int>(c.mode);
    EXPECT_NEAR(curve.Evaluate(2.5f), c.after, 1e-5f) << static_cast<int>(c.mode);
  }
  // The two ends wrap on their own.
  AnimationCurve mixed = AnimationCurve::Linear(0, 0, 2, 4);
  mixed.set_postWrapMode(WrapMode::Loop);
  EXPECT_NEAR(mixed.Evaluate(-7.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(mixed.Evaluate(6.5f), 1.0f, 1e-5f);
}

TEST(AnimationCurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  const AnimationCurve single({Keyframe{1, 7}});
  EXPECT_EQ(single.Evaluate(-100.0f), 7.0f);
  EXPECT_EQ(single.Evaluate(100.0f), 7.0f);
  EXPECT_EQ(AnimationCurve::Linear(2, 5, 2, 9).length(), 1);
  EXPECT_EQ(AnimationCurve::Constant(0, 3, 6).Evaluate(1.7f), 6.0f);
  // Keys given out of order are sorted; the later of two keys at one time is dropped.
  const AnimationCurve messy({Keyframe{2, 4}, Keyframe{0, 0}, Keyframe{2, 99}});
  ASSERT_EQ(messy.length(), 2);
  EXPECT_EQ(messy[0].time, 0.0f);
  EXPECT_EQ(messy[1].value, 4.0f);
}

TEST(AnimationCurveTest, AddingAndRemovingKeys) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 4, 8);
  EXPECT_EQ(curve.AddKey(2, 4), 1);
  // Between its neighbours on a line, the new key's tangents continue the line.
  EXPECT_FLOAT_EQ(curve[1].inTangent, 2.0f);
  EXPECT_FLOAT_EQ(curve[1].outTangent, 2.0f);
  EXPECT_NEAR(curve.Evaluate(3.0f), 6.0f, 1e-5f);
  EXPECT_EQ(curve.AddKey(2, 100), -1);
  EXPECT_EQ(curve.AddKey(Keyframe{2, 100}), -1);
  EXPECT_EQ(curve[1].value, 4.0f);
  EXPECT_EQ(curve.AddKey(Keyframe{-1, 3}), 0);
  EXPECT_EQ(curve.length(), 4);
  curve.RemoveKey(0);
  EXPECT_EQ(curve, [] {
    AnimationCurve expected = AnimationCurve::Linear(0, 0, 4, 8);
    expected.AddKey(2, 4);
    return expected;
  }());
  EXPECT_THROW(curve.RemoveKey(3), std::out_of_range);
  EXPECT_THROW(curve[-1], std::out_of_range);
  // The first key into an empty curve is flat.
  AnimationCurve empty;
  EXPECT_EQ(empty.AddKey(1, 2), 0);
  EXPECT_EQ(empty[0].outTangent, 0.0f);
}

}  // namespace
}  // namespace engine
