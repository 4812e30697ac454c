#pragma once
// What a UI event carries: `BaseEventData` for every event, `PointerEventData` for pointer events. An
// input module keeps one pointer record per pointer across frames and passes it to each handler.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/raycast_result.h"

namespace engine {

class BaseInputModule;
class Camera;
class EventSystem;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem);
  virtual ~BaseEventData() = default;

  // A handler that consumed the event marks it used; later stages may then skip it.
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

  EventSystem* eventSystem() const;
  // The event system's current input module; null without one.
  BaseInputModule* currentInputModule() const;
  // The event system's selected object.
  GameObject* selectedObject() const;
  void set_selectedObject(GameObject* go);

 private:
  Ref<EventSystem> event_system_;
  bool used_ = false;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  // The touch's finger id, or kMouseLeftId / kMouseRightId / kMouseMiddleId.
  int pointerId = 0;
  InputButton button = InputButton::Left;
  // Screen pixels; delta is the movement since the last frame.
  Vector2 position{};
  Vector2 delta{};
  Vector2 pressPosition{};
  Vector2 scrollDelta{};

  // The deepest object the pointer is over (the first raycast hit), and every object it was entered on.
  Ref<GameObject> pointerEnter;
  std::vector<Ref<GameObject>> hovered;
  // The object that took the press (the down handler, else the click handler), the raw hit under the
  // press, the press before this one, and the object being dragged.
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  // A release now would still click (no drag took the press away).
  bool eligibleForClick = false;
  // Presses on the same object in quick succession; the time of the last press (unscaled seconds).
  int clickCount = 0;
  float clickTime = 0.0f;
  bool useDragThreshold = true;
  bool dragging = false;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
  // The cameras of the raycasts under the pointer now and at the press (null for overlay canvases).
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;

  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;
};

}  // namespace engine
