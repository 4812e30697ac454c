/*
 * Checks scalar maths helpers, mostly by running one table of inputs through related functions so
 * that their differences stand side by side. Rounding, wrapping, interpolation and powers of two
 * depend on their arguments alone. SmoothDamp also updates a velocity passed by reference, so its
 * checks feed each result and the same velocity variable into the next call, and set that velocity
 * afresh before a new run.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/mathf.h"

namespace engine {
namespace {

TEST(MathfTest, RoundingSendsHalvesToTheEvenNeighbour) {
  struct Case {
    float value;
    int rounded;
  };
  // Only exact halves are ties: 2.5 goes to 2 and 3.5 to 4, while 2.4999 and 2.5001 go to the
  // nearer integer.
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {3.5f, 4},    {-0.5f, 0},
                        {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
    EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
  }
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(MathfTest, RepeatPingPongAndDeltaAngleWrap) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat wraps at the length and PingPong turns back there, so 3 gives 0 in one and 3 in the
  // other. PingPong has a period of twice the length: 4 is one past the turn and gives 2. Negative
  // input still lands in range: Repeat(-1, 3) is 2.
  const Case cases[] = {
      {0.0f, 3.0f, 0.0f, 0.0f},  {2.0f, 3.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 0.0f, 3.0f},
      {4.0f, 3.0f, 1.0f, 2.0f},  {7.5f, 3.0f, 1.5f, 1.5f}, {-1.0f, 3.0f, 2.0f, 1.0f},
      {-4.0f, 3.0f, 2.0f, 2.0f}, {6.0f, 3.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
  }

  struct AngleCase {
    float current, target, delta;
  };
  // The result is the signed shorter turn. An exact half turn is reported as +180 whichever way it
  // was written, and 181 becomes -179.
  const AngleCase angles[] = {{10, 30, 20},   {30, 10, -20}, {350, 10, 20}, {10, 350, -20},  {0, 180, 180},
                              {0, -180, 180}, {0, 540, 180}, {720, 45, 45}, {-90, 180, -90}, {0, 181, -179}};
  for (const AngleCase& c : angles) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
  }
  // The short way round: from 350 half-way to 10 passes 0, not 180.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
  // The factor is clamped to 1, but the result is not wrapped: 350 + 20 = 370.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // The gap is 20 degrees, so a step of 50 arrives and returns the target as given, 10 and not
  // 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfTest, InterpolationClampsOnlyWhereNamed) {
  struct Case {
    float t, clamped, unclamped;
  };
  // Outside 0 to 1 the two functions part: at 1.5, Lerp stops at 20 while LerpUnclamped continues
  // to 10 + 10 * 1.5 = 25.
  const Case cases[] = {{-0.5f, 10.0f, 5.0f},
                        {0.0f, 10.0f, 10.0f},
                        {0.25f, 12.5f, 12.5f},
                        {1.0f, 20.0f, 20.0f},
                        {1.5f, 20.0f, 25.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, c.t), c.clamped) << c.t;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, c.t), c.unclamped) << c.t;
  }
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
  // A falling range works too: (12.5 - 20) / (10 - 20) = 0.75.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
  // Equal ends have no span to divide by; the result must be 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
}

TEST(MathfTest, SignAndApproximately) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  // The tolerance grows with the values: half a unit passes at a million, while 0.0001 fails at 1
  // and even 1e-30 fails against zero.
  EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, PowersOfTwo) {
  struct Case {
    int value, next, closest;
    bool isPower;
  };
  // A tie goes up: 6 lies midway between 4 and 8 and gives 8, while 5 gives 4. Zero and negative
  // values give 0. Past 1 << 30 the next power does not fit in an int, so NextPowerOfTwo returns
  // 0.
  const Case cases[] = {{-5, 0, 0, false},
                        {0, 0, 0, false},
                        {1, 1, 1, true},
                        {2, 2, 2, true},
                        {3, 4, 4, false},
                        {5, 8, 4, false},
                        {6, 8, 8, false},
                        {7, 8, 8, false},
                        {64, 64, 64, true},
                        {65, 128, 64, false},
                        {1 << 30, 1 << 30, 1 << 30, true},
                        {(1 << 30) + 1, 0, 1 << 30, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
  }
}

TEST(MathfTest, SmoothDampApproachesWithoutOvershoot) {
  float value = 0.0f;
  float velocity = 0.0f;
  float previous = value;
  // These 120 frames cover two seconds. The value must never fall back or pass the target on the
  // way.
  for (int frame = 0; frame < 120; ++frame) {
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f) << frame;
    ASSERT_GE(value, previous) << frame;
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 0.01f);

  // The speed limit caps each step.
  velocity = 0.0f;
  float limited = 0.0f;
  // Sixty frames make one second, so a limit of 5 units per second allows at most 5 units of
  // travel.
  for (int frame = 0; frame < 60; ++frame)
    limited = Mathf::SmoothDamp(limited, 100.0f, velocity, 0.1f, 5.0f, 1.0f / 60.0f);
  EXPECT_LE(limited, 5.0f + 1e-3f);

  // A paused frame (zero delta) at the target keeps the velocity a number.
  velocity = 0.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(velocity, 0.0f);
  // Away from the target, a zero delta must leave both position and velocity alone, so that motion
  // resumes at the same speed after the pause.
  velocity = 2.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
  EXPECT_FLOAT_EQ(velocity, 2.0f);
}

}  // namespace
}  // namespace engine
