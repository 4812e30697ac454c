/*
 * Keeps the reply blocks of all scene objects in `allBlocks`, keyed by the owner's instance id and
 * guarded by `mutex_`. `create_block` only builds a block and puts a watcher on its owner; replies
 * find it once `add_block` has registered it. `invocation_block` then queues a reply by block id,
 * and the watcher calls `clean_handler` when the owner is destroyed.
 */
#include "bridge/NativeCommunicaterBlockManager.h"

#include <exception>
#include <utility>

#include "bridge/NativeComminicaterBlockWatcher.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace NV::Third::Native {

NativeCommunicaterBlockManager& NativeCommunicaterBlockManager::shared_instance() {
  // Never destroyed: host threads may still deliver while the process ends.
  static auto* instance = new NativeCommunicaterBlockManager();
  return *instance;
}

std::shared_ptr<NativeCommunicaterBlock> NativeCommunicaterBlockManager::create_block(
    engine::GameObject* go, NativeCommunicaterBlock::NativeCommunicaterBlockCallBack callback) {
  if (!engine::IsAlive(go)) return nullptr;
  try {
    auto block = std::make_shared<NativeCommunicaterBlock>();
    // Takes `mutex_` itself, so `create_block` must not run under that lock.
    block->block_id = generator_guid();
    block->callback = std::move(callback);
    block->once = true;
    block->handlerObjectID = go->GetInstanceID();
    block->owner_ = go;
    if (!go->GetComponent<NativeComminicaterBlockWatcher>())
      go->AddComponent<NativeComminicaterBlockWatcher>();
    return block;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, "NativeCommunicaterBlockManager.create_block");
  }
  return nullptr;
}

void NativeCommunicaterBlockManager::add_block(std::int32_t handler_id,
                                               std::shared_ptr<NativeCommunicaterBlock> block) {
  std::lock_guard lock(mutex_);
  // The first block of an owner creates its handler entry.
  allBlocks[handler_id].add_block(std::move(block));
}

std::optional<NativeCommunicaterBlockHandler> NativeCommunicaterBlockManager::get_block_handler(
    std::int32_t handler_id) const {
  std::lock_guard lock(mutex_);
  auto it = allBlocks.find(handler_id);
  if (it == allBlocks.end()) return std::nullopt;
  // Copied while the lock is held; the copy has its own table but shares the blocks.
  return it->second;
}

bool NativeCommunicaterBlockManager::HasHandler(std::int32_t handler_id) const {
  std::lock_guard lock(mutex_);
  return allBlocks.contains(handler_id);
}

void NativeCommunicaterBlockManager::clean_handler(std::int32_t handler_id) {
  NativeCommunicaterBlockHandler gone;
  {
    std::lock_guard lock(mutex_);
    auto it = allBlocks.find(handler_id);
    if (it == allBlocks.end()) return;
    // Moved out before the erase, so that erasing destroys no callback under the lock.
    gone = std::move(it->second);
    allBlocks.erase(it);
    handler_removals_.fetch_add(1, std::memory_order_release);
  }
  // `gone` ends here, outside the lock: the blocks' callbacks may hold anything.
}

void NativeCommunicaterBlockManager::clean_all() {
  std::map<std::int32_t, NativeCommunicaterBlockHandler> gone;
  {
    std::lock_guard lock(mutex_);
    // Swapped out for the same reason as in `clean_handler`.
    gone.swap(allBlocks);
    handler_removals_.fetch_add(1, std::memory_order_release);
  }
}

std::string NativeCommunicaterBlockManager::generator_guid() {
  NativeCommunicaterBlockManager& self = shared_instance();
  std::lock_guard lock(self.mutex_);
  ++block_auto_guid;
  // With the counter at 7, the next id is "block_8".
  return "block_" + std::to_string(block_auto_guid);
}

void NativeCommunicaterBlockManager::invocation_block(const std::string& block_id,
                                                      const std::string& paramStr) {
  try {
    std::lock_guard lock(mutex_);
    // A reply names no owner, so each handler is asked until one has the id active; an unknown or
    // retired id ends silently. The callback is only queued here, not run under the lock.
    for (auto& [owner, handler] : allBlocks)
      if (handler.do_block(block_id, paramStr)) return;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, "NativeCommunicaterBlockManager.invocation_block");
  }
}

}  // namespace NV::Third::Native
