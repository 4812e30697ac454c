// Canvases and scalers: the root canvas's rectangle against the screen and the camera, scale factors
// across screen shapes, and the drawing order of graphics.
#include "platform/engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform_utility.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Camera;
using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

// The cast is unchecked, so the object must have been made with a RectTransform. A plain Transform
// here would be undefined behaviour.
RectTransform* RectOf(GameObject* go) {
  return static_cast<RectTransform*>(go->transform());
}

void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-2f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

using CanvasTest = ui_testing::UiTest;

TEST_F(CanvasTest, OverlayCanvasCoversTheScreenInPixels) {
  GameObject* go = MakeCanvas("Canvas");
  auto* canvas = go->GetComponent<Canvas>();
  EXPECT_TRUE(canvas->isRootCanvas());
  EXPECT_EQ(RectOf(go)->rect().size(), (Vector2{1000, 500}));
  // Corners run from the lower left by way of the upper left: index 0 is the lower left one and
  // index 2 the upper right one.
  const auto corners = RectOf(go)->GetWorldCorners();
  EXPECT_EQ(corners[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(corners[2], (Vector3{1000, 500, 0}));

  // The scale factor divides the rectangle's size, 1000 / 2 = 500, while the world corners still
  // span the screen's pixels.
  canvas->set_scaleFactor(2);
  EXPECT_EQ(RectOf(go)->rect().size(), (Vector2{500, 250}));
  EXPECT_EQ(RectOf(go)->GetWorldCorners()[2], (Vector3{1000, 500, 0}));

  // A new screen size is taken up in the next frame.
  Screen::SetResolution(800, 600);
  Step();
  // The factor of 2 set above is still in force: 800 / 2 = 400 and 600 / 2 = 300.
  EXPECT_EQ(RectOf(go)->rect().size(), (Vector2{400, 300}));
}

TEST_F(CanvasTest, ScalerFactorsAcrossScreenShapes) {
  struct Case {
    const char* name;
    int width, height;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float factor;
  };
  using M = CanvasScaler::ScreenMatchMode;
  // At 2400 x 1080 the width ratio is 2400 / 2494, about 0.962, and the height ratio 1080 / 1536,
  // about 0.703. Match 0 takes the first, match 1 the second, and 0.5 the root of their product,
  // about 0.823. Expand takes the smaller ratio and Shrink the larger.
  const Case cases[] = {
      {"reference screen", 2494, 1536, M::MatchWidthOrHeight, 0.5f, 1.0f},
      {"half size, by width", 1247, 768, M::MatchWidthOrHeight, 0, 0.5f},
      {"wide, by width", 2400, 1080, M::MatchWidthOrHeight, 0, 2400.0f / 2494},
      {"wide, by height", 2400, 1080, M::MatchWidthOrHeight, 1, 1080.0f / 1536},
      {"wide, halfway (geometric mean)", 2400, 1080, M::MatchWidthOrHeight, 0.5f,
       std::sqrt(2400.0f / 2494 * 1080.0f / 1536)},
      {"narrow, by height", 2048, 1536, M::MatchWidthOrHeight, 1, 1.0f},
      {"wide, expand", 2400, 1080, M::Expand, 0, 1080.0f / 1536},
      {"wide, shrink", 2400, 1080, M::Shrink, 0, 2400.0f / 2494},
  };
  GameObject* go = MakeCanvas("Canvas");
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->set_referenceResolution({2494, 1536});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No frame runs between these changes and the checks, so the factor must be right as soon as
    // it is read. That holds even when mode and match repeat the previous case's values, as they
    // do from the second case to the third.
    Screen::SetResolution(c.width, c.height);
    scaler->set_screenMatchMode(c.mode);
    scaler->set_matchWidthOrHeight(c.match);
    EXPECT_NEAR(go->GetComponent<Canvas>()->scaleFactor(), c.factor, 1e-4f);
    // Canvas units are pixels divided by the factor. For the wide screen matched by width that
    // gives 2400 / 0.962 = 2494 across and 1080 / 0.962, about 1122, up.
    ExpectNear(RectOf(go)->rect().size(), Vector2{c.width / c.factor, c.height / c.factor});
  }
  // Matching the width keeps the reference width on any screen; matching the height the height.
  Screen::SetResolution(2400, 1080);
  scaler->set_screenMatchMode(M::MatchWidthOrHeight);
  scaler->set_matchWidthOrHeight(0);
  EXPECT_NEAR(RectOf(go)->rect().width, 2494, 1e-2f);
  Screen::SetResolution(2048, 1536);
  scaler->set_matchWidthOrHeight(1);
  EXPECT_NEAR(RectOf(go)->rect().height, 1536, 1e-2f);

  scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
  // In this mode the factor is the given number, whatever the screen and the reference resolution
  // are.
  scaler->set_scaleFactor(2);
  EXPECT_FLOAT_EQ(go->GetComponent<Canvas>()->scaleFactor(), 2);
  // Disabling the scaler puts the canvas back to a factor of 1 instead of leaving the last one in
  // place.
  scaler->set_enabled(false);
  EXPECT_FLOAT_EQ(go->GetComponent<Canvas>()->scaleFactor(), 1);
}

TEST_F(CanvasTest, ScalerFollowsTheScreenEveryFrame) {
  GameObject* go = MakeCanvas("Canvas");
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // The reference has the screen's 2:1 shape, so both ratios are 1000 / 500 = 500 / 250 = 2 and
  // the match setting makes no difference.
  scaler->set_referenceResolution({500, 250});
  EXPECT_FLOAT_EQ(go->GetComponent<Canvas>()->scaleFactor(), 2);
  Screen::SetResolution(250, 125);
  // Only the screen has changed and no setter of the scaler is called, so the new factor, 250 /
  // 500 = 0.5, comes from the frame update.
  Step();
  EXPECT_FLOAT_EQ(go->GetComponent<Canvas>()->scaleFactor(), 0.5f);
  EXPECT_EQ(RectOf(go)->rect().size(), (Vector2{500, 250}));
}

TEST_F(CanvasTest, CameraCanvasFillsTheCameraViewAndFollowsIt) {
  GameObject* cam_go = GameObject::Create("UICamera");
  cam_go->transform()->set_position({3, 4, -50});
  auto* cam = cam_go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  GameObject* go = MakeCanvas("Canvas", 0, cam);
  // The camera's viewport is 1000 x 500 pixels, and dividing by 0.5 gives 2000 x 1000 canvas
  // units. The world size of the canvas comes from the camera's view, which is 20 x 10 units at
  // this orthographic size.
  go->GetComponent<Canvas>()->set_scaleFactor(0.5f);

  EXPECT_EQ(RectOf(go)->rect().size(), (Vector2{2000, 1000}));
  // Pixels expected for the corners, in their order: lower left, upper left, upper right, lower
  // right.
  const Vector2 expected[4] = {{0, 0}, {0, 500}, {1000, 500}, {1000, 0}};
  auto corners = RectOf(go)->GetWorldCorners();
  for (int i = 0; i < 4; ++i) ExpectNear(Vector2(cam->WorldToScreenPoint(corners[i])), expected[i]);
  EXPECT_NEAR(cam->WorldToScreenPoint(corners[0]).z, 100, 1e-3f);  // plane distance

  // Position and viewport both change, and the frame below lets the canvas catch up. The left half
  // of the screen is 500 x 500 pixels, so at a factor of 0.5 the canvas becomes 1000 x 1000 units.
  cam_go->transform()->set_position({-7, 0, 20});
  cam->rect = Rect{0, 0, 0.5f, 1};
  Step();
  EXPECT_EQ(RectOf(go)->rect().size(), (Vector2{1000, 1000}));
  corners = RectOf(go)->GetWorldCorners();
  ExpectNear(Vector2(cam->WorldToScreenPoint(corners[0])), {0, 0});
  // The viewport ends at half the screen's width, so the upper right corner is at x 500 and not
  // 1000.
  ExpectNear(Vector2(cam->WorldToScreenPoint(corners[2])), {500, 500});
}

TEST_F(CanvasTest, NestedCanvasTakesTheRootsScaleAndSortsItsOwnWayWhenItOverrides) {
  GameObject* root = MakeCanvas("Root");
  root->GetComponent<Canvas>()->set_scaleFactor(2);
  auto* back = MakeRect("Back", root, {0, 0, 10, 10})->GetComponent<Image>();
  GameObject* nested_go = MakeRect("Nested", root, {0, 0, 100, 100});
  auto* nested = nested_go->AddComponent<Canvas>();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root->GetComponent<Canvas>());
  // The nested canvas was given no factor of its own; the 2 comes from the root.
  EXPECT_FLOAT_EQ(nested->scaleFactor(), 2);

  // Drawing order: root graphics in hierarchy order, the nested canvas inline until it overrides.
  auto* in_nested = MakeRect("InNested", nested_go, {0, 0, 10, 10})->GetComponent<Image>();
  // Front is a sibling after Nested, so while the nested canvas sorts inline, everything inside it
  // stays below Front.
  auto* front = MakeRect("Front", root, {0, 0, 10, 10})->GetComponent<Image>();
  auto* nested_image = nested_go->GetComponent<Image>();
  EXPECT_LT(back->depth(), nested_image->depth());
  EXPECT_LT(nested_image->depth(), in_nested->depth());
  EXPECT_LT(in_nested->depth(), front->depth());
  EXPECT_EQ(in_nested->canvas(), nested);

  // With its own sorting the whole nested canvas moves as a block against the root's graphics:
  // order 1 lifts it over Front, and -1 puts it under Back, whatever the hierarchy says.
  nested->set_overrideSorting(true);
  nested->set_sortingOrder(1);
  EXPECT_GT(in_nested->depth(), front->depth());
  nested->set_sortingOrder(-1);
  EXPECT_LT(in_nested->depth(), back->depth());

  // An overlay canvas draws over a camera canvas whatever their orders.
  GameObject* cam_go = GameObject::Create("Cam");
  auto* cam = cam_go->AddComponent<Camera>();
  // Its order of 1000 is far above the root's, so a comparison by order alone would put Behind on
  // top.
  GameObject* camera_canvas = MakeCanvas("CameraCanvas", 1000, cam);
  auto* behind = MakeRect("Behind", camera_canvas, {0, 0, 10, 10})->GetComponent<Image>();
  EXPECT_LT(behind->depth(), back->depth());

  nested_go->SetActive(false);
  // A graphic in an inactive hierarchy has no place in the drawing order, which depth reports as
  // -1.
  EXPECT_EQ(in_nested->depth(), -1);
}

TEST_F(CanvasTest, ScreenPointsInRectanglesOfOverlayAndCameraCanvases) {
  using engine::RectTransformUtility;
  GameObject* cam_go = GameObject::Create("Cam");
  cam_go->transform()->set_position({0, 0, -10});
  auto* cam = cam_go->AddComponent<Camera>();
  cam->orthographic = true;
  struct Setup {
    const char* name;
    Camera* camera;
  };
  // A null camera means an overlay canvas, both to MakeCanvas and to the utility calls below. The
  // camera canvas fills the whole screen, so one set of pixel numbers fits both setups.
  for (const Setup& s : {Setup{"overlay", nullptr}, Setup{"camera", cam}}) {
    SCOPED_TRACE(s.name);
    GameObject* canvas = MakeCanvas(std::string("Canvas ") + s.name, 0, s.camera);
    canvas->GetComponent<Canvas>()->set_scaleFactor(2);  // 500 x 250 canvas units
    RectTransform* box =
        RectOf(MakeRect("Box", canvas, {100, 50, 100, 50}, false));  // screen 200..400, 100..200
    // The anchored position stays put when the pivot changes, so the box shifts by half its size:
    // 50 x 25 units, or 100 x 50 pixels at a factor of 2. The pivot itself stays at pixel (200,
    // 100).
    box->set_pivot({0.5f, 0.5f});  // the pivot moves the box to screen 100..300, 50..150

    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {200, 100}, s.camera, local));
    ExpectNear(local, {0, 0});
    // Local points are measured from the pivot in canvas units: (300 - 200) / 2 = 50 and (150 -
    // 100) / 2 = 25, which is the box's upper right corner.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {300, 150}, s.camera, local));
    ExpectNear(local, {50, 25});
    // Lower and left edges are inside, upper and right ones not.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {100.5f, 50.5f}, s.camera));
    // Half a pixel past the right edge at 300; the next check is half a pixel past the top edge at
    // 150.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {300.5f, 100}, s.camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {200, 150.5f}, s.camera));
    ExpectNear(RectTransformUtility::WorldToScreenPoint(s.camera, box->position()), {200, 100});
    canvas->SetActive(false);
  }
  // A rectangle behind the camera is not under any screen point.
  GameObject* behind = GameObject::Create("Behind", std::make_unique<RectTransform>());
  // The camera sits at z -10 and looks towards +z, so a plane at -20 lies 10 units behind it. The
  // ray through the pixel does not meet it, and the call reports that by returning false.
  behind->transform()->set_position({0, 0, -20});
  Vector2 local;
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(behind), {500, 250}, cam, local));
}

}  // namespace
