#pragma once
// The bridge wired as start-up leaves it for the lobby: `BridgeAppTest`'s wiring, then the lobby's
// services handed to the bridge (host notifications reach `NotificationCenter`). Main thread.
#include "lobby/BridgeSlots.h"
#include "tests/common/bridge/bridge_app_fixture.h"

namespace testing_support {

class LobbyBridgeTest : public BridgeAppTest {
 protected:
  void SetUp() override {
    BridgeAppTest::SetUp();
    NV::GameLobby::ConnectBridgeSlots();
  }
};

}  // namespace testing_support
