// Axis-aligned boxes: building from corners, growing, and the closed containment tests.
#include <gtest/gtest.h>

#include "platform/engine/math/bounds.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/rect_offset.h"

namespace engine {
namespace {

TEST(BoundsTest, CornersSizeAndSetters) {
  Bounds b = Bounds::FromCenterSize({1, 2, 3}, {2, 4, 6});
  // Extents are half the size, so min and max are the centre minus and plus the extents: 1 - 1 = 0
  // and 1 + 1 = 2 on x.
  EXPECT_EQ(b.extents, (Vector3{1, 2, 3}));
  EXPECT_EQ(b.min(), (Vector3{0, 0, 0}));
  EXPECT_EQ(b.max(), (Vector3{2, 4, 6}));
  EXPECT_EQ(b.size(), (Vector3{2, 4, 6}));
  // Moves one corner and keeps the opposite one: x now runs from -2 to 2, which puts the centre at
  // 0.
  b.SetMin({-2, 0, 0});
  EXPECT_EQ(b.center, (Vector3{0, 2, 3}));
  EXPECT_EQ(b.max(), (Vector3{2, 4, 6}));
  // Resizes about the centre, unlike SetMin.
  b.SetSize({1, 1, 1});
  EXPECT_EQ(b, (Bounds{{0, 2, 3}, {0.5f, 0.5f, 0.5f}}));
  EXPECT_EQ(Bounds::FromMinMax({0, 0, 0}, {2, 2, 2}), Bounds::FromCenterSize({1, 1, 1}, {2, 2, 2}));
  EXPECT_EQ(b.ToString(), "Center: (0.00, 2.00, 3.00), Extents: (0.50, 0.50, 0.50)");
}

TEST(BoundsTest, EncapsulateGrowsJustEnough) {
  Bounds b{{0, 0, 0}, {1, 1, 1}};
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  b.Encapsulate(Vector3{0, 0, 0});  // already inside: unchanged
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  // This box spans 4 to 6 on y and stays within the current bounds on x and z, so only the top
  // moves.
  b.Encapsulate(Bounds{{0, 5, 0}, {0.5f, 1, 0.5f}});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 6, 1}));
  // The amount is added to the whole size, half of it on each side: 2 moves each face out by 1.
  b.Expand(2.0f);
  EXPECT_EQ(b.min(), (Vector3{-2, -2, -2}));
  b.Expand(Vector3{0, 0, 4});
  // On z: 1, plus 1 from the first Expand, plus 4 / 2 from the second, gives 4.
  EXPECT_EQ(b.max(), (Vector3{4, 7, 4}));
}

TEST(BoundsTest, ContainsAndIntersectsCountTheFaces) {
  const Bounds box{{0, 0, 0}, {1, 1, 1}};
  struct PointCase {
    Vector3 point;
    bool inside;
  };
  const PointCase points[] = {{{0, 0, 0}, true},      {{1, 1, 1}, true},       {{-1, 0.5f, 0}, true},
                              {{1.01f, 0, 0}, false}, {{0, -1.01f, 0}, false}, {{0, 0, 2}, false}};
  for (const PointCase& c : points) EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.ToString();

  struct BoxCase {
    Bounds other;
    bool intersects;
  };
  // The first box starts at x = 2 - 1 = 1, exactly on the face; the second starts at 1.01 and
  // misses.
  const BoxCase boxes[] = {{{{2, 0, 0}, {1, 1, 1}}, true},  // touching faces
                           {{{2.01f, 0, 0}, {1, 1, 1}}, false},
                           {{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}, true},  // inside
                           {{{0, 0, 0}, {5, 5, 5}}, true},           // around
                           {{{1.5f, 1.5f, 1.5f}, {0.4f, 0.4f, 0.4f}}, false}};
  for (const BoxCase& c : boxes) {
    EXPECT_EQ(box.Intersects(c.other), c.intersects) << c.other.ToString();
    // Asked from the other side too, since the answer must not depend on which box is the
    // receiver.
    EXPECT_EQ(c.other.Intersects(box), c.intersects) << c.other.ToString();
  }
}

TEST(BoundsTest, ClosestPointAndDistance) {
  const Bounds box{{0, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(box.ClosestPoint({0.5f, 0, 0}), (Vector3{0.5f, 0, 0}));
  // Each axis is clamped on its own. The gaps of 2 and 3 give the squared distance 4 + 9 below; a
  // point inside has distance 0.
  EXPECT_EQ(box.ClosestPoint({3, -4, 0}), (Vector3{1, -1, 0}));
  EXPECT_FLOAT_EQ(box.SqrDistance({3, -4, 0}), 4.0f + 9.0f);
  EXPECT_FLOAT_EQ(box.SqrDistance({0.2f, 0.2f, 0.2f}), 0.0f);
}

TEST(RectOffsetTest, AddGrowsAndRemoveShrinksByEachSide) {
  const RectOffset offset{1, 2, 3, 4};
  EXPECT_EQ(offset.horizontal(), 3);
  EXPECT_EQ(offset.vertical(), 7);
  const Rect r{10, 10, 100, 50};
  // The left and top sides move the origin (10 - 1, 10 - 3), while the size grows by both sides
  // together: 100 + 3 and 50 + 7.
  EXPECT_EQ(offset.Add(r), (Rect{9, 7, 103, 57}));
  EXPECT_EQ(offset.Remove(r), (Rect{11, 13, 97, 43}));
  EXPECT_EQ(offset.Remove(offset.Add(r)), r);
  EXPECT_EQ(offset.ToString(), "RectOffset (l:1 r:2 t:3 b:4)");
}

}  // namespace
}  // namespace engine
