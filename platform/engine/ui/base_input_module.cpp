/*
 * Gives input modules their shared helpers: picking the first usable hit, reusing one event data
 * object, and turning pointer movement into enter and exit events. HandlePointerExitAndEnter keeps
 * pointerEnter and hovered in the pointer data current between calls, and each call works out its
 * events from what the previous one left there.
 */
#include "platform/engine/ui/base_input_module.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/execute_events.h"

namespace engine {
namespace {

// Returns the nearest shared ancestor, which may be a or b itself, or null when they are in
// separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* ta = a->transform(); ta; ta = ta->parent())
    for (Transform* tb = b->transform(); tb; tb = tb->parent())
      if (ta == tb) return ta->gameObject();
  return nullptr;
}

// Drops entries whose object is gone along with the one named.
void Forget(std::vector<Ref<GameObject>>& list, const GameObject* go) {
  std::erase_if(list, [&](const Ref<GameObject>& r) { return !r || r.get() == go; });
}

}  // namespace

EventSystem* BaseInputModule::eventSystem() const {
  return GetComponent<EventSystem>();
}

void BaseInputModule::OnDisable() {
  DeactivateModule();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
  for (const RaycastResult& r : results)
    if (r.gameObject) return r;
  return RaycastResult{};
}

BaseEventData& BaseInputModule::GetBaseEventData() {
  // The cached data is rebuilt when the event system differs from the one it was made for.
  if (!base_event_data_ || base_event_data_->eventSystem() != eventSystem())
    base_event_data_ = std::make_unique<BaseEventData>(eventSystem());
  base_event_data_->Reset();
  return *base_event_data_;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
  // A handler may have destroyed the object under the pointer earlier in this step.
  if (!engine::IsAlive(newEnterTarget)) newEnterTarget = nullptr;
  if (!newEnterTarget || !data.pointerEnter) {
    // Works on a copy, since an exit handler could change data.hovered during the loop.
    const auto was_over = data.hovered;
    for (const auto& go : was_over)
      if (go) ExecuteEvents::Execute(go.get(), data, ExecuteEvents::pointerExitHandler);
    data.hovered.clear();
    if (!newEnterTarget) {
      data.pointerEnter.reset();
      return;
    }
  }
  if (data.pointerEnter.get() == newEnterTarget) return;

  // Held as a Ref so that the check after the exit events notices if a handler destroyed the
  // target.
  Ref<GameObject> target(newEnterTarget);
  GameObject* common = CommonRoot(data.pointerEnter.get(), newEnterTarget);
  if (GameObject* old = data.pointerEnter.get()) {
    // The chain is collected before any event is sent, because handlers may reparent or destroy
    // objects along it. Moving from Panel/A to Panel/B exits A and enters B; Panel, the common
    // ancestor, hears nothing.
    std::vector<Ref<GameObject>> leaving;
    for (Transform* t = old->transform(); t; t = t->parent()) {
      if (common && t->gameObject() == common) break;
      leaving.emplace_back(t->gameObject());
    }
    for (const auto& go : leaving) {
      if (!go) continue;
      ExecuteEvents::Execute(go.get(), data, ExecuteEvents::pointerExitHandler);
      Forget(data.hovered, go.get());
    }
  }
  data.pointerEnter = target;
  if (!target) return;
  std::vector<Ref<GameObject>> entering;
  for (Transform* t = target->transform(); t; t = t->parent()) {
    if (common && t->gameObject() == common) break;
    entering.emplace_back(t->gameObject());
  }
  for (const auto& go : entering) {
    if (!go) continue;
    ExecuteEvents::Execute(go.get(), data, ExecuteEvents::pointerEnterHandler);
    data.hovered.push_back(go);
  }
}

}  // namespace engine
