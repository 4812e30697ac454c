/*
 * Fills three static slots of the bridge with lambdas that capture nothing and look up the lobby's
 * services when called; connecting again merely replaces them with equal ones.
 */
#include "lobby/BridgeSlots.h"

#include "bridge/AppNativeSlots.h"
#include "lobby/NotificationCenter.h"
#include "lobby/PlatformUtils.h"

namespace NV::GameLobby {

void ConnectBridgeSlots() {
  using NV::Third::Native::AppNativeSlots;
  AppNativeSlots::postNotification = [](const std::string& name, const nlohmann::json& params) {
    NotificationCenter::Post(name, params);
  };
  AppNativeSlots::registerNotification = [](const std::string& name,
                                            const NV::Third::Native::NotificationHandler& handler) {
    NotificationCenter::Register(name, handler);
  };
  // Asks at each call, so connecting early does not freeze the answer.
  AppNativeSlots::isNotComputer = [] { return PlatformUtils::Instance().IsNotComputer(); };
}

}  // namespace NV::GameLobby
