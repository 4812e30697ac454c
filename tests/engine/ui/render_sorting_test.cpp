// The order the renderer draws canvases in, and its agreement with what a tap hits.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raycast_result.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Canvas;
using engine::Color;
using engine::GameObject;
using render_testing::kBlack;
using render_testing::kBlue;
using render_testing::kGreen;
using render_testing::kRed;
using render_testing::Near;

using RenderSortingTest = render_testing::RenderTest;

// Overlaps solid rectangles on several canvases, renders them, and reads the drawing order from
// the colour of chosen pixels. The tests go from root canvases to a nested canvas, then to camera
// canvases beneath overlays. The last one sends the same points through the event system and
// requires the first hit to be the graphic whose colour was drawn there.
TEST_F(RenderSortingTest, SortingOrderThenHierarchyDecidesAcrossRootCanvases) {
  GameObject* first = MakeCanvas("First");
  GameObject* second = MakeCanvas("Second");
  MakeImage("Red", first, {0, 0, 60, 60}, Color::red());
  MakeImage("Blue", second, {40, 0, 60, 60}, Color::blue());

  struct Case {
    int first_order;
    int second_order;
    engine::Color32 overlap;
  };
  // Red covers x 0 to 59 and blue 40 to 99, so x = 50 lies in both while 10 and 90 lie in one
  // each. Equal orders let the later canvas win; the negative pairs show that the values are
  // compared with sign, as -1 beats -2 and red is on top.
  const Case cases[] = {{0, 0, kBlue}, {1, 0, kRed}, {0, 1, kBlue}, {-1, -2, kRed}, {-2, -1, kBlue}};
  for (const Case& c : cases) {
    first->GetComponent<Canvas>()->set_sortingOrder(c.first_order);
    second->GetComponent<Canvas>()->set_sortingOrder(c.second_order);
    auto picture = Render();
    EXPECT_TRUE(Near(picture->GetPixel32(50, 30), c.overlap)) << c.first_order << " vs " << c.second_order;
    EXPECT_TRUE(Near(picture->GetPixel32(10, 30), kRed));
    EXPECT_TRUE(Near(picture->GetPixel32(90, 30), kBlue));
  }

  second->GetComponent<Canvas>()->set_enabled(false);
  EXPECT_TRUE(Near(Render()->GetPixel32(90, 30), kBlack)) << "a disabled canvas draws nothing";
}

TEST_F(RenderSortingTest, ANestedCanvasThatOverridesSortingLeavesItsParentsPlace) {
  GameObject* low = MakeCanvas("Low", 0);
  MakeCanvas("High", 1);
  MakeImage("Blue", GameObject::Find("High"), {0, 0, 100, 60}, Color::blue());
  GameObject* popup = MakeRect("Popup", low, {20, 20, 20, 20}, false);
  auto* nested = popup->AddComponent<Canvas>();
  MakeImage("Green", popup, {0, 0, 20, 20}, Color::green());

  // The popup covers 20 to 39 on both axes, beneath High's full-size blue. Until it overrides
  // sorting, its canvas is drawn with Low at order 0, below High at 1; with its own order 5 it
  // passes both.
  EXPECT_TRUE(Near(Render()->GetPixel32(30, 30), kBlue)) << "inline with its root";
  nested->set_overrideSorting(true);
  nested->set_sortingOrder(5);
  EXPECT_TRUE(Near(Render()->GetPixel32(30, 30), kGreen)) << "sorted on its own";
}

TEST_F(RenderSortingTest, CameraCanvasesMapThroughTheirCameraAndDrawUnderOverlays) {
  auto* cam = GameObject::Create("Cam")->AddComponent<engine::Camera>();
  cam->transform()->set_position({0, 0, -10});
  GameObject* world = MakeCanvas("CameraCanvas", 1000, cam);
  MakeImage("Red", world, {10, 10, 30, 30}, Color::red());

  auto picture = Render();
  // The image spans 10 to 39 on both axes. Samples stay two or three pixels from its edges, so
  // rounding in the camera mapping does not decide the result.
  EXPECT_TRUE(Near(picture->GetPixel32(12, 12), kRed));
  EXPECT_TRUE(Near(picture->GetPixel32(37, 37), kRed));
  EXPECT_FALSE(Near(picture->GetPixel32(8, 20), kRed));
  EXPECT_FALSE(Near(picture->GetPixel32(42, 20), kRed));

  // The orders are set against the expected result: 1000 for the camera canvas and -1000 for the
  // overlay, yet the overlay wins at x = 20, where both draw.
  MakeImage("Blue", MakeCanvas("Overlay", -1000), {0, 0, 25, 60}, Color::blue());
  picture = Render();
  EXPECT_TRUE(Near(picture->GetPixel32(20, 20), kBlue));
  EXPECT_TRUE(Near(picture->GetPixel32(30, 20), kRed));
}

TEST_F(RenderSortingTest, TheColourOnTopIsTheGraphicATapHits) {
  engine::EventSystem* events = MakeEventSystem();
  GameObject* back = MakeCanvas("Back", 0);
  GameObject* front = MakeCanvas("Front", 3);
  MakeImage("Red", front, {0, 0, 50, 60}, Color::red());
  MakeImage("Green", back, {30, 0, 70, 60}, Color::green());
  MakeImage("Blue", back, {60, 20, 40, 20}, Color::blue());
  const std::pair<engine::Color32, const char*> by_colour[] = {
      {kRed, "Red"}, {kGreen, "Green"}, {kBlue, "Blue"}};

  auto picture = Render();
  // The points cover each case: x = 10 is red alone, 40 is red over green, 55 is green alone, and
  // 70 and 90 are green at y = 10 but blue at y = 30.
  for (int x : {10, 40, 55, 70, 90})
    for (int y : {10, 30}) {
      engine::PointerEventData data(events);
      // Half a pixel is added to aim at the centre of the pixel that is read below.
      data.position = {x + 0.5f, y + 0.5f};
      std::vector<engine::RaycastResult> hits;
      events->RaycastAll(data, hits);
      ASSERT_FALSE(hits.empty()) << x << "," << y;
      const engine::Color32 seen = picture->GetPixel32(x, y);
      const char* drawn = "?";
      for (const auto& [colour, name] : by_colour)
        if (Near(seen, colour)) drawn = name;
      EXPECT_EQ(hits.front().gameObject->name(), drawn) << x << "," << y;
    }
}

}  // namespace
