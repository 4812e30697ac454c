/*
 * Sends a host message for a scene object, first storing any reply callback as a block whose id
 * travels with the message and later leads the host's answer back to it.
 */
#include "bridge/GameObjectNativeExtension.h"

#include <utility>

#include "bridge/NativeCommunicater.h"
#include "bridge/NativeCommunicaterBlockManager.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Native {

std::string GameObjectNativeExtension::call_native(
    engine::GameObject* obj, const std::string& message, const std::string& paramstr,
    NativeCommunicaterBlock::NativeCommunicaterBlockCallBack callback, bool keep) {
  if (!engine::IsAlive(obj)) return "";
  if (!callback) return NativeCommunicater::app_call_native(message, paramstr, "");
  auto& manager = NativeCommunicaterBlockManager::shared_instance();
  std::shared_ptr<NativeCommunicaterBlock> block = manager.create_block(obj, std::move(callback));
  if (!block) return "";
  // Set before the block is registered: from then on host threads may read it.
  block->once = !keep;
  // Copied out now, because the next line moves the block pointer away and the id is still needed
  // for the call.
  const std::string block_id = block->block_id;
  manager.add_block(obj->GetInstanceID(), std::move(block));
  return NativeCommunicater::app_call_native(message, paramstr, block_id);
}

}  // namespace NV::Third::Native
