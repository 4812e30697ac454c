/*
 * Routes each UI event handler into one dispatcher, which runs the callbacks of the entries whose
 * type matches, in list order.
 */
#include "platform/engine/ui/event_trigger.h"

#include "platform/engine/ui/event_data.h"

namespace engine {

EventTrigger::TriggerEvent& EventTrigger::Add(EventTriggerType type,
                                              std::function<void(BaseEventData&)> callback) {
  triggers_.push_back(Entry{type, {}});
  // Without a callback the entry is still added, and the caller can subscribe through the returned
  // reference.
  if (callback) triggers_.back().callback.Subscribe(std::move(callback));
  return triggers_.back().callback;
}

void EventTrigger::Run(EventTriggerType type, BaseEventData& eventData) {
  // A callback may add entries; the ones present now run.
  const std::size_t n = triggers_.size();
  // With three entries, one added by a callback waits for the next event because n stays 3. The
  // second test covers callbacks that remove entries through triggers().
  for (std::size_t i = 0; i < n && i < triggers_.size(); ++i) {
    if (triggers_[i].eventID != type) continue;
    // Copied because a callback that adds entries may make the vector reallocate, which would
    // destroy the event while it is being invoked.
    const TriggerEvent callback = triggers_[i].callback;
    callback.Invoke(eventData);
  }
}

// The pointer handlers pass their record by base reference, so callbacks get the caller's own
// object, and a Use() call on it is visible to the caller.
void EventTrigger::OnPointerEnter(PointerEventData& d) {
  Run(EventTriggerType::PointerEnter, d);
}
void EventTrigger::OnPointerExit(PointerEventData& d) {
  Run(EventTriggerType::PointerExit, d);
}
void EventTrigger::OnPointerDown(PointerEventData& d) {
  Run(EventTriggerType::PointerDown, d);
}
void EventTrigger::OnPointerUp(PointerEventData& d) {
  Run(EventTriggerType::PointerUp, d);
}
void EventTrigger::OnPointerClick(PointerEventData& d) {
  Run(EventTriggerType::PointerClick, d);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& d) {
  Run(EventTriggerType::InitializePotentialDrag, d);
}
void EventTrigger::OnBeginDrag(PointerEventData& d) {
  Run(EventTriggerType::BeginDrag, d);
}
void EventTrigger::OnDrag(PointerEventData& d) {
  Run(EventTriggerType::Drag, d);
}
void EventTrigger::OnEndDrag(PointerEventData& d) {
  Run(EventTriggerType::EndDrag, d);
}
void EventTrigger::OnDrop(PointerEventData& d) {
  Run(EventTriggerType::Drop, d);
}
void EventTrigger::OnScroll(PointerEventData& d) {
  Run(EventTriggerType::Scroll, d);
}
void EventTrigger::OnUpdateSelected(BaseEventData& d) {
  Run(EventTriggerType::UpdateSelected, d);
}
void EventTrigger::OnSelect(BaseEventData& d) {
  Run(EventTriggerType::Select, d);
}
void EventTrigger::OnDeselect(BaseEventData& d) {
  Run(EventTriggerType::Deselect, d);
}
void EventTrigger::OnSubmit(BaseEventData& d) {
  Run(EventTriggerType::Submit, d);
}
void EventTrigger::OnCancel(BaseEventData& d) {
  Run(EventTriggerType::Cancel, d);
}

}  // namespace engine
