#pragma once
// The parents' area panels over the simulated host, the way start-up wires them: the packaged settings,
// the UI root and the catalogue, host notifications posted to the notification center, the lobby's and the
// parents' area's types, and the gate front's event names. The host's server time is fixed, the app timers
// tick as the launcher ticks them (the device clock differs from it on purpose), and the engine log is
// captured.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "extensions/AppTimerManager.h"
#include "lobby/BridgeSlots.h"
#include "parents/ParentCenterUI.h"
#include "parents/ParentsTypes.h"
#include "parents/SharedParentsVerifyUI.h"
#include "platform/engine/engine.h"
#include "platform/host/responder.h"
#include "tests/common/log_capture.h"
#include "tests/lobby/lobby_ui_fixture.h"
#include "towns/ClientAssetsManager.h"

namespace parents_ui_testing {

// 2024-03-10 10:00:00 UTC: the host's year is 2024 whatever the machine's clock says.
inline constexpr std::int64_t kServerTime = 1710064800;
inline constexpr int kServerYear = 2024;

class ParentsUITest : public lobby_ui_testing::LobbyUITestOn<testing_support::BridgeAppTest> {
 protected:
  void BeforeUI() override {
    NV::GameLobby::RegisterParentsTypes();
    host().SetResponder("current_server_time", [this](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(std::to_string(serverTime))};
    });
  }

  void SetUp() override {
    log.emplace();
    LobbyUITestOn::SetUp();
    // The catalogue as start-up makes it (it builds the UI root again), before any panel opens.
    NV::GameLobby::ClientAssetsManager::Instance().ForInitSingleton();
    NV::GameLobby::ConnectBridgeSlots();
    Step();
    // The launcher's tick of the app timers (the gate's pass delay is one).
    engine::Engine::Get().AddHook(engine::FramePhase::Update, [] {
      NV::Third::Extension::AppTimerManager::shared_instance().normalUpdate();
    });
    NV::GameLobby::SharedParentsVerifyUI& front = NV::GameLobby::SharedParentsVerifyUI::Instance();
    front.LogNameShow = "town_show_parent_verify";
    front.LogNameResult = "town_result_parent_verify";
  }

  void TearDown() override {
    NV::GameLobby::ParentCenterUI::openLobbyUI = nullptr;
    NV::Third::Extension::AppTimerManager::shared_instance().clean();
    LobbyUITestOn::TearDown();
    log.reset();
  }

  // Events the host received with that name.
  std::vector<testing_support::AnalyticsEvent> EventsNamed(const std::string& name) {
    std::vector<testing_support::AnalyticsEvent> found;
    for (auto& e : AnalyticsEvents())
      if (e.name == name) found.push_back(e);
    return found;
  }

  std::int64_t serverTime = kServerTime;
  std::optional<testing_support::LogCapture> log;
};

}  // namespace parents_ui_testing
