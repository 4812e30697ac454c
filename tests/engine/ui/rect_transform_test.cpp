// Rect transforms: layout against the parent's rectangle, following parent changes and reparenting,
// corners, and the edge and size helpers.
#include "platform/engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Checks that a rect transform turns anchors, pivot, size delta and anchored position into a
// rectangle and a local position, and that these are worked out again when the parent changes. The
// fixture supplies a 400 x 200 parent, and each test hangs fresh children from it through this
// helper. The helper attaches with false as the second argument of SetParent, so a new child keeps
// its layout values and not its world position. Most expectations are in the parent's space, which
// InParent gets by adding the local position to the pivot-relative rect.
RectTransform* NewRect(const std::string& name, RectTransform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
  auto* rt = static_cast<RectTransform*>(go->transform());
  if (parent) rt->SetParent(parent, false);
  return rt;
}

// Allows 1e-3 on each component, since layout works in floats. A failure is reported at these
// lines and not at the caller, so the table tests add a SCOPED_TRACE to name the case.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The child's rectangle in its parent's space.
Rect InParent(const RectTransform* rt) {
  // rect() is measured from the pivot, and localPosition() is where that pivot sits in the parent,
  // so their sum places the lower-left corner. Scale and rotation are left out, so the result
  // holds only for children that have neither.
  const Rect r = rt->rect();
  return Rect{r.x + rt->localPosition().x, r.y + rt->localPosition().y, r.width, r.height};
}

class RectTransformTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    parent_ = NewRect("Parent");
    // Without a parent there is nothing to stretch against, so the size delta is the whole size.
    // With the pivot in the middle the minimum corner is -0.5 * 400 = -200 and -0.5 * 200 = -100.
    parent_->set_sizeDelta(Vector2{400, 200});  // rect (-200, -100, 400, 200)
  }
  RectTransform* parent_ = nullptr;
};

// The five vectors after the name are the inputs, the rest is what they must give. The offsets run
// from the anchors to the rectangle's corners: offset_min = anchored - pivot * size_delta and
// offset_max = anchored + (1 - pivot) * size_delta. For the centre point that is 10 - 0.5 * 100 =
// -40 and 10 + 0.5 * 100 = 60 in x.
struct LayoutCase {
  const char* name;
  Vector2 anchor_min, anchor_max, pivot, anchored, size_delta;
  Rect rect;      // local
  Vector2 local;  // position in the parent
  Vector2 offset_min, offset_max;
};

TEST_F(RectTransformTest, LayoutTable) {
  // The size is the span between the anchors plus the size delta, and the local position is the
  // anchor reference point plus the anchored position. For the top bar the width is 400 + 0 and
  // the height 0 + 30. Its anchors lie on the parent's top edge at y = 100, so the pivot lands at
  // 100 - 5 = 95, and with pivot y = 1 the rect reaches down to -30.
  const LayoutCase cases[] = {
      {"centre point",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       {-50, -25, 100, 50},
       {10, 20},
       {-40, -5},
       {60, 45}},
      {"lower-left point, pivot at corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {0, 0, 100, 50},
       {-190, -80},
       {10, 20},
       {110, 70}},
      {"stretched over the parent",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {-200, -100, 400, 200},
       {0, 0},
       {0, 0},
       {0, 0}},
      {"stretched with an inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -10},
       {-190, -95, 380, 190},
       {0, 0},
       {10, 5},
       {-10, -5}},
      {"top bar stretched across",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -5},
       {0, 30},
       {-200, -30, 400, 30},
       {0, 95},
       {0, -35},
       {0, -5}},
      {"lower-right point, pivot right",
       {1, 0},
       {1, 0},
       {1, 0},
       {-10, 10},
       {50, 50},
       {-50, 0, 50, 50},
       {190, -90},
       {-60, 10},
       {-10, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = NewRect(c.name, parent_);
    rt->set_anchorMin(c.anchor_min);
    rt->set_anchorMax(c.anchor_max);
    rt->set_pivot(c.pivot);
    rt->set_sizeDelta(c.size_delta);
    rt->set_anchoredPosition(c.anchored);
    ExpectRect(rt->rect(), c.rect);
    EXPECT_EQ(Vector2(rt->localPosition()), c.local) << Vector2(rt->localPosition()).ToString();
    EXPECT_EQ(rt->anchoredPosition(), c.anchored);
    EXPECT_EQ(rt->offsetMin(), c.offset_min) << rt->offsetMin().ToString();
    EXPECT_EQ(rt->offsetMax(), c.offset_max) << rt->offsetMax().ToString();

    // The same layout given by offsets lands in the same place.
    RectTransform* by_offsets = NewRect(std::string(c.name) + " by offsets", parent_);
    by_offsets->set_anchorMin(c.anchor_min);
    by_offsets->set_anchorMax(c.anchor_max);
    by_offsets->set_pivot(c.pivot);
    // Size delta and anchored position are never set on this one; the two offsets have to
    // determine both. The anchors and the pivot come first because the offsets are measured
    // against them.
    by_offsets->set_offsetMin(c.offset_min);
    by_offsets->set_offsetMax(c.offset_max);
    ExpectRect(InParent(by_offsets), InParent(rt));
    // The size delta is the difference of the offsets: for the top bar -5 - (-35) = 30 in height,
    // and 0 - 0 = 0 in width.
    EXPECT_EQ(by_offsets->sizeDelta(), c.size_delta);
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheParentRectangleDownTheTree) {
  RectTransform* corner = NewRect("Corner", parent_);
  corner->set_anchorMin({0, 0});
  corner->set_anchorMax({0, 0});
  corner->set_pivot({0, 0});
  corner->set_sizeDelta({100, 50});
  corner->set_anchoredPosition({10, 20});
  RectTransform* fill = NewRect("Fill", parent_);
  fill->set_anchorMin({0, 0});
  fill->set_anchorMax({1, 1});
  // With full stretch a negative size delta is an inset: 20 less in each direction, shared by the
  // centred pivot as 10 on each side.
  fill->set_sizeDelta({-20, -20});
  RectTransform* inner = NewRect("Inner", fill);
  inner->set_anchorMin({1, 1});
  inner->set_anchorMax({1, 1});
  inner->set_pivot({1, 1});
  inner->set_sizeDelta({30, 30});

  // The children are complete before this resize, so the checks below hold only if a change of the
  // parent reaches existing children and, through Fill, the grandchild.
  parent_->set_sizeDelta({800, 400});

  EXPECT_EQ(corner->anchoredPosition(), (Vector2{10, 20}));
  // The parent's lower-left corner moved from (-200, -100) to (-400, -200). Adding the unchanged
  // anchored position (10, 20) gives (-390, -180).
  ExpectRect(InParent(corner), {-390, -180, 100, 50});
  ExpectRect(InParent(fill), {-390, -190, 780, 380});
  // The grandchild stays in its parent's top-right corner.
  ExpectRect(InParent(inner), {360, 160, 30, 30});

  // Moving the parent's pivot moves its rectangle, and the children with it.
  parent_->set_pivot({0, 0});
  ExpectRect(parent_->rect(), {0, 0, 800, 400});
  // The lower-left anchor now coincides with the parent's origin, so the place in the parent
  // equals the anchored position.
  ExpectRect(InParent(corner), {10, 20, 100, 50});
}

TEST_F(RectTransformTest, ReparentingKeepsTheLayoutOrTheWorldPosition) {
  RectTransform* other = NewRect("Other");
  other->set_sizeDelta({100, 100});
  other->set_localPosition({500, 0, 0});

  RectTransform* child = NewRect("Child", parent_);
  child->set_anchorMin({0, 0});
  child->set_anchorMax({0, 0});
  child->set_pivot({0, 0});
  child->set_sizeDelta({20, 20});
  child->set_anchoredPosition({5, 5});

  child->SetParent(other, false);
  EXPECT_EQ(child->anchoredPosition(), (Vector2{5, 5}));
  // The new parent's rect starts at (-50, -50), so the kept (5, 5) lands at (-45, -45).
  ExpectRect(InParent(child), {-45, -45, 20, 20});

  // Taken before the move, as the value that SetParent with true has to preserve. It is (500 - 45,
  // -45), since the other parent stands at x = 500.
  const Vector3 world = child->position();
  child->SetParent(parent_, true);
  EXPECT_EQ(child->position(), world);
  // World (455, -45) against the parent's lower-left anchor at (-200, -100).
  EXPECT_EQ(child->anchoredPosition(), (Vector2{655, 55}));

  // Out of any rect transform the anchors refer to the parent's origin.
  GameObject* plain = GameObject::Create("Plain");
  child->SetParent(plain->transform(), false);
  EXPECT_EQ(child->anchoredPosition(), (Vector2{655, 55}));
  // Under the previous parent the same anchored position meant local (455, -45). With no rectangle
  // to anchor to, the local position becomes the anchored position itself.
  EXPECT_EQ(Vector2(child->localPosition()), (Vector2{655, 55}));
}

TEST_F(RectTransformTest, WorldCornersFollowScaleAndRotation) {
  parent_->set_localPosition({100, 50, 0});
  parent_->set_localScale({2, 2, 1});
  RectTransform* child = NewRect("Child", parent_);
  child->set_sizeDelta({10, 20});
  child->set_anchoredPosition({5, 0});

  // The order is lower left, upper left, upper right, lower right. The child spans x 0 to 10 and y
  // -10 to 10 in the parent; doubled and moved by (100, 50) that is x 100 to 120 and y 30 to 70.
  const auto corners = child->GetWorldCorners();
  EXPECT_EQ(corners[0], (Vector3{100, 30, 0}));  // lower left: (0, -10) local to the parent, doubled
  EXPECT_EQ(corners[1], (Vector3{100, 70, 0}));
  EXPECT_EQ(corners[2], (Vector3{120, 70, 0}));
  EXPECT_EQ(corners[3], (Vector3{120, 30, 0}));

  child->set_localRotation(Quaternion::Euler(0, 0, 90));
  const auto turned = child->GetWorldCorners();
  // A quarter turn counter-clockwise about the pivot (world (110, 50)).
  EXPECT_EQ(turned[0], (Vector3{130, 40, 0}));
  // The indices stay with the rectangle's own corners, so the upper right one is now on the left.
  // Its offset (5, 10) turns to (-10, 5), doubles to (-20, 10) and is added to (110, 50).
  EXPECT_EQ(turned[2], (Vector3{90, 60, 0}));

  // Local corners are relative to the pivot, so neither the turn nor the parent's scale shows in
  // them.
  const auto local = child->GetLocalCorners();
  EXPECT_EQ(local[0], (Vector3{-5, -10, 0}));
  EXPECT_EQ(local[2], (Vector3{5, 10, 0}));
}

TEST_F(RectTransformTest, InsetFromEachParentEdge) {
  struct Case {
    RectTransform::Edge edge;
    Rect expected;  // in the parent, whose rect is (-200, -100, 400, 200)
  };
  const Case cases[] = {
      {RectTransform::Edge::Left, {-190, -5, 50, 10}},
      {RectTransform::Edge::Right, {140, -5, 50, 10}},
      {RectTransform::Edge::Bottom, {-5, -90, 10, 50}},
      {RectTransform::Edge::Top, {-5, 40, 10, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    RectTransform* rt = NewRect("Edge", parent_);
    rt->set_sizeDelta({10, 10});
    // Only the axis of the given edge changes; the other keeps its size of 10, centred at -5 to 5.
    // The inset is measured inwards: Left starts at -200 + 10 = -190, while Right starts at 200 -
    // 10 - 50 = 140.
    rt->SetInsetAndSizeFromParentEdge(c.edge, 10, 50);
    ExpectRect(InParent(rt), c.expected);
  }

  RectTransform* stretched = NewRect("Stretched", parent_);
  stretched->set_anchorMin({0, 0});
  stretched->set_anchorMax({1, 1});
  stretched->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(stretched->rect().width, 300);
  // To be 300 wide across a 400 wide parent the delta must be 300 - 400 = -100. The vertical 100
  // is the initial value, which a horizontal call leaves alone.
  EXPECT_EQ(stretched->sizeDelta(), (Vector2{-100, 100}));
  parent_->set_sizeDelta({500, 200});
  EXPECT_FLOAT_EQ(stretched->rect().width, 400);  // the size delta stays, the anchors stretch
}

}  // namespace
