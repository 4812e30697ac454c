#pragma once
// Attaching a pointer-event callback to a scene object, for town scripts and tools. Main thread only.
#include <functional>

#include "platform/engine/ui/event_trigger.h"

namespace engine {
class BaseEventData;
class GameObject;
}  // namespace engine

namespace NV::GameLobby {

class GameObjectUtil {
 public:
  GameObjectUtil() = delete;

  using Callback = std::function<void(engine::BaseEventData& eventData)>;

  // Nothing for a missing object. Otherwise adds to the object's event trigger (added when missing) an
  // entry for `eventType` that runs `callBack`; with `blockRay` false the object's canvas group (added
  // when missing) stops blocking raycasts, so the object lets pointers through to what lies behind it.
  static void AddListener(engine::GameObject* obj, engine::EventTriggerType eventType, Callback callBack,
                          bool blockRay);
};

}  // namespace NV::GameLobby
