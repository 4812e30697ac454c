#pragma once
// One reply block: the handler of an asynchronous host call, owned by a scene object.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace NV::Third::Native {

class NativeCommunicaterBlockManager;

// Made only by `NativeCommunicaterBlockManager::create_block` and shared, read-only once registered,
// between the block tables and the queued replies. Its fields are set on the main thread before the block
// is registered; host threads only read them.
class NativeCommunicaterBlock {
 public:
  // The reply handler: given the reply text, on the main thread in the pump.
  using NativeCommunicaterBlockCallBack = std::function<void(const std::string& paramStr)>;

  // "block_" + decimal counter, unique in the process.
  std::string block_id;
  // True: retired by its first reply. False: answers every reply with its id until its owner dies.
  bool once = true;
  // Instance id of the owning scene object.
  std::int32_t handlerObjectID = 0;
  NativeCommunicaterBlockCallBack callback;

  // Runs the callback with the reply text; a failure of the callback is logged and goes no further.
  // Main thread.
  void Run(const std::string& paramStr);

  // Whether the owning scene object still exists. Main thread.
  bool IsOwnerAlive() const { return owner_.get() != nullptr; }

 private:
  friend class NativeCommunicaterBlockManager;
  engine::Ref<engine::GameObject> owner_;
};

}  // namespace NV::Third::Native
