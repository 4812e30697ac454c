/*
 * Exercises building, composing, converting and interpolating rotations, judging most results by
 * where turned vectors land. One helper turns the three axes by two rotations and compares them;
 * the other compares two vectors within a tolerance chosen by the caller. Where EXPECT_EQ is
 * applied to quaternions, it uses their own equality, which tolerates tiny differences but tells q
 * from -q. Products act from right to left, and angles are in degrees.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/quaternion.h"

namespace engine {
namespace {

// Rotations are compared by what they do to the axes, so q and -q count as the same and the test is
// finer than `==`'s tolerance.
void ExpectSameRotation(Quaternion actual, Quaternion expected, const std::string& where) {
  // A turn around one axis leaves that axis where it is, so a single axis could hide a difference.
  for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    EXPECT_LT(Vector3::Distance(actual * axis, expected * axis), 1e-4f)
        << where << ": " << actual.ToString() << " vs " << expected.ToString();
  }
}

void ExpectNearVector(Vector3 actual, Vector3 expected, float tolerance, const std::string& where) {
  EXPECT_LT(Vector3::Distance(actual, expected), tolerance)
      << where << ": " << actual.ToString() << " vs " << expected.ToString();
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  struct Case {
    Vector3 euler;
    Vector3 input;
    Vector3 output;
  };
  // Quarter turns send axes onto axes, so a wrong sign or order lands on a clearly different one.
  // The first four rows fix the sign of each angle, and the last three combine two angles to fix
  // the order.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch down
      {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
      {{-90, 0, 0}, Vector3::up(), Vector3::back()},
      // Order: X before Y turns right to back; Y before X would give up.
      {{90, 90, 0}, Vector3::right(), Vector3::back()},
      // Z before Y turns up to left, then forward; Y before Z would give left.
      {{0, 90, 90}, Vector3::up(), Vector3::forward()},
      // Z before X turns right to up, then forward; X before Z would give up.
      {{90, 0, 90}, Vector3::right(), Vector3::forward()},
  };
  for (const Case& c : cases) {
    ExpectNearVector(Quaternion::Euler(c.euler) * c.input, c.output, 1e-5f, c.euler.ToString());
  }
  // The rightmost factor acts first: 50 around Z, then 40 around X, then 30 around Y. Euler takes
  // the same angles in x, y, z order.
  const Quaternion composed =
      Quaternion::Euler(0, 30, 0) * Quaternion::Euler(40, 0, 0) * Quaternion::Euler(0, 0, 50);
  ExpectSameRotation(Quaternion::Euler(40, 30, 50), composed, "composed");
}

TEST(QuaternionTest, EulerAnglesRoundTripInto0To360) {
  // Many of these angles have more than one description: (120, 0, 0) is the same turn as (60, 180,
  // 180). The loop therefore compares the rebuilt rotation and not the angles. Several rows sit at
  // or next to an X of 90 or -90, where Y and Z turn around the same line and cannot be told
  // apart.
  const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30},   {-10, -20, -30}, {45, 200, 300},    {89, 10, 20},
                           {90, 30, 0}, {-90, 0, 45},   {90, 45, 30},    {89.99f, 10, 70},  {270, 0, 0},
                           {120, 0, 0}, {359.5f, 1, 2}, {0, 720, 0},     {33, -170, 179.5f}};
  for (const Vector3& euler : cases) {
    const Quaternion q = Quaternion::Euler(euler);
    const Vector3 out = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f) << euler.ToString();
      // The upper bound is strict: adding 360 to a tiny negative angle can round to exactly 360 in
      // float, which must not come out.
      EXPECT_LT(out[i], 360.0f) << euler.ToString();
    }
    ExpectSameRotation(Quaternion::Euler(out), q, euler.ToString() + " -> " + out.ToString());
  }
  // Where the angles are unambiguous they come back as given, wrapped.
  ExpectNearVector(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f, "wrapped");
  ExpectNearVector(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f, "plain");
  // At the lock the whole turn is reported in Y.
  ExpectNearVector(Quaternion::Euler(90, 30, 0).eulerAngles(), {90, 30, 0}, 1e-2f, "locked");
  EXPECT_EQ(Quaternion::identity().eulerAngles(), Vector3::zero());
}

TEST(QuaternionTest, AngleAxisInverseAndComposition) {
  const Quaternion q = Quaternion::AngleAxis(90.0f, {0.0f, 5.0f, 0.0f});
  ExpectSameRotation(q, Quaternion::Euler(0, 90, 0), "axis length ignored");
  // A zero axis gives no direction to turn around, so the result is no turn at all.
  EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::zero()), Quaternion::identity());

  const Quaternion r = Quaternion::Euler(20, 130, -40);
  EXPECT_EQ(r * Quaternion::Inverse(r), Quaternion::identity());
  // The inverse goes on the left because it must act after r.
  ExpectNearVector(Quaternion::Inverse(r) * (r * Vector3{1, 2, 3}), {1, 2, 3}, 1e-5f, "undo");
  // Inverse of a slightly long rotation still undoes it.
  const Quaternion longer{r.x * 1.01f, r.y * 1.01f, r.z * 1.01f, r.w * 1.01f};
  EXPECT_EQ(longer * Quaternion::Inverse(longer), Quaternion::identity());

  float angle = 0.0f;
  Vector3 axis;
  // Both results come back through the arguments. The axis returned has unit length, so the
  // expected one is normalized first.
  Quaternion::AngleAxis(70.0f, {1, 1, 0}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-3f);
  ExpectNearVector(axis, Vector3{1, 1, 0}.normalized(), 1e-5f, "axis");
}

TEST(QuaternionTest, EqualityAndAngle) {
  const Quaternion a = Quaternion::Euler(0, 10, 0);
  // Equality accepts a difference of a hundredth of a degree but not a whole degree.
  EXPECT_EQ(a, Quaternion::Euler(0, 10.01f, 0));
  EXPECT_NE(a, Quaternion::Euler(0, 11, 0));
  const Quaternion negated{-a.x, -a.y, -a.z, -a.w};
  // Negating all four components gives the same turn, yet equality treats it as different. Angle
  // ignores the sign and reports 0.
  EXPECT_NE(a, negated);
  EXPECT_FLOAT_EQ(Quaternion::Angle(a, negated), 0.0f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Euler(0, 100, 0)), 90.0f, 1e-3f);
  // A turn of 270 is 90 the other way, and Angle reports the smaller.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
}

TEST(QuaternionTest, InterpolationTakesTheShortArcAndClamps) {
  const Quaternion from = Quaternion::Euler(0, 10, 0);
  const Quaternion to = Quaternion::Euler(0, 350, 0);
  // Short way is through 0, not 180.
  ExpectSameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::identity(), "slerp");
  ExpectSameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::identity(), "lerp");
  // A factor above 1 stops at the end, and one below 0 stops at the start.
  ExpectSameRotation(Quaternion::Slerp(from, to, 2.0f), to, "slerp clamps");
  ExpectSameRotation(Quaternion::Lerp(from, to, -1.0f), from, "lerp clamps");
  // Without the clamp the turn carries on at the same rate: 40 * 1.5 = 60.
  ExpectSameRotation(Quaternion::SlerpUnclamped(Quaternion::identity(), Quaternion::Euler(0, 40, 0), 1.5f),
                     Quaternion::Euler(0, 60, 0), "slerp extrapolates");
  // A quarter of 120 must be exactly 30. Blending the components and normalizing would give only
  // about 27.8, so this tells Slerp from Lerp.
  ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 120, 0), 0.25f),
                     Quaternion::Euler(0, 30, 0), "even speed");
  const Quaternion halfway = Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  // The plain average of these two quaternions has a squared length of about 0.85, so Lerp has to
  // normalize its result to remain a rotation.
  EXPECT_NEAR(Quaternion::Dot(halfway, halfway), 1.0f, 1e-5f);

  ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30.0f),
                     Quaternion::Euler(0, 30, 0), "step");
  // The step of 500 exceeds the 90 degrees left, so the turn ends on the target.
  ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 500.0f),
                     Quaternion::Euler(0, 90, 0), "no overshoot");
}

TEST(QuaternionTest, LookRotationAndFromTo) {
  struct Case {
    Vector3 forward, up;
  };
  // The inputs need be neither unit length nor at right angles to each other. In the last two rows
  // forward is parallel to up, which leaves the roll open.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},     {{1, 2, 3}, {0, 1, 0}},
                        {{0, 0, 1}, {1, 1, 0}}, {{-3, -1, 0.5f}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}},
                        {{0, -2, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    const std::string where = c.forward.ToString() + " up " + c.up.ToString();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f) << where;
    ExpectNearVector(q * Vector3::forward(), c.forward.normalized(), 1e-5f, where);
    // Up stays in the plane of forward and the requested up, on its side.
    const Vector3 up = q * Vector3::up();
    // For parallel vectors the cross product is zero and defines no plane, so only length and
    // forward direction are checked for those rows.
    if (Vector3::Cross(c.up, c.forward).sqrMagnitude() > 1e-6f) {
      // The cross product is normal to the plane of the two inputs, so a zero dot product puts the
      // resulting up in that plane. The next check rules out the upside-down solution.
      EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.up, c.forward).normalized()), 0.0f, 1e-5f) << where;
      EXPECT_GT(Vector3::Dot(up, c.up), 0.0f) << where;
    }
  }
  ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0), "right");
  // A zero forward has no direction to look in and gives the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());

  // Lengths must not matter, only directions. In the last three pairs the vectors are opposite:
  // their cross product is zero and any perpendicular axis would do for the half turn, so only the
  // landing point is checked.
  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},  {{0, 0, 2}, {0, 0, 5}},  {{1, 2, 3}, {-2, 0.5f, 1}},
                              {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{0, 3, 0}, {0, -1, 0}}};
  for (const auto& pair : pairs) {
    const Quaternion q = Quaternion::FromToRotation(pair[0], pair[1]);
    ExpectNearVector(q * pair[0].normalized(), pair[1].normalized(), 1e-5f,
                     pair[0].ToString() + " -> " + pair[1].ToString());
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, NormalizeAndFormatting) {
  // Dividing by the length 2 leaves w at 1, which is the identity.
  const Quaternion q = Quaternion::Normalize({0.0f, 0.0f, 0.0f, 2.0f});
  EXPECT_EQ(q, Quaternion::identity());
  EXPECT_EQ(Quaternion::Normalize({}), Quaternion::identity());
  EXPECT_EQ(Quaternion::identity().ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
  Quaternion indexed = Quaternion::identity();
  EXPECT_THROW(indexed[4], std::out_of_range);
}

}  // namespace
}  // namespace engine
