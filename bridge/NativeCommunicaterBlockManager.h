#pragma once
// The process-wide tables of reply blocks: one handler per owning scene object.
//
// The main thread creates, adds and drops blocks (`GameObjectNativeExtension::call_native`, the watcher
// on the owner); the host's threads look blocks up and retire them (`invocation_block`). Every table and
// the id counter are guarded by the manager's one lock; a reply's handler never runs under it (it runs
// later, on the main thread, from the pump).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/NativeCommunicaterBlock.h"
#include "bridge/NativeCommunicaterBlockHandler.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Native {

namespace detail {
struct BridgeReset;
}
class NativeMessageBlock;

class NativeCommunicaterBlockManager {
 public:
  static NativeCommunicaterBlockManager& shared_instance();

  NativeCommunicaterBlockManager(const NativeCommunicaterBlockManager&) = delete;
  NativeCommunicaterBlockManager& operator=(const NativeCommunicaterBlockManager&) = delete;

  // A new one-shot block for `go` with a fresh id, and a `NativeComminicaterBlockWatcher` on `go` (at most
  // one). Null for a null or destroyed object. The block is not registered yet: see `add_block`. Main
  // thread.
  std::shared_ptr<NativeCommunicaterBlock> create_block(
      engine::GameObject* go, NativeCommunicaterBlock::NativeCommunicaterBlockCallBack callback);
  // Registers `block` under the owner `handler_id`, making the owner's handler when it has none.
  void add_block(std::int32_t handler_id, std::shared_ptr<NativeCommunicaterBlock> block);
  // A copy of the owner's handler, or nothing.
  std::optional<NativeCommunicaterBlockHandler> get_block_handler(std::int32_t handler_id) const;
  // Drops the owner's handler with every block of it.
  void clean_handler(std::int32_t handler_id);
  void clean_all();
  // "block_" followed by the next value of the process-wide counter: "block_2" first, then "block_3", ...
  static std::string generator_guid();
  // The host's reply for `block_id`: the first handler that knows the id queues it. An id nobody knows
  // (never given out, retired, owner gone) is ignored without a log line. Any thread.
  void invocation_block(const std::string& block_id, const std::string& paramStr);

 private:
  friend struct detail::BridgeReset;
  friend class NativeMessageBlock;

  NativeCommunicaterBlockManager() = default;
  bool HasHandler(std::int32_t handler_id) const;
  // How many times handlers were dropped; a handler found before is still there while this is unchanged.
  std::uint64_t HandlerRemovals() const { return handler_removals_.load(std::memory_order_acquire); }

  // Starts at 1 and is increased before each use; never reset within a process.
  static inline std::int32_t block_auto_guid = 1;
  std::map<std::int32_t, NativeCommunicaterBlockHandler> allBlocks;
  mutable std::mutex mutex_;
  std::atomic<std::uint64_t> handler_removals_{0};
};

}  // namespace NV::Third::Native
