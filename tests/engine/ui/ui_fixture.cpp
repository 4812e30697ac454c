/*
 * Builds the scene pieces for UI tests, with a new GameObject for each canvas, rectangle or event
 * system asked for. A rectangle takes its place from the parent it is given, so parents are made
 * first. Recorders are added to finished objects and append to the fixture's one log, which gives
 * a single order of events across objects.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/standalone_input_module.h"

namespace ui_testing {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

GameObject* UiTest::MakeCanvas(const std::string& name, int sorting_order, engine::Camera* camera) {
  GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->set_sortingOrder(sorting_order);
  if (camera) {
    canvas->set_worldCamera(camera);
    canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
  }
  go->AddComponent<engine::GraphicRaycaster>();
  return go;
}

GameObject* UiTest::MakeRect(const std::string& name, GameObject* parent, engine::Rect area, bool graphic) {
  GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
  auto* rt = static_cast<RectTransform*>(go->transform());
  if (parent) rt->SetParent(parent->transform(), false);
  // Both anchors and the pivot sit at zero, so size and position count from the parent's
  // lower-left corner: an area at (10, 20) sized 100 by 50 spans x 10 to 110.
  rt->set_anchorMin(Vector2::zero());
  rt->set_anchorMax(Vector2::zero());
  rt->set_pivot(Vector2::zero());
  rt->set_sizeDelta(area.size());
  rt->set_anchoredPosition(area.position());
  if (graphic) go->AddComponent<engine::Image>();
  return go;
}

engine::EventSystem* UiTest::MakeEventSystem() {
  GameObject* go = GameObject::Create("EventSystem");
  auto* es = go->AddComponent<engine::EventSystem>();
  go->AddComponent<engine::StandaloneInputModule>();
  return es;
}

Recorder* UiTest::Record(GameObject* go) {
  auto* r = go->AddComponent<Recorder>();
  r->log = &log_;
  return r;
}

}  // namespace ui_testing
