/*
 * Hooks a callback into an object's event trigger, creating the trigger and, when rays should
 * pass, the canvas group on demand.
 */
#include "lobby/GameObjectUtil.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"

namespace NV::GameLobby {

void GameObjectUtil::AddListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                                 Callback callBack, bool blockRay) {
  if (!engine::IsAlive(obj)) return;
  auto* trigger = obj->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = obj->AddComponent<engine::EventTrigger>();
  // Each call adds another entry, so registering the same callback twice runs it twice per event;
  // an empty callback still occupies an entry.
  trigger->Add(eventType, [callBack = std::move(callBack)](engine::BaseEventData& eventData) {
    if (callBack) callBack(eventData);
  });
  if (!blockRay) {
    auto* group = obj->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = obj->AddComponent<engine::CanvasGroup>();
    group->set_blocksRaycasts(false);
  }
}

}  // namespace NV::GameLobby
