// Scroll views: normalised position, value-changed reports, dragging with clamped and elastic edges,
// inertia, the wheel, and masking of content outside the view.
#include "platform/engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

// A 200 x 100 view at (100, 100) on the screen, over content 800 wide and as high as the view, whose
// left edge starts at the view's.
class ScrollRectTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MakeEventSystem();
    GameObject* canvas = MakeCanvas("Canvas");
    view_ = MakeRect("View", canvas, {100, 100, 200, 100});
    view_->AddComponent<engine::RectMask2D>();
    content_go_ = MakeRect("Content", view_, {0, 0, 800, 100});
    content_ = static_cast<RectTransform*>(content_go_->transform());
    scroll_ = view_->AddComponent<ScrollRect>();
    scroll_->set_content(content_);
    scroll_->set_viewport(static_cast<RectTransform*>(view_->transform()));
    scroll_->vertical = false;
    scroll_->movementType = ScrollRect::MovementType::Clamped;
    scroll_->inertia = false;
    scroll_->onValueChanged().Subscribe([this](Vector2 p) { reports_.push_back(p); });
  }

  float ContentX() const { return content_->anchoredPosition().x; }

  // A touch dragged from `from` through `path`, one move per frame; lifted unless `hold`.
  void Drag(Vector2 from, const std::vector<Vector2>& path, bool hold = false) {
    Input::BeginTouch(0, from);
    Step();
    for (Vector2 p : path) {
      Input::MoveTouch(0, p);
      Step();
    }
    if (hold) return;
    Input::EndTouch(0);
    Step();
  }

  GameObject* view_ = nullptr;
  GameObject* content_go_ = nullptr;
  RectTransform* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  std::vector<Vector2> reports_;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTheHiddenLength) {
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0);
  scroll_->set_horizontalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(ContentX(), -300);
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.5f);
  scroll_->set_normalizedPosition({1, 0});
  EXPECT_FLOAT_EQ(ContentX(), -600);
  // Content no larger than the view along an axis reads 0 there.
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0);

  // Content under the view at a scale: the position still counts in the view's units.
  content_->set_localScale({0.5f, 1, 1});
  scroll_->set_horizontalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.5f);
  EXPECT_NEAR(content_->anchoredPosition().x, -100, 1e-3f);  // (400 - 200) / 2
}

TEST_F(ScrollRectTest, ValueChangedReportsMovesAfterLateUpdateWhileEnabled) {
  Step();
  ASSERT_EQ(reports_.size(), 1u);  // the first LateUpdate reports where it starts
  EXPECT_EQ(reports_[0], (Vector2{0, 0}));
  Step();
  EXPECT_EQ(reports_.size(), 1u);

  scroll_->set_horizontalNormalizedPosition(0.25f);
  EXPECT_EQ(reports_.size(), 1u);  // not at once
  Step();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_FLOAT_EQ(reports_[1].x, 0.25f);

  scroll_->set_enabled(false);
  scroll_->set_horizontalNormalizedPosition(0.75f);
  StepFrames(3);
  EXPECT_EQ(reports_.size(), 2u);
  scroll_->set_enabled(true);
  Step();
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_FLOAT_EQ(reports_[2].x, 0.75f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndClampsAtTheEdges) {
  // The drag starts where the threshold is passed; from there the content follows the finger.
  Drag({250, 150}, {{240, 150}, {140, 150}});
  EXPECT_FLOAT_EQ(ContentX(), -100);
  Drag({250, 150}, {{260, 150}, {400, 150}});
  EXPECT_FLOAT_EQ(ContentX(), 0);  // clamped at the left edge
  Drag({290, 150}, {{280, 150}, {-1000, 150}});
  EXPECT_FLOAT_EQ(ContentX(), -600);  // and at the right

  // A disabled scroll view takes no drags.
  scroll_->set_enabled(false);
  Drag({250, 150}, {{260, 150}, {400, 150}});
  EXPECT_FLOAT_EQ(ContentX(), -600);
}

TEST_F(ScrollRectTest, ElasticEdgesGiveWayAndSpringBack) {
  scroll_->movementType = ScrollRect::MovementType::Elastic;
  Drag({150, 150}, {{160, 150}, {260, 150}}, true);
  // 100 past the edge of a 200 wide view goes (1 - 1 / (100 * 0.55 / 200 + 1)) * 200.
  EXPECT_NEAR(ContentX(), 43.137f, 1e-2f);
  Input::EndTouch(0);
  StepFrames(120);
  EXPECT_NEAR(ContentX(), 0, 0.5f);
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAfterRelease) {
  scroll_->inertia = true;
  Drag({250, 150}, {{240, 150}, {200, 150}}, true);
  EXPECT_FLOAT_EQ(ContentX(), -40);
  EXPECT_LT(scroll_->velocity().x, 0);
  Input::EndTouch(0);
  StepFrames(5);
  EXPECT_LT(ContentX(), -40);
  StepFrames(600);
  EXPECT_EQ(scroll_->velocity(), Vector2::zero());
  EXPECT_GE(ContentX(), -600);
}

TEST_F(ScrollRectTest, WheelScrollsAlongTheOnlyAxis) {
  scroll_->scrollSensitivity = 10;
  Input::MoveMouse({200, 150});
  Input::ScrollMouse({0, -2});  // towards the user: further along the content
  Step();
  EXPECT_FLOAT_EQ(ContentX(), -20);
  Input::ScrollMouse({3, 0});  // tilted right: further still
  Step();
  EXPECT_FLOAT_EQ(ContentX(), -50);
  Input::ScrollMouse({0, 10});  // back, and clamped at the start
  Step();
  EXPECT_FLOAT_EQ(ContentX(), 0);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewCannotBeHit) {
  GameObject* item = MakeRect("Item", content_go_, {500, 0, 100, 100});
  Record(item);
  Input::BeginTouch(0, {650, 150});  // where the item is, outside the view
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_TRUE(log_.empty());
  scroll_->set_horizontalNormalizedPosition(0.75f);  // the item is now in the view at 150..250
  Input::BeginTouch(0, {200, 150});
  Step();
  EXPECT_EQ(log_.front(), "Item:Enter");
}

}  // namespace
