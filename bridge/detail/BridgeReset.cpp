/*
 * Clears the bridge's static and singleton state in place: first the communicater's objects and
 * callbacks, then the block tables and id counter, then the message queue. Both singletons live
 * on, so references to them stay valid. The locks are taken one after the other and cover only
 * part of the work, so the reset as a whole is not atomic.
 */
#include "bridge/detail/BridgeReset.h"

#include <thread>

#include "bridge/NativeCommunicater.h"
#include "bridge/NativeCommunicaterBlockManager.h"
#include "bridge/NativeMessageDistributer.h"
#include "bridge/detail/NativeMessage.h"

namespace NV::Third::Native::detail {

void BridgeReset::ResetProcessState() {
  NativeCommunicater::native_communicater_for_android.reset();
  NativeCommunicater::java_listener.reset();
  NativeCommunicater::native_call_application_call_back = nullptr;
  NativeCommunicater::report_download_task_delegate_call_back = nullptr;
  NativeCommunicater::get_current_runing_state_delegate_callback = nullptr;

  NativeCommunicaterBlockManager& blocks = NativeCommunicaterBlockManager::shared_instance();
  blocks.clean_all();
  {
    std::lock_guard lock(blocks.mutex_);
    NativeCommunicaterBlockManager::block_auto_guid = 1;
  }

  NativeMessageDistributer& queue = NativeMessageDistributer::sharedInstance();
  NativeMessageDistributer::mainThread.store(std::this_thread::get_id());
  {
    std::lock_guard lock(queue.mutex_);
    queue.waittingList.clear();
    queue.blockMessageCache.clear();
    queue.downloadMessageCache.clear();
    queue.notificationMessageCache.clear();
    queue.cancel.store(false);
  }
  // Cleared after the queue lock is released, so this must not overlap a run of the queue.
  queue.processingList.clear();
  for (auto& noted : queue.noted_off_main_) noted.store(false);
}

}  // namespace NV::Third::Native::detail
