#include "bridge/detail/NativeMessage.h"

#include <exception>

#include "bridge/NativeCommunicater.h"
#include "bridge/NativeCommunicaterBlock.h"
#include "bridge/NativeCommunicaterBlockManager.h"
#include "core/NVLog.h"
#include "platform/engine/log.h"

namespace NV::Third::Native {
namespace {

// The pump's copies of the two receivers; main thread only, as the records' `Process` is.
decltype(NativeCommunicater::native_call_application_call_back)::Cache message_receiver;
decltype(NativeCommunicater::report_download_task_delegate_call_back)::Cache download_receiver;

// The owner whose handler the batch last found, and the manager's removal count before that look: replies
// to one owner come in runs (a kept block's progress), and while nothing was dropped the handler is there.
// Owner 0 is none: a block without an owner never gets this far.
struct LiveHandler {
  std::int32_t owner = 0;
  std::uint64_t removals = 0;
};
LiveHandler last_live_handler;

}  // namespace

void NativeMessage::EndBatch() {
  message_receiver.reset();
  download_receiver.reset();
  last_live_handler = {};
}

void NativeMessageBlock::Process() {
  try {
    if (!block || block->handlerObjectID == 0) return;
    auto& manager = NativeCommunicaterBlockManager::shared_instance();
    // The owner's handler goes with its watcher. The owner is checked as well: an object destroyed
    // without ever having been active never runs its watcher, and its blocks must not answer either.
    const std::int32_t owner = block->handlerObjectID;
    const std::uint64_t removals = manager.HandlerRemovals();
    bool has_handler = last_live_handler.owner == owner && last_live_handler.removals == removals;
    if (!has_handler && manager.HasHandler(owner)) {
      last_live_handler = {.owner = owner, .removals = removals};
      has_handler = true;
    }
    if (has_handler && block->IsOwnerAlive()) {
      block->Run(paramStr);
      return;
    }
    if (!block->IsOwnerAlive()) manager.clean_handler(block->handlerObjectID);
    NV::Game::Core::NVLog::Warning("物体已经被干掉了,无法响应block:" +
                                   std::to_string(block->handlerObjectID) + " block_id:" + block->block_id);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, "NativeMessageBlock.Process");
  }
}

void NativeMessageBlock::Recycle() {
  block.reset();
  paramStr.clear();
}

void NativeMessageNormalNotification::Process() {
  NativeCommunicater::native_call_application_call_back.Call(message_receiver, messageName, messageParams);
}

void NativeMessageNormalNotification::Recycle() {
  messageName.clear();
  messageParams.clear();
}

void NativeMessageDownloadProcess::Process() {
  NativeCommunicater::report_download_task_delegate_call_back.Call(download_receiver, url, status, cbyte,
                                                                   tbytes, ecode, errmsg);
}

void NativeMessageDownloadProcess::Recycle() {
  url.clear();
  status = cbyte = tbytes = ecode = 0;
  errmsg.clear();
}

}  // namespace NV::Third::Native
