#pragma once
// The parents' area rules over the simulated host, as start-up wires them: the packaged settings, the
// bridge slots, the host's default replies, a wall clock the test sets, and the lobby services the rules
// read (environment, A/B policies, app version) back at their start state.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/FrameworkSlots.h"
#include "lobby/ABTestManager.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/ConfigVersion.h"
#include "parents/detail/UtcClock.h"
#include "platform/host/responder.h"
#include "tests/common/lobby/lobby_bridge_fixture.h"

namespace parents_test {

// 2024-03-10 10:00:00 UTC.
inline constexpr std::int64_t kMorning = 1710064800;
inline constexpr std::int64_t kHour = 3600;
inline constexpr std::int64_t kDay = 86400;

class ParentsTest : public testing_support::LobbyBridgeTest {
 protected:
  void SetUp() override {
    LobbyBridgeTest::SetUp();
    ResetServices();
    NV::GameLobby::Config::Version::app_version = NV::GameLobby::Config::Version::kBuildVersion;
    now_ = kMorning;
    NV::GameLobby::detail::UtcClock::SetSource([this] { return now_; });
  }
  void TearDown() override {
    NV::GameLobby::detail::UtcClock::SetSource(nullptr);
    NV::GameLobby::Config::Version::app_version = NV::GameLobby::Config::Version::kBuildVersion;
    ResetServices();
    LobbyBridgeTest::TearDown();
  }

  // The wall clock (Unix seconds, UTC) the rules read.
  std::int64_t now_ = kMorning;

  // Answers `message` with {"value": valueJson} and no block.
  void AnswerValue(const std::string& message, const std::string& valueJson) {
    host().SetResponder(message, [valueJson](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(valueJson)};
    });
  }
  // The host gives no reply at all to `message`.
  void AnswerNothing(const std::string& message) {
    host().SetResponder(message, [](host::SimulatedHost&, const host::HostCall&) { return host::Reply{}; });
  }
  void SetReview(int status) { AnswerValue("user_status", std::to_string(status)); }
  // The host's environment record, members not given left empty.
  static void SetEnvironment(const nlohmann::json& record) {
    NV::GameLobby::AppRunningEnvironment::SetData(record);
  }

 private:
  static void ResetServices() {
    RLFramework::FrameworkSlots::Clear();
    NV::GameLobby::ABTestManager::Reset();
    NV::GameLobby::AppRunningEnvironment::Reset();
  }
};

}  // namespace parents_test
