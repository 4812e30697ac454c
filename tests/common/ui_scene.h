#pragma once
// The UI scene that pointer tests stand on, made of plain engine objects: a root canvas with a graphic
// raycaster (overlay unless a camera draws it), the "EventSystem" object with its standalone input
// module, and rectangles placed from their parent's lower-left corner. A fixture derives from UiScene to
// call the builders by name; they keep no state. UiSceneTest puts the usual scene, an overlay canvas and
// an event system on a screen of a fixed size, over any engine fixture. Main thread only; the objects
// belong to the active scene and go with the engine at the end of the test.
//
//   class MyTest : public testing_support::UiSceneTest<testing_support::EngineTest> {
//     void SetUp() override {
//       UiSceneTest::SetUp();
//       MakeRect("target", canvas(), {100, 100, 200, 100});
//     }
//   };
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/standalone_input_module.h"

namespace testing_support {

class UiScene {
 public:
  // A root canvas named `name` with a raycaster, sorted at `sorting_order`; drawn by `camera` in screen
  // space when one is given, an overlay otherwise.
  static engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sorting_order = 0,
                                        engine::Camera* camera = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name, std::make_unique<engine::RectTransform>());
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->set_sortingOrder(sorting_order);
    if (camera) {
      canvas->set_worldCamera(camera);
      canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
    }
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
  }

  // The "EventSystem" object with its standalone input module, which turns injected input into events.
  static engine::EventSystem* MakeEventSystem() {
    engine::GameObject* go = engine::GameObject::Create("EventSystem");
    auto* events = go->AddComponent<engine::EventSystem>();
    go->AddComponent<engine::StandaloneInputModule>();
    return events;
  }

  // A rectangle anchored at its parent's lower-left corner, covering `area` of the parent's rectangle
  // (x, y from the parent's lower-left, in the parent's units). With `graphic` it carries an Image, so
  // that pointers hit it.
  static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, engine::Rect area,
                                      bool graphic = true) {
    engine::GameObject* go = engine::GameObject::Create(name, std::make_unique<engine::RectTransform>());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent->transform(), false);
    rt->set_anchorMin(engine::Vector2::zero());
    rt->set_anchorMax(engine::Vector2::zero());
    rt->set_pivot(engine::Vector2::zero());
    rt->set_sizeDelta(area.size());
    rt->set_anchoredPosition(area.position());
    if (graphic) go->AddComponent<engine::Image>();
    return go;
  }
};

// `Base` (EngineTest or a fixture over it) on a screen of `Width` x `Height` pixels, with an overlay
// canvas "Canvas" (canvas()) and an event system made right after Base's set-up, so that injected input
// reaches what a test puts on the canvas.
template <typename Base, int Width = 1000, int Height = 500>
class UiSceneTest : public Base, protected UiScene {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    Base::Configure(settings);
    settings.screen_width = Width;
    settings.screen_height = Height;
  }
  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    canvas_ = MakeCanvas();
    MakeEventSystem();
  }

  // The overlay canvas; null before SetUp.
  engine::GameObject* canvas() const { return canvas_; }

 private:
  engine::GameObject* canvas_ = nullptr;
};

}  // namespace testing_support
