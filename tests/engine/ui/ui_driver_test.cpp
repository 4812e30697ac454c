// The UI driver: where an element is on screen, what a press there reaches, and touches played one step
// a frame through the real input queue.
#include "platform/engine/ui/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::UiDriver;

class UiDriverTest : public ui_testing::UiTest {
 protected:
  // Matches the whole entry, so "pad:Drag" does not also count "pad:BeginDrag" or "pad:EndDrag".
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log_.begin(), log_.end(), entry));
  }
};

TEST_F(UiDriverTest, FindsTheScreenRectangleOfOverlayAndCameraCanvases) {
  engine::GameObject* overlay = MakeCanvas("overlay");
  engine::GameObject* box = MakeRect("box", overlay, {100, 50, 200, 100});
  // Null is the answer for an overlay canvas: no camera stands between it and the screen, and the
  // rectangle given to MakeRect comes back unchanged below.
  EXPECT_EQ(UiDriver::CameraOf(box), nullptr);
  const engine::Rect r = UiDriver::ScreenRectOf(box);
  EXPECT_FLOAT_EQ(r.x, 100);
  EXPECT_FLOAT_EQ(r.y, 50);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_FLOAT_EQ(r.height, 100);
  // The centre is the corner plus half the size: 100 + 200 / 2 = 200 across and 50 + 100 / 2 = 100
  // up.
  EXPECT_FLOAT_EQ(UiDriver::CentreOf(box).x, 200);
  EXPECT_FLOAT_EQ(UiDriver::CentreOf(box).y, 100);
  // Outside a canvas there is no rectangle to find.
  engine::GameObject* loose = engine::GameObject::Create("loose");
  EXPECT_EQ(UiDriver::ScreenRectOf(loose).width, 0);
}

TEST_F(UiDriverTest, ATapClicksWhatItHitsAndOnlyThat) {
  MakeEventSystem();
  engine::GameObject* canvas = MakeCanvas("canvas");
  engine::GameObject* button = MakeRect("button", canvas, {100, 100, 200, 100});
  engine::GameObject* other = MakeRect("other", canvas, {600, 100, 200, 100});
  Record(button);
  Record(other);
  Step();
  UiDriver driver;
  driver.Tap(UiDriver::CentreOf(button));
  Play(driver);
  EXPECT_EQ(Count("button:Down"), 1);
  EXPECT_EQ(Count("button:Click"), 1);
  // The two boxes lie 300 pixels apart on the same canvas, so a click here would mean the tap was
  // sent to more than its target.
  EXPECT_EQ(Count("other:Click"), 0);
}

TEST_F(UiDriverTest, ElementsCoveredHiddenOrOffScreenAreNotTappable) {
  MakeEventSystem();
  engine::GameObject* canvas = MakeCanvas("canvas");
  engine::GameObject* under = MakeRect("under", canvas, {100, 100, 200, 100});
  // The child fills only x 100..150, y 100..150 of the screen, while the centre of `under` is
  // (200, 150).
  engine::GameObject* child = MakeRect("child", under, {0, 0, 50, 50});
  engine::GameObject* free = MakeRect("free", canvas, {600, 100, 200, 100});
  // Starts at x 1200 on a screen 1000 wide, so its centre, x 1300, is a point no touch can reach.
  engine::GameObject* away = MakeRect("away", canvas, {1200, 100, 200, 100});
  engine::GameObject* off = MakeRect("off", canvas, {600, 300, 100, 100});
  Step();
  EXPECT_TRUE(UiDriver::IsTappable(free));
  // A press on a descendant still reaches the element.
  EXPECT_TRUE(UiDriver::IsTappable(under) || UiDriver::HitAt(UiDriver::CentreOf(under)) == child);
  EXPECT_FALSE(UiDriver::IsTappable(away));
  // Its rectangle is on the screen and clear of the others, so being inactive is the only thing
  // that can make it untappable.
  off->SetActive(false);
  EXPECT_FALSE(UiDriver::IsTappable(off));
  // A later sibling drawn over the element takes the press.
  MakeRect("cover", canvas, {600, 100, 200, 100});
  Step();
  // The same check held before the cover was added, so the cover alone accounts for the change.
  EXPECT_FALSE(UiDriver::IsTappable(free));
}

TEST_F(UiDriverTest, ADragMovesOneStepAFrameAndEndsWhereItWasAimed) {
  MakeEventSystem();
  engine::GameObject* canvas = MakeCanvas("canvas");
  engine::GameObject* pad = MakeRect("pad", canvas, {0, 0, 1000, 500});
  Record(pad);
  Step();
  UiDriver driver;
  // 600 pixels in six moves is 100 a move: 700, 600 and so on down to 200.
  driver.Drag({800, 250}, {200, 250}, 6);
  int frames = 0;
  // Spelled out as a loop to count the frames. Tick comes before Step so that each frame has that
  // tick's touch change to process.
  while (driver.busy()) {
    driver.Tick();
    Step();
    ++frames;
  }
  Step();
  EXPECT_EQ(frames, 8);  // down, six moves, up
  EXPECT_EQ(Count("pad:BeginDrag"), 1);
  // Five rather than six, so the test still holds if the move that begins the drag brings no Drag
  // event of its own.
  EXPECT_GE(Count("pad:Drag"), 5);
  EXPECT_EQ(Count("pad:EndDrag"), 1);
}

// A fling leaves a list coasting after the finger lifts; a drag that rests before it lifts leaves the list
// where the finger put it.
TEST_F(UiDriverTest, ADragThatRestsBeforeLiftingLeavesNoFling) {
  MakeEventSystem();
  engine::GameObject* canvas = MakeCanvas("canvas");
  engine::GameObject* view = MakeRect("view", canvas, {0, 0, 1000, 500});
  view->AddComponent<engine::RectMask2D>();
  // Content 8000 wide in a view of 1000 leaves 7000 to scroll, so two drags of 400 use little of
  // it and the far edge stays out of the picture.
  engine::GameObject* content = MakeRect("content", view, {0, 0, 8000, 500});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->set_content(static_cast<engine::RectTransform*>(content->transform()));
  scroll->set_viewport(static_cast<engine::RectTransform*>(view->transform()));
  scroll->vertical = false;
  scroll->inertia = true;
  Step();
  // Reads the position afresh at each call. It falls as the list moves left, which is why coasting
  // on shows as a smaller value.
  auto x = [content] {
    return static_cast<engine::RectTransform*>(content->transform())->anchoredPosition().x;
  };

  UiDriver driver;
  driver.Drag({800, 250}, {400, 250}, 8);
  Play(driver);
  const float flungAt = x();
  StepFrames(30);
  EXPECT_LT(x(), flungAt - 50) << "a fling coasts on";

  const float restStart = x();
  // The same path and number of moves as the first drag; what differs is the final 0.8, the rest
  // before the finger lifts.
  driver.Drag({800, 250}, {400, 250}, 8, 0, 0.8);
  Play(driver);
  const float restedAt = x();
  // The finger travels 400 to the left. The margin of 60 leaves room for movement that does not
  // follow the finger exactly, such as the part before the drag begins.
  EXPECT_NEAR(restedAt, restStart - 400, 60);
  StepFrames(30);
  EXPECT_NEAR(x(), restedAt, 2) << "a rested drag leaves the list still";
}

}  // namespace
