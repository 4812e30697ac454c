#pragma once
// The host API over the simulated host: the packaged settings (keys, environment) loaded, a fresh
// `AppNativeCommunicator` wired as the host-message receiver, empty upward slots, and a scene object to
// own reply blocks. Recording responders see the real parameter text, also of key messages, which the
// host's own call log masks.
#include <string>
#include <vector>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeSlots.h"
#include "framework/SingletonManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/settings.h"
#include "platform/host/default_replies.h"
#include "tests/common/bridge/host_fixture.h"

namespace testing_support {

class AppNativeTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(engine::Settings::LoadPackaged());
    NV::Third::Native::AppNativeSlots::Clear();
    RLFramework::SingletonManager::ReleaseAllSingleton();
    (void)NV::Third::Native::AppNativeCommunicator::Instance();
    owner_ = engine::GameObject::Create("Owner");
  }
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    NV::Third::Native::AppNativeSlots::Clear();
    engine::Settings::Clear();
    HostTest::TearDown();
  }

  NV::Third::Native::AppNativeCommunicator& communicator() {
    return NV::Third::Native::AppNativeCommunicator::Instance();
  }
  engine::GameObject* owner() const { return owner_.get(); }

  // Answers `message` with a fixed synchronous text and, for calls with a block, a block reply.
  void Answer(const std::string& message, std::string sync, std::optional<std::string> block = std::nullopt) {
    host().SetResponder(message, [sync, block](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = sync, .block = block};
    });
  }

  // Records every call to `message` as the host received it and answers with the host's default.
  void Record(const std::string& message) {
    host().SetResponder(message, [this](host::SimulatedHost&, const host::HostCall& call) {
      seen_.push_back(call);
      return host::DefaultReply(call.message, call.paramStr);
    });
  }
  std::vector<host::HostCall>& seen() { return seen_; }

 private:
  engine::Ref<engine::GameObject> owner_;
  std::vector<host::HostCall> seen_;
};

}  // namespace testing_support
