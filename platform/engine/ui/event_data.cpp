/*
 * Answers an event's questions from its live sources instead of from stored copies: selection and
 * module come from the event system, cameras from the raycasters that made the hits. Each answer
 * is null once its source is gone.
 */
#include "platform/engine/ui/event_data.h"

#include "platform/engine/ui/base_raycaster.h"
#include "platform/engine/ui/event_system.h"

namespace engine {

BaseEventData::BaseEventData(EventSystem* eventSystem) : event_system_(eventSystem) {}

EventSystem* BaseEventData::eventSystem() const {
  return event_system_.get();
}

BaseInputModule* BaseEventData::currentInputModule() const {
  return event_system_ ? event_system_->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
  return event_system_ ? event_system_->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(GameObject* go) {
  // Passes this event along, so the deselect and select handlers receive this same object.
  if (event_system_) event_system_->SetSelectedGameObject(go, this);
}

Camera* PointerEventData::enterEventCamera() const {
  const BaseRaycaster* m = pointerCurrentRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  const BaseRaycaster* m = pointerPressRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

}  // namespace engine
