/*
 * Fills the framework's callback slots with lambdas that forward to the lobby, so calls run from
 * framework to lobby without a link dependency in that direction. The screen layout is read from
 * the configuration on each request, screen-size listeners become notification subscriptions keyed
 * by their own pointer, and date formatting goes to the host. The lambdas capture nothing, so the
 * slots carry no state of their own.
 */
#include "lobby/FrameworkConnect.h"

#include <string>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/NotificationHandler.h"
#include "framework/FrameworkSlots.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SystemConfig.h"

namespace NV::GameLobby {
namespace {

constexpr const char* kScreenSizeChanged = "ScreenSizeChanged";

// Dereferences the registered pointer directly, so the listener has to outlive its subscription;
// an empty `onChanged` is skipped.
void DeliverScreenSizeChanged(RLFramework::ScreenSizeListener* listener, const std::string& /*name*/,
                              const nlohmann::json& /*params*/) {
  if (listener->onChanged) listener->onChanged();
}

}  // namespace

void ConnectFrameworkSlots() {
  using RLFramework::FrameworkSlots;
  FrameworkSlots::screenLayout = [] {
    const SystemConfig& config = SystemConfig::Instance();
    RLFramework::ScreenLayout layout;
    layout.designWidth = config.DesignWidth();
    layout.designHeight = config.DesignHeight();
    layout.screenRatio = config.ScreenRatio();
    layout.designScreenRatio = config.DesignScreenRatio();
    layout.realSize = config.RealSize();
    layout.realSafeSize = config.RealSafeSize();
    layout.realSafeOffset = config.RealSafeOffset();
    return layout;
  };
  FrameworkSlots::listenScreenSizeChanged = [](RLFramework::ScreenSizeListener* listener) {
    // The configuration measures the new screen first: it subscribes as it is built, before any panel.
    SystemConfig::Instance();
    NotificationCenter::Register(kScreenSizeChanged, NV::Third::Native::NotificationHandler::Function(
                                                         listener, &DeliverScreenSizeChanged));
  };
  FrameworkSlots::stopListeningScreenSizeChanged = [](const RLFramework::ScreenSizeListener* listener) {
    // Takes the same pointer and name that `Register` was given; the pair identifies the
    // subscription.
    NotificationCenter::Remove(listener, kScreenSizeChanged);
  };
  FrameworkSlots::dateStringWithSystemTimezone = [](double utcTime, const std::string& format) {
    return NV::Third::Native::AppNativeCommunicatorExtension::DateStringWithSystemTimezone(utcTime, format);
  };
}

}  // namespace NV::GameLobby
