#include "extensions/AppTimerWatcher.h"

#include "extensions/AppTimerManager.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

void AppTimerWatcher::OnDestroy() {
  // By id: the object is already dead here, and the by-object form ignores dead objects.
  if (engine::GameObject* owner = gameObject()) {
    AppTimerManager::shared_instance().RemoveTimerByInstanceID(owner->GetInstanceID());
  }
}

}  // namespace NV::Third::Extension
