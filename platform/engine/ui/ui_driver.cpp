/*
 * Answers where an element is on screen and what a press there reaches, and replays scripted
 * touches. The queries build on one another: the canvas's camera gives the screen rectangle, its
 * centre gives the point, and a raycast there decides whether the element can be tapped. Tap, Drag
 * and Wait only append to one queue; Tick takes from its front and calls `Input`, so scripts play
 * in the order they were queued.
 */
#include "platform/engine/ui/ui_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/raycast_result.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {

Camera* UiDriver::CameraOf(const GameObject* object) {
  if (object == nullptr) return nullptr;
  const Canvas* canvas = object->GetComponentInParent<Canvas>();
  if (canvas == nullptr) return nullptr;
  const Canvas* root = canvas->rootCanvas();
  if (root == nullptr) root = canvas;
  return root->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera();
}

// Projects two opposite corners and rebuilds the rectangle from their minimum and distance, so a
// mirrored element still gets a positive size: corners at x 300 and 100 give x 100, width 200.
Rect UiDriver::ScreenRectOf(const GameObject* object) {
  const auto* rect = object ? dynamic_cast<const RectTransform*>(object->transform()) : nullptr;
  if (rect == nullptr) return Rect{};
  const Camera* cam = CameraOf(object);
  const auto corners = rect->GetWorldCorners();
  const Vector2 lowerLeft = RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  const Vector2 upperRight = RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
  return {std::min(lowerLeft.x, upperRight.x), std::min(lowerLeft.y, upperRight.y),
          std::abs(upperRight.x - lowerLeft.x), std::abs(upperRight.y - lowerLeft.y)};
}

Vector2 UiDriver::CentreOf(const GameObject* object) {
  return ScreenRectOf(object).center();
}

GameObject* UiDriver::HitAt(Vector2 point) {
  EventSystem* system = EventSystem::current();
  if (system == nullptr) return nullptr;
  PointerEventData data(system);
  data.position = point;
  std::vector<RaycastResult> hits;
  system->RaycastAll(data, hits);
  for (const RaycastResult& hit : hits)
    if (GameObject* object = hit.gameObject.get()) return object;
  return nullptr;
}

bool UiDriver::IsTappable(const GameObject* object) {
  if (object == nullptr || !object->activeInHierarchy()) return false;
  const Vector2 centre = CentreOf(object);
  // The far edges are exclusive: on a screen 1920 wide, x 1919.5 passes and 1920 does not.
  if (centre.x < 0 || centre.y < 0 || centre.x >= Screen::width() || centre.y >= Screen::height())
    return false;
  const GameObject* hit = HitAt(centre);
  // The raycast often returns a child, such as a label on a button, so the walk goes up from the
  // hit until it meets `object`.
  for (const Transform* t = hit ? hit->transform() : nullptr; t != nullptr; t = t->parent())
    if (t->gameObject() == object) return true;
  return false;
}

void UiDriver::Tap(Vector2 point, int fingerId) {
  steps_.push_back({Kind::Begin, fingerId, point});
  steps_.push_back({Kind::End, fingerId, point});
}

void UiDriver::Drag(Vector2 from, Vector2 to, int steps, int fingerId, double holdSeconds) {
  steps = std::max(steps, 1);
  steps_.push_back({Kind::Begin, fingerId, from});
  // Starts at 1 because Begin already sits at `from`, and ends with f = 1 at `to`: 4 steps from x
  // 0 to 100 give 25, 50, 75, 100.
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    steps_.push_back({Kind::Move, fingerId, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
  }
  if (holdSeconds > 0) steps_.push_back({Kind::Rest, fingerId, to, holdSeconds});
  steps_.push_back({Kind::End, fingerId, to});
}

void UiDriver::Wait(int frames) {
  for (int i = 0; i < frames; ++i) steps_.push_back({Kind::Nothing, 0, {}});
}

void UiDriver::Tick() {
  if (steps_.empty()) return;
  if (steps_.front().kind == Kind::Rest) {
    // A rest spans frames until its game time has passed; nothing is injected meanwhile.
    const double now = Time::timeAsDouble();
    // The end time is fixed on the first Tick that sees the rest, not when it was queued. A 0.5 s
    // rest first seen at 10.0 ends at 10.5.
    if (restUntil_ < 0) restUntil_ = now + steps_.front().seconds;
    if (now < restUntil_) return;
    // Back to negative, so the next rest sets its own end. The step after this one is played in
    // the same Tick.
    restUntil_ = -1;
    steps_.pop_front();
    if (steps_.empty()) return;
  }
  // Copied, since pop_front destroys the element.
  const Step step = steps_.front();
  steps_.pop_front();
  switch (step.kind) {
    case Kind::Begin:
      Input::BeginTouch(step.finger, step.at);
      break;
    case Kind::Move:
      Input::MoveTouch(step.finger, step.at);
      break;
    case Kind::End:
      Input::EndTouch(step.finger);
      break;
    case Kind::Nothing:
    case Kind::Rest:
      break;
  }
}

}  // namespace engine
