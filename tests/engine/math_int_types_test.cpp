// Integer vectors, rectangles and boxes: arithmetic, conversions, edges of negative sizes, containment.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/bounds_int.h"
#include "platform/engine/math/rect_int.h"
#include "platform/engine/math/vector2_int.h"
#include "platform/engine/math/vector3_int.h"

namespace engine {
namespace {

TEST(IntVectorTest, ArithmeticAndMeasuresStayInIntegers) {
  const Vector2Int a{3, -4};
  // The extra parentheses matter: the preprocessor would otherwise split the macro arguments at
  // the commas inside the braces.
  EXPECT_EQ((a + Vector2Int{1, 1}), (Vector2Int{4, -3}));
  EXPECT_EQ(a - Vector2Int::one(), (Vector2Int{2, -5}));
  EXPECT_EQ(-a, (Vector2Int{-3, 4}));
  EXPECT_EQ(a * 2, (Vector2Int{6, -8}));
  // Vector times vector works per component: 3 * 2 and -4 * 3.
  EXPECT_EQ((a * Vector2Int{2, 3}), (Vector2Int{6, -12}));
  EXPECT_EQ((Vector2Int(7, -7) / 2), (Vector2Int{3, -3}));  // truncates toward zero
  EXPECT_EQ(a.sqrMagnitude(), 25);
  EXPECT_FLOAT_EQ(a.magnitude(), 5.0f);
  EXPECT_FLOAT_EQ((Vector2Int::Distance({0, 0}, {6, 8})), 10.0f);
  EXPECT_EQ((Vector2Int::Min({1, 5}, {3, 2})), (Vector2Int{1, 2}));
  EXPECT_EQ((Vector2Int::Max({1, 5}, {3, 2})), (Vector2Int{3, 5}));
  Vector2Int clamped{-10, 10};
  // Clamp changes the vector in place and limits each component separately: -10 rises to -2 while
  // 10 falls to 2.
  clamped.Clamp({-2, -2}, {2, 2});
  EXPECT_EQ(clamped, (Vector2Int{-2, 2}));

  const Vector3Int b{1, 2, 2};
  EXPECT_EQ(b.sqrMagnitude(), 9);
  EXPECT_FLOAT_EQ(b.magnitude(), 3.0f);
  EXPECT_EQ(b + Vector3Int::forward(), (Vector3Int{1, 2, 3}));
  EXPECT_EQ((Vector3Int::Scale(b, {2, 0, -1})), (Vector3Int{2, 0, -2}));
  EXPECT_FLOAT_EQ(Vector3Int::Distance(b, Vector3Int::zero()), 3.0f);
  EXPECT_EQ(b.ToString(), "(1, 2, 2)");
  EXPECT_EQ(a.ToString(), "(3, -4)");
}

TEST(IntVectorTest, ConversionsDropOrZeroTheThirdComponent) {
  EXPECT_EQ((static_cast<Vector3Int>(Vector2Int{4, 5})), (Vector3Int{4, 5, 0}));
  EXPECT_EQ((static_cast<Vector2Int>(Vector3Int{4, 5, 6})), (Vector2Int{4, 5}));
  // Integer to float converts implicitly here, whereas the changes of dimension above are written
  // as casts.
  const Vector2 asFloat = Vector2Int{-1, 2};
  EXPECT_EQ(asFloat, (Vector2{-1.0f, 2.0f}));
  const Vector3 asFloat3 = Vector3Int{-1, 2, 3};
  EXPECT_EQ(asFloat3, (Vector3{-1.0f, 2.0f, 3.0f}));
}

TEST(IntVectorTest, RoundingFromFloatsFollowsMathf) {
  struct Case {
    Vector2 input;
    Vector2Int floor, ceil, round;
  };
  // Negative inputs separate flooring from truncation: -1.5 floors to -2 and has its ceiling at
  // -1. Halves round to the even neighbour, so 1.5 gives 2 but 2.5 also gives 2.
  const Case cases[] = {
      {{1.5f, -1.5f}, {1, -2}, {2, -1}, {2, -2}},
      {{2.5f, 0.49f}, {2, 0}, {3, 1}, {2, 0}},
      {{-0.2f, 3.0f}, {-1, 3}, {0, 3}, {0, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Vector2Int::FloorToInt(c.input), c.floor) << c.input.ToString();
    EXPECT_EQ(Vector2Int::CeilToInt(c.input), c.ceil) << c.input.ToString();
    EXPECT_EQ(Vector2Int::RoundToInt(c.input), c.round) << c.input.ToString();
  }
  // The same tie rule on three components: 0.5 goes to 0, 1.5 to 2 and -2.5 to -2.
  EXPECT_EQ((Vector3Int::RoundToInt({0.5f, 1.5f, -2.5f})), (Vector3Int{0, 2, -2}));
}

TEST(IntVectorTest, IndexOutsideTheComponentsThrows) {
  Vector2Int v{1, 2};
  // The index operator must return a reference for this write to reach y.
  v[1] = 9;
  EXPECT_EQ(v.y, 9);
  EXPECT_THROW(v[2], std::out_of_range);
  EXPECT_THROW(v[-1], std::out_of_range);
  const Vector3Int w{1, 2, 3};
  EXPECT_EQ(w[2], 3);
  EXPECT_THROW(w[3], std::out_of_range);
}

TEST(RectIntTest, ContainsIsHalfOpenAndAcceptsNegativeSizes) {
  struct Case {
    RectInt rect;
    Vector2Int point;
    bool inside;
  };
  const RectInt r{10, 20, 5, 3};          // cells x 10..14, y 20..22
  const RectInt flipped{15, 23, -5, -3};  // the same cells
  // For the flipped rectangle the stored position (15, 23) is the excluded maximum corner, and 15
  // - 5 = 10, 23 - 3 = 20 give the included minimum. A default rectangle has no cells, so it
  // doesn't even contain its own origin.
  const Case cases[] = {
      {r, {10, 20}, true},       {r, {14, 22}, true},        {r, {15, 21}, false},
      {r, {12, 23}, false},      {r, {9, 21}, false},        {flipped, {10, 20}, true},
      {flipped, {14, 22}, true}, {flipped, {15, 23}, false}, {RectInt{}, {0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.rect.Contains(c.point), c.inside) << c.rect.ToString() << c.point.ToString();
  EXPECT_EQ(flipped.min(), (Vector2Int{10, 20}));
  EXPECT_EQ(flipped.max(), (Vector2Int{15, 23}));
}

TEST(RectIntTest, OverlapsNeedsASharedCell) {
  const RectInt r{0, 0, 4, 4};
  struct Case {
    RectInt other;
    bool overlaps;
  };
  // Sharing an edge is not enough. The last two rows show it with negative widths: x 6 with width
  // -2 covers columns 4 and 5, just outside r, while width -3 adds column 3 and overlaps.
  const Case cases[] = {{{3, 3, 2, 2}, true},   {{4, 0, 2, 2}, false}, {{0, 4, 2, 2}, false},
                        {{-2, -2, 3, 3}, true}, {{1, 1, 1, 1}, true},  {{6, 2, -2, 1}, false},
                        {{6, 2, -3, 1}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.ToString();
    // The answer must not depend on which rectangle asks, including when one has a negative size.
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other.ToString();
  }
}

TEST(RectIntTest, EdgesAndClamping) {
  RectInt r{10, 20, 30, 40};
  // Moving one edge leaves the opposite edge where it was, so the size changes: the right edge
  // stays at 10 + 30 = 40 and the width becomes 40.
  r.SetXMin(0);
  EXPECT_EQ(r, (RectInt{0, 20, 40, 40}));
  r.SetYMax(100);
  EXPECT_EQ(r, (RectInt{0, 20, 40, 80}));
  r.SetMinMax({1, 2}, {4, 8});
  EXPECT_EQ(r, (RectInt{1, 2, 3, 6}));
  // The centre is a float vector because an odd size puts it between cells: 1 + 3 / 2 = 2.5.
  EXPECT_EQ(r.center(), (Vector2{2.5f, 5.0f}));

  RectInt wide{-5, 2, 20, 20};
  // The rectangle spans x -5 to 15 and y 2 to 22. Cut to 0 to 10 on both axes, it keeps y 2 as its
  // start, which leaves a height of 8.
  wide.ClampToBounds({0, 0, 10, 10});
  EXPECT_EQ(wide, (RectInt{0, 2, 10, 8}));
  EXPECT_EQ((RectInt{1, 2, 3, 4}.ToString()), "(x:1, y:2, width:3, height:4)");
}

TEST(BoundsIntTest, ContainsIsHalfOpenOnEveryAxis) {
  const BoundsInt box{{0, 0, 0}, {2, 3, 4}};
  const BoundsInt flipped{{2, 3, 4}, {-2, -3, -4}};
  struct Case {
    Vector3Int point;
    bool inside;
  };
  // The box has a different size on each axis, so a mix-up of axes would show. Each of the last
  // four points fails on a single axis, three on the excluded maximum and one below the minimum.
  const Case cases[] = {{{0, 0, 0}, true},  {{1, 2, 3}, true},  {{2, 0, 0}, false},
                        {{0, 3, 0}, false}, {{0, 0, 4}, false}, {{-1, 0, 0}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.ToString();
    // The flipped box starts at the far corner and has negative sizes, yet covers the same cells,
    // so it shares the expected answers.
    EXPECT_EQ(flipped.Contains(c.point), c.inside) << c.point.ToString();
  }
  EXPECT_EQ(flipped.min(), Vector3Int::zero());
  EXPECT_EQ(flipped.max(), (Vector3Int{2, 3, 4}));
  EXPECT_EQ(box.center(), (Vector3{1.0f, 1.5f, 2.0f}));
}

TEST(BoundsIntTest, MinMaxAndClamping) {
  BoundsInt box;
  box.SetMinMax({1, 1, 1}, {5, 6, 7});
  EXPECT_EQ(box, (BoundsInt{{1, 1, 1}, {4, 5, 6}}));
  // The argument is position and size, so the limits are x 2 to 4, y 0 to 10 and z 0 to 3. The box
  // spans x 1 to 5, y 1 to 6 and z 1 to 7: x is cut at both ends, y is untouched and z is cut only
  // at the top.
  box.ClampToBounds({{2, 0, 0}, {2, 10, 3}});
  EXPECT_EQ(box, (BoundsInt{{2, 1, 1}, {2, 5, 2}}));
  EXPECT_EQ(box.ToString(), "Position: (2, 1, 1), Size: (2, 5, 2)");
}

}  // namespace
}  // namespace engine
