#include "bridge/NativeComminicaterBlockWatcher.h"

#include "bridge/NativeCommunicaterBlockManager.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Native {

void NativeComminicaterBlockWatcher::OnDestroy() {
  // By id: the object already reads as destroyed here.
  if (engine::GameObject* owner = gameObject()) {
    NativeCommunicaterBlockManager::shared_instance().clean_handler(owner->GetInstanceID());
  }
}

}  // namespace NV::Third::Native
