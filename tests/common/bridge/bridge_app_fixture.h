#pragma once
// The bridge as the app has it before its first frame, over the simulated host: the packaged settings
// (keys, environment) in force, empty upward slots, no singletons left from an earlier case, and a fresh
// `AppNativeCommunicator` registered as the host-message receiver. Tear-down releases the singletons and
// the slots before the engine goes. Main thread; header-only, its suites take `lobby_test_bridge`.
#include <gtest/gtest.h>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeSlots.h"
#include "framework/SingletonManager.h"
#include "platform/engine/settings.h"
#include "tests/common/bridge/host_fixture.h"

namespace testing_support {

class BridgeAppTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    if (PackagedSettings()) {
      ASSERT_TRUE(engine::Settings::LoadPackaged());
    }
    NV::Third::Native::AppNativeSlots::Clear();
    RLFramework::SingletonManager::ReleaseAllSingleton();
    (void)NV::Third::Native::AppNativeCommunicator::Instance();
  }
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    NV::Third::Native::AppNativeSlots::Clear();
    if (PackagedSettings()) engine::Settings::Clear();
    HostTest::TearDown();
  }

  // Whether the packaged settings are loaded (and cleared again). A suite that runs the host on its
  // built-in defaults (no environment, no keys, UTC, region "US") overrides it to false.
  virtual bool PackagedSettings() const { return true; }

  NV::Third::Native::AppNativeCommunicator& communicator() {
    return NV::Third::Native::AppNativeCommunicator::Instance();
  }
};

}  // namespace testing_support
