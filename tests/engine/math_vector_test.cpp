/*
 * Checks the arithmetic of Vector2, Vector3 and Vector4 against small hand-computed results. Each
 * test builds its own values and shares no state with the others, so order does not matter.
 * EXPECT_EQ on vectors goes through their own operator==, which forgives tiny differences, so the
 * equality test underpins the exact-looking expectations in the rest. Vector3 gets the fullest
 * coverage, while the other two sizes are sampled where they have the same operation.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace engine {
namespace {

// The cut-off is on length, with 1e-5 itself counted as too short: 2e-5 still becomes a unit
// vector, 1e-5 becomes zero. Three components of 5e-6 have length about 8.7e-6, so they also fall
// below it.
TEST(VectorTest, NormalizingAVectorTooShortForADirectionGivesZero) {
  struct Case {
    Vector3 input;
    Vector3 expected;
  };
  const Case cases[] = {
      {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},  {{2e-5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {{1e-5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {{5e-6f, 5e-6f, 5e-6f}, {0.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.input.normalized(), c.expected) << c.input.ToString();
    Vector3 inPlace = c.input;
    // Normalize() changes the vector itself while normalized() returns a new one; running both
    // over the same rows keeps their cut-offs from drifting apart.
    inPlace.Normalize();
    EXPECT_EQ(inPlace, c.expected) << c.input.ToString();
  }
  EXPECT_EQ((Vector2{1e-6f, 0.0f}.normalized()), Vector2::zero());
  EXPECT_EQ((Vector4{0.0f, 0.0f, 0.0f, 1e-6f}.normalized()), Vector4::zero());
  // The length of (1, 1, 1, 1) is 2, so each component becomes 0.5 and the squares add up to 1.
  EXPECT_NEAR((Vector4{1.0f, 1.0f, 1.0f, 1.0f}.normalized().magnitude()), 1.0f, 1e-6f);
}

TEST(VectorTest, EqualityToleratesOnlyFloatNoise) {
  const Vector3 a{1.0f, 2.0f, 3.0f};
  // A difference of 5e-6 is accepted and 2e-5 is not, so the tolerance lies between them. The
  // extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(a, (Vector3{1.0f + 5e-6f, 2.0f, 3.0f}));
  EXPECT_NE(a, (Vector3{1.0f + 2e-5f, 2.0f, 3.0f}));
  EXPECT_NE(a, (Vector3{1.0f, 2.0f, 3.1f}));
  EXPECT_EQ((Vector2{0.1f, 0.2f} + Vector2{0.2f, 0.1f}), (Vector2{0.3f, 0.3f}));
}

TEST(VectorTest, LerpClampsTAndUnclampedExtrapolates) {
  const Vector3 a{0.0f, 10.0f, -2.0f};
  const Vector3 b{10.0f, 20.0f, 2.0f};
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{5.0f, 15.0f, 0.0f}));
  EXPECT_EQ(Vector3::Lerp(a, b, 3.0f), b);
  // Without clamping, t = 2 goes one whole span past b: z is -2 + 2 * 4 = 6.
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), (Vector3{20.0f, 30.0f, 6.0f}));
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 1.5f), (Vector2{2, 4}));
  EXPECT_EQ(Vector4::Lerp({}, {4, 4, 4, 4}, -0.5f), Vector4::zero());
}

TEST(VectorTest, MoveTowardsStopsOnTheTarget) {
  const Vector3 target{10.0f, 0.0f, 0.0f};
  EXPECT_EQ(Vector3::MoveTowards({}, target, 3.0f), (Vector3{3.0f, 0.0f, 0.0f}));
  // A step equal to the distance, or longer, lands on the target instead of passing it.
  EXPECT_EQ(Vector3::MoveTowards({}, target, 10.0f), target);
  EXPECT_EQ(Vector3::MoveTowards({}, target, 25.0f), target);
  // With no distance left there is no direction to move in, so the result has to be the target and
  // not a division by zero.
  EXPECT_EQ(Vector3::MoveTowards(target, target, 1.0f), target);
  // A negative step moves away.
  EXPECT_EQ(Vector3::MoveTowards({}, target, -2.0f), (Vector3{-2.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 4}, 1.0f), (Vector2{0, 1}));
}

TEST(VectorTest, AnglesAndMagnitudeLimits) {
  struct Case {
    Vector3 from, to;
    float degrees;
  };
  const Case cases[] = {{Vector3::right(), Vector3::up(), 90.0f},
                        {Vector3::right(), Vector3::left(), 180.0f},
                        {Vector3::forward(), {1.0f, 0.0f, 1.0f}, 45.0f},
                        {{5.0f, 0.0f, 0.0f}, {0.001f, 0.0f, 0.0f}, 0.0f},
                        {Vector3::zero(), Vector3::up(), 0.0f}};
  // Angle ignores length, as the pair of lengths 5 and 0.001 shows, and a zero vector gives 0
  // degrees rather than NaN.
  for (const Case& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-3f) << c.to.ToString();
  // The sign comes from the axis: turning from forward to right about up is positive, and the
  // opposite turn is negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-3f);

  // Length 10 is scaled by 5 / 10, keeping the direction; the next vector has length 1, under the
  // limit, and stays as it is.
  EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 6.0f, 8.0f}, 5.0f), (Vector3{0.0f, 3.0f, 4.0f}));
  EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 0.6f, 0.8f}, 5.0f), (Vector3{0.0f, 0.6f, 0.8f}));
  EXPECT_EQ(Vector2::ClampMagnitude({3.0f, 4.0f}, 1.0f), (Vector2{0.6f, 0.8f}));
}

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(VectorTest, ProjectionAndReflection) {
  const Vector3 v{3.0f, 4.0f, 5.0f};
  // The vector projected onto need not have unit length: 40 / 100 * 10 gives 4. A zero vector
  // gives zero instead of dividing by its squared length.
  EXPECT_EQ(Vector3::Project(v, {0.0f, 10.0f, 0.0f}), (Vector3{0.0f, 4.0f, 0.0f}));
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  EXPECT_EQ(Vector3::ProjectOnPlane(v, {0.0f, 2.0f, 0.0f}), (Vector3{3.0f, 0.0f, 5.0f}));
  // Reflection is v - 2 * dot(v, n) * n: the dot product is -1, so y goes from -1 to 1.
  EXPECT_EQ(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::up()), (Vector3{1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(Vector2::Reflect({1.0f, -2.0f}, Vector2::up()), (Vector2{1.0f, 2.0f}));
  EXPECT_EQ(Vector4::Project({1, 2, 3, 4}, {0, 0, 0, 2}), (Vector4{0, 0, 0, 4}));
}

TEST(VectorTest, ConversionsDropOrZeroTheExtraComponents) {
  const Vector3 v3 = Vector2{1.0f, 2.0f};
  EXPECT_EQ(v3, (Vector3{1.0f, 2.0f, 0.0f}));
  const Vector2 v2 = Vector3{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(v2, (Vector2{1.0f, 2.0f}));
  const Vector4 v4 = Vector3{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(v4, (Vector4{1.0f, 2.0f, 3.0f, 0.0f}));
  const Vector3 back = Vector4{1.0f, 2.0f, 3.0f, 4.0f};
  EXPECT_EQ(back, (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST(VectorTest, IndexingOutsideTheComponentsThrows) {
  Vector3 v{1.0f, 2.0f, 3.0f};
  v[2] = 7.0f;
  EXPECT_EQ(v.z, 7.0f);
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(v[-1], std::out_of_range);
  const Vector2 v2{};
  // The const vector exercises the read path, which has to check its range just as the writable
  // one does.
  EXPECT_THROW(v2[2], std::out_of_range);
  Vector4 v4{};
  EXPECT_THROW(v4[4], std::out_of_range);
}

TEST(VectorTest, ToStringUsesTwoDecimals) {
  EXPECT_EQ((Vector3{1.0f, -2.5f, 3.14159f}.ToString()), "(1.00, -2.50, 3.14)");
  EXPECT_EQ((Vector2{0.006f, 10.0f}.ToString()), "(0.01, 10.00)");
  EXPECT_EQ((Vector4{1, 2, 3, 4}.ToString()), "(1.00, 2.00, 3.00, 4.00)");
}

}  // namespace
}  // namespace engine
