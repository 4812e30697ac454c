#include "platform/host/native_bridge.h"

#include <mutex>
#include <utility>

namespace host {
namespace {

std::mutex& SlotMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<NativeCommunicatorForAndroid>& Slot() {
  static std::shared_ptr<NativeCommunicatorForAndroid> bridge;
  return bridge;
}

}  // namespace

std::shared_ptr<NativeCommunicatorForAndroid> NativeCommunicatorForAndroid::shared_instance() {
  std::lock_guard lock(SlotMutex());
  return Slot();
}

void NativeCommunicatorForAndroid::Install(std::shared_ptr<NativeCommunicatorForAndroid> bridge) {
  std::shared_ptr<NativeCommunicatorForAndroid> old;
  {
    std::lock_guard lock(SlotMutex());
    old = std::exchange(Slot(), std::move(bridge));
  }
  // `old` goes here, outside the lock: a host's destructor joins its threads.
}

}  // namespace host
