#pragma once
// The event system: owner of the selected object and of UI raycasting, and the driver of the input
// module on its object.
//
// In the frame's input step (after input is latched and canvases are laid out) the current event
// system runs its input module, which turns the frame's touches, mouse and keys into UI events (see
// standalone_input_module.h). `current` is the first enabled event system; others stay idle. Main thread
// only.
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/raycast_result.h"

namespace engine {

class BaseInputModule;

class EventSystem : public MonoBehaviour {
 public:
  EventSystem() = default;
  std::string_view TypeName() const override { return "EventSystem"; }

  // The first enabled event system, or null. Setting one moves it to the front.
  static EventSystem* current();
  static void set_current(EventSystem* system);

  // Screen pixels a press must move before it becomes a drag.
  int pixelDragThreshold = 10;
  // Whether the confirm and cancel keys reach the selected object.
  bool sendNavigationEvents = true;
  // Selected when the input module starts, unless something already is.
  GameObject* firstSelectedGameObject() const { return first_selected_.get(); }
  void set_firstSelectedGameObject(GameObject* go) { first_selected_ = go; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // True while a selection change is delivering its deselect and select events.
  bool alreadySelecting() const { return selecting_; }
  // Sends deselect to the old selection and select to the new one (null clears the selection). Refused,
  // with an error line, from inside another selection change.
  void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);

  // The enabled input module on this object that runs, or null.
  BaseInputModule* currentInputModule() const;
  // Every hit under `eventData.position` from every enabled raycaster, front first: by drawing order,
  // then distance, then each raycaster's own order.
  void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const;
  // Whether the pointer (a finger id, or a mouse id of PointerEventData) is over a UI object.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeftId) const;
  bool isFocused() const;

  // One input step: picks the module and lets it process the frame. The frame calls it on `current`.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<EventSystem>& f);

 private:
  Ref<GameObject> first_selected_;
  Ref<GameObject> selected_;
  Ref<BaseInputModule> active_module_;
  bool selecting_ = false;
};

}  // namespace engine
