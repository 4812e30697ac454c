/*
 * Keeps the selection, gathers raycast hits and drives one input module per event system. Enabled
 * systems share a list in the UI state, and the first enabled one there is current. Process
 * settles which module is active before running it, and disabling the system shuts that module
 * down.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/base_input_module.h"
#include "platform/engine/ui/base_raycaster.h"
#include "platform/engine/ui/detail/ui_state.h"
#include "platform/engine/ui/execute_events.h"

namespace engine {

EventSystem* EventSystem::current() {
  for (const auto& es : detail::Ui().event_systems)
    if (es && es->isActiveAndEnabled()) return es.get();
  return nullptr;
}

void EventSystem::set_current(EventSystem* system) {
  auto& list = detail::Ui().event_systems;
  if (!system) return;
  // Removed first so that the system is listed once. Being at the front is not enough: current()
  // still passes over it while it is disabled.
  detail::Delist(list, system);
  list.insert(list.begin(), Ref<EventSystem>(system));
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
  if (selecting_) {
    Debug::LogError("EventSystem: can't select " +
                    (selected ? selected->ToString() : std::string("nothing")) +
                    " while another selection change is under way");
    return;
  }
  // Selecting the object already selected sends no events.
  if (selected == selected_.get()) return;
  BaseEventData local(this);
  BaseEventData& data = eventData ? *eventData : local;
  // Handlers run inside this section, so a selection change they attempt is refused above.
  selecting_ = true;
  ExecuteEvents::Execute(selected_.get(), data, ExecuteEvents::deselectHandler);
  // Changed between the two events: deselect handlers still see the old selection, select handlers
  // already see the new one.
  selected_ = selected;
  ExecuteEvents::Execute(selected_.get(), data, ExecuteEvents::selectHandler);
  selecting_ = false;
}

BaseInputModule* EventSystem::currentInputModule() const {
  return active_module_.get();
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const {
  raycastResults.clear();
  for (BaseRaycaster* r : BaseRaycaster::all()) r->Raycast(eventData, raycastResults);
  // A hit at depth 7 precedes one at depth 3 whatever their distances. Stability keeps full ties
  // in the order the raycasters added them.
  std::stable_sort(raycastResults.begin(), raycastResults.end(),
                   [](const RaycastResult& a, const RaycastResult& b) {
                     if (a.depth != b.depth) return a.depth > b.depth;
                     if (a.distance != b.distance) return a.distance < b.distance;
                     return a.index < b.index;
                   });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const BaseInputModule* m = active_module_.get();
  return m && m->IsPointerOverGameObject(pointerId);
}

bool EventSystem::isFocused() const {
  return Application::isFocused();
}

void EventSystem::Process() {
  if (!isActiveAndEnabled()) return;
  // The first enabled module in component order wins; with none, the active one is shut down and
  // nothing runs.
  BaseInputModule* chosen = nullptr;
  for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>())
    if (m->isActiveAndEnabled()) {
      chosen = m;
      break;
    }
  if (chosen != active_module_.get()) {
    // The old module is deactivated while it is still the current one, and before the new one is
    // activated.
    if (BaseInputModule* old = active_module_.get()) old->DeactivateModule();
    active_module_ = chosen;
    if (chosen) chosen->ActivateModule();
  }
  if (BaseInputModule* m = active_module_.get()) m->Process();
}

void EventSystem::OnEnable() {
  // Joins at the back, so a system that is disabled and enabled again loses its place to the
  // others.
  detail::Enlist(detail::Ui().event_systems, this);
}

void EventSystem::OnDisable() {
  // The module must be shut down before the reference to it is dropped.
  if (BaseInputModule* m = active_module_.get()) m->DeactivateModule();
  active_module_.reset();
  detail::Delist(detail::Ui().event_systems, this);
}

void EventSystem::Fields(FieldList<EventSystem>& f) {
  f(
      "firstSelectedGameObject",
      [](const EventSystem& e) { return Ref<GameObject>(e.firstSelectedGameObject()); },
      [](EventSystem& e, const Ref<GameObject>& go) { e.set_firstSelectedGameObject(go.get()); });
  f("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  f("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

}  // namespace engine
