/*
 * Checks rectangles stored as a float position and size, where the minimum edges belong to the
 * area and the maximum edges do not. Negative sizes count as empty unless the caller passes true
 * to allow them, after which they act like the same area written the usual way. The edge setters
 * are run one after another on a single rectangle, so each expected value builds on the previous
 * call.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/rect.h"

namespace engine {
namespace {

TEST(RectTest, ContainsIncludesMinimumEdgesOnly) {
  const Rect r{10, 20, 30, 40};  // x in [10, 40), y in [20, 60)
  struct Case {
    Vector2 point;
    bool inside;
  };
  // A point needs both coordinates in range: (40, 30) fails on x alone and (20, 60) on y alone.
  const Case cases[] = {{{10, 20}, true},     {{25, 40}, true},      {{39.99f, 59.99f}, true},
                        {{40, 30}, false},    {{20, 60}, false},     {{40, 60}, false},
                        {{9.99f, 30}, false}, {{20, 19.99f}, false}, {{10, 59.9f}, true}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();

  // A rectangle drawn leftward contains nothing unless inverse rectangles are allowed.
  const Rect inverted{40, 60, -30, -40};
  EXPECT_FALSE(inverted.Contains({25, 40}));
  EXPECT_TRUE(inverted.Contains({25, 40}, true));
  // Once allowed, the edges are sorted before testing: (10, 20) is the included minimum, while the
  // stored position (40, 60) is the excluded maximum.
  EXPECT_TRUE(inverted.Contains({10, 20}, true));
  EXPECT_FALSE(inverted.Contains({40, 60}, true));
  EXPECT_FALSE(Rect{}.Contains({0, 0}));
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
  const Rect r{0, 0, 10, 10};
  struct Case {
    Rect other;
    bool overlaps;
  };
  // The sixth row ends at x = -5 + 5 = 0 and only touches r, so it does not overlap.
  const Case cases[] = {{{5, 5, 10, 10}, true},    {{10, 0, 5, 5}, false},   {{0, 10, 5, 5}, false},
                        {{2, 2, 1, 1}, true},      {{-5, -5, 30, 30}, true}, {{-5, 0, 5, 10}, false},
                        {{9.9f, 9.9f, 1, 1}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.ToString();
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other.ToString();
  }
  const Rect inverted{15, 15, -10, -10};  // covers [5, 15)
  EXPECT_FALSE(r.Overlaps(inverted));
  EXPECT_TRUE(r.Overlaps(inverted, true));
}

TEST(RectTest, EdgeSettersKeepTheOppositeEdge) {
  Rect r{10, 20, 30, 40};
  r.SetXMin(0);
  EXPECT_EQ(r, (Rect{0, 20, 40, 40}));
  r.SetYMax(100);
  EXPECT_EQ(r, (Rect{0, 20, 40, 80}));
  // The maximum corner stays at (40, 100), which leaves a size of 35 by 70.
  r.SetMin({5, 30});
  EXPECT_EQ(r, (Rect{5, 30, 35, 70}));
  // Moving the centre keeps the size, so x becomes 0 - 35 / 2 = -17.5.
  r.SetCenter({0, 0});
  EXPECT_EQ(r, (Rect{-17.5f, -35, 35, 70}));
  EXPECT_EQ(r.center(), (Vector2{0, 0}));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), (Rect{1, 2, 3, 6}));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8).max(), (Vector2{4, 8}));
  EXPECT_EQ((Rect{1, 2, 3, 4}.ToString()), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

}  // namespace
}  // namespace engine
