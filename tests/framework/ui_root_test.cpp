// The persistent UI root: its objects, the canvas scaling across screen shapes, pointer queries,
// screen-to-canvas mapping and its destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/UGUILayer.h"
#include "framework/UIManager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "tests/framework/ui_panel_fixture.h"

namespace ui_framework_testing {
namespace {

using RLFramework::UIManager;

// Checks the UI root that UIManager builds and owns, working on the singleton that the panel
// fixture has already initialised. UIRootTest adds shortcuts to the root and its canvas, and
// Rebuild, which disposes the root, runs a frame and initialises it again for another screen size.
// CanvasMatchTest runs that rebuild once per ScreenCase and reads the scaler and the canvas size
// back. The other tests look at the root as the fixture left it, for a screen of 2494 x 1536.
// Dispose has to come before a new Init, with a Step between them, because the old objects go away
// only when a frame runs.
std::string ChildNames(const engine::Transform* t) {
  std::string out;
  for (const engine::Transform* c : t->children()) out += (out.empty() ? "" : ",") + c->gameObject()->name();
  return out;
}

class UIRootTest : public UIPanelTest {
 protected:
  engine::GameObject* RootObject() { return Root().RootObject(); }
  // The cast is unchecked and the canvas pointer is used directly, so call this only while a root
  // exists, not after Dispose.
  engine::RectTransform* CanvasRect() {
    return static_cast<engine::RectTransform*>(UIManager::Instance().GetMainCanvas()->transform());
  }
  // Builds the root again for a screen of `w` x `h` pixels, with the layout's ratio of that screen.
  void Rebuild(int w, int h) {
    UIManager::Instance().Dispose();
    // Dispose only schedules the destruction of the old objects. This frame carries it out, so the
    // old and the new root do not exist side by side.
    Step();
    engine::Screen::SetResolution(w, h);
    // Both sides are cast before the division: 2532 / 1170 gives about 2.16, where integer
    // division would give 2 and pick the wrong side to match.
    layout_.screenRatio = static_cast<float>(w) / static_cast<float>(h);
    UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
    Step();
  }
};

TEST_F(UIRootTest, BuildsItsObjectsInOrderOnTheUILayer) {
  engine::GameObject* root = RootObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "LobbyUIRoot");
  EXPECT_EQ(root->scene(), &engine::SceneManager::persistentScene());
  // The names are joined in sibling order, so a change of order fails here just as a missing
  // object does.
  EXPECT_EQ(ChildNames(root->transform()), "LobbyBrushCamera,LobbyUICamera,EventSystem,RootCanvas");
  EXPECT_EQ(root->layer(), 5);

  auto* brush = root->transform()->Find("LobbyBrushCamera")->gameObject()->GetComponent<engine::Camera>();
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->clearFlags, engine::CameraClearFlags::SolidColor);
  EXPECT_EQ(brush->backgroundColor, engine::Color::white());
  // A mask of 0 selects no layer, which leaves this camera the white clear and nothing else. Its
  // depth of -1000 lies well below the UI camera's 1.
  EXPECT_EQ(brush->cullingMask, 0);
  EXPECT_EQ(brush->depth, -1000.0f);
  EXPECT_TRUE(brush->orthographic);

  engine::Camera* ui = UIManager::Instance().UICamera();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->gameObject()->name(), "LobbyUICamera");
  EXPECT_EQ(ui->gameObject()->layer(), 5);
  EXPECT_EQ(ui->clearFlags, engine::CameraClearFlags::Nothing);
  // 32 is 1 << 5, the mask of layer 5 alone. An object of the root left on another layer would be
  // outside this camera's view, hence the layer checks throughout this test.
  EXPECT_EQ(ui->cullingMask, 32);
  EXPECT_EQ(ui->depth, 1.0f);
  EXPECT_EQ(ui->orthographicSize, 5.0f);
  EXPECT_NE(ui->GetComponent<engine::AudioListener>(), nullptr);

  auto* events = root->transform()->Find("EventSystem")->gameObject();
  EXPECT_NE(events->GetComponent<engine::EventSystem>(), nullptr);
  EXPECT_NE(events->GetComponent<engine::StandaloneInputModule>(), nullptr);

  engine::Canvas* canvas = UIManager::Instance().GetMainCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->gameObject()->layer(), 5);
  EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->worldCamera(), ui);
  EXPECT_NE(canvas->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(ChildNames(canvas->transform()), "BaseLayer,MediumLayer,TopLayer");

  int n = 0;
  for (engine::Transform* layer : canvas->transform()->children()) {
    auto* layerCanvas = layer->gameObject()->GetComponent<engine::Canvas>();
    ASSERT_NE(layerCanvas, nullptr);
    EXPECT_TRUE(layerCanvas->overrideSorting());
    // Goes up in sibling order: 0 for BaseLayer, 100 for MediumLayer, 200 for TopLayer.
    EXPECT_EQ(layerCanvas->sortingOrder(), 100 * n++);
    EXPECT_EQ(layer->gameObject()->layer(), 5);
    EXPECT_NE(layer->gameObject()->GetComponent<engine::GraphicRaycaster>(), nullptr);
    // Each layer fills the canvas.
    EXPECT_EQ(static_cast<engine::RectTransform*>(layer)->rect().size(), CanvasRect()->rect().size());
  }
}

struct ScreenCase {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters and
  // digits, as GoogleTest demands.
  const char* name;
  int width;
  int height;
  float match;        // 0 width, 1 height
  float canvasWidth;  // what the screen shows, in canvas units
  float canvasHeight;
};

// WithParamInterface rather than TestWithParam, since the fixture already derives from
// testing::Test and a second copy of that base would be ambiguous.
class CanvasMatchTest : public UIRootTest, public ::testing::WithParamInterface<ScreenCase> {};

// The design ratio is 2494 / 1536, about 1.624. WidePhone is wider (about 2.164), so width
// decides: the scale is 2532 / 2494, about 1.015, and 1170 pixels show 1152.4 units. Tablet is
// narrower (1.333), so height decides: the scale is 1 and 2048 units show. An equal ratio counts
// as matching the height; HalfDesign scales by 0.5 and shows the full design size.
TEST_P(CanvasMatchTest, WiderScreensMatchTheWidthOthersTheHeight) {
  const ScreenCase& c = GetParam();
  Rebuild(c.width, c.height);
  auto* scaler = UIManager::Instance().GetMainCanvas()->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution(), (engine::Vector2{2494, 1536}));
  EXPECT_EQ(scaler->matchWidthOrHeight(), c.match);
  const engine::Vector2 size = CanvasRect()->rect().size();
  EXPECT_NEAR(size.x, c.canvasWidth, 0.5f);
  EXPECT_NEAR(size.y, c.canvasHeight, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasMatchTest,
                         ::testing::Values(ScreenCase{"WidePhone", 2532, 1170, 0.0f, 2494, 1152.4f},
                                           ScreenCase{"Tablet", 2048, 1536, 1.0f, 2048, 1536},
                                           ScreenCase{"DesignShape", 2494, 1536, 1.0f, 2494, 1536},
                                           ScreenCase{"HalfDesign", 1247, 768, 1.0f, 2494, 1536}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(UIRootTest, PointerQueriesHitTheGraphicsOfTheLayers) {
  // An image over the left half of the base layer.
  auto* go = engine::GameObject::Create("LeftHalf", std::make_unique<engine::RectTransform>());
  // Layer 5 is the one the UI camera's mask covers.
  go->set_layer(5);
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  rect->SetParent(static_cast<RLFramework::UGUILayer*>(Root().GetLayer(EUILayer::Base))->LayerRoot(), false);
  rect->set_anchorMin({0, 0});
  // Anchors from 0 to 0.5 with a zero size delta make the rectangle exactly the left half: x below
  // 1247 on this screen. The queries at 300 and 2000 fall on either side of that edge.
  rect->set_anchorMax({0.5f, 1});
  rect->set_sizeDelta({0, 0});
  go->AddComponent<engine::Image>();
  Step();

  // Starts with a value that no query returns, so the checks show that a hit overwrites it and a
  // miss empties it.
  std::string first = "stale";
  EXPECT_TRUE(UIManager::IsPointerOverUI({300, 700, 0}, first));
  EXPECT_EQ(first, "LeftHalf");
  EXPECT_FALSE(UIManager::IsPointerOverUI({2000, 700, 0}, first));
  EXPECT_EQ(first, "");
  EXPECT_TRUE(UIManager::IsPointerOverUI({300, 700, 0}));
}

TEST_F(UIRootTest, ScreenPointsMapToTheCanvasCentredOnItsPivot) {
  Step();
  // Half of 2494 x 1536, the screen's centre, which maps to the origin. The far corner is then
  // half the size away, (1247, 768), as one pixel is one canvas unit here.
  const engine::Vector2 centre = UIManager::Screen2UI({1247, 768, 0});
  EXPECT_NEAR(centre.x, 0.0f, 0.01f);
  EXPECT_NEAR(centre.y, 0.0f, 0.01f);
  const engine::Vector2 corner = UIManager::Screen2UI({2494, 1536, 0});
  EXPECT_NEAR(corner.x, 1247.0f, 0.5f);
  EXPECT_NEAR(corner.y, 768.0f, 0.5f);

  UIManager::Instance().Dispose();
  // Without a canvas the same corner gives zero instead of (1247, 768), and the call must not
  // fail.
  EXPECT_EQ(UIManager::Screen2UI({2494, 1536, 0}), (engine::Vector2{0, 0}));
}

TEST_F(UIRootTest, ResetLayerSetsTheWholeTree) {
  auto* a = engine::GameObject::Create("a");
  auto* b = engine::GameObject::Create("b");
  auto* c = engine::GameObject::Create("c");
  // A chain of three, so that setting just the object and its direct children would leave c on its
  // old layer.
  b->transform()->SetParent(a->transform());
  c->transform()->SetParent(b->transform());
  UIManager::ResetLayer(a, 7);
  EXPECT_EQ(a->layer(), 7);
  EXPECT_EQ(b->layer(), 7);
  EXPECT_EQ(c->layer(), 7);
}

TEST_F(UIRootTest, DisposeDestroysTheRootWithItsPanels) {
  // A Ref turns false once its object is destroyed, so it can be tested afterwards where a raw
  // pointer would dangle.
  engine::Ref<engine::GameObject> root(RootObject());
  engine::Ref<PanelA> a(Open<PanelA>());
  UIManager::Instance().Dispose();
  // The manager lets go of the root at once; the objects themselves are checked after the next
  // frame.
  EXPECT_EQ(UIManager::Instance().UIRoot(), nullptr);
  Step();
  EXPECT_FALSE(root);
  EXPECT_FALSE(a);
}

}  // namespace
}  // namespace ui_framework_testing
