#include "bridge/BridgeInstall.h"

#include "bridge/NativeCommunicater.h"
#include "core/CoreSlots.h"

namespace NV::Third::Native {

void InstallBridge() {
  NV::Game::Core::CoreSlots::callNative = &NativeCommunicater::app_call_native;
}

}  // namespace NV::Third::Native
