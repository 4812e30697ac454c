#pragma once
// The host API over the bridge as the app wires it (`BridgeAppTest`), with a scene object to own reply
// blocks. Recording responders see the real parameter text, also of key messages, which the host's own
// call log masks.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/host/default_replies.h"
#include "tests/common/bridge/bridge_app_fixture.h"

namespace testing_support {

class AppNativeTest : public BridgeAppTest {
 protected:
  void SetUp() override {
    BridgeAppTest::SetUp();
    owner_ = engine::GameObject::Create("Owner");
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
