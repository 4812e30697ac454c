// The host channel: registration per platform, the outgoing call and log line, and the listener entries.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageDistributer.h"
#include "bridge/detail/BridgeReset.h"
#include "tests/common/bridge/host_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using host::HostCall;
using host::Reply;
using host::SimulatedHost;
using NV::Third::Native::NativeCommunicater;
using testing_support::LogCapture;

class NativeCommunicaterTest : public testing_support::HostTest {};

TEST_F(NativeCommunicaterTest, CallPassesThroughAndReturnsTheHostsReply) {
  // Only login_state gets a responder; post_api below has none and is answered with an empty
  // string.
  host().SetResponder("login_state", [](SimulatedHost&, const HostCall&) {
    return Reply{.sync = "{\"value\":1}", .block = std::nullopt};
  });
  EXPECT_EQ(NativeCommunicater::app_call_native("login_state", "[]", ""), "{\"value\":1}");
  EXPECT_EQ(NativeCommunicater::app_call_native("post_api", "[\"/x\",{},false,0]", "block_9"), "");
  const auto calls = host().calls();
  ASSERT_EQ(calls.size(), 2u);
  // Name, parameters and block id must reach the host unchanged, including the JSON text, which is
  // not parsed or rewritten on the way.
  EXPECT_EQ(calls[1].message, "post_api");
  EXPECT_EQ(calls[1].paramStr, "[\"/x\",{},false,0]");
  EXPECT_EQ(calls[1].blockID, "block_9");
}

TEST_F(NativeCommunicaterTest, HostFailureIsLoggedWithoutTheParametersAndAnswersEmpty) {
  LogCapture log;
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void and not fit the responder.
  host().SetResponder("nuko_key_p1", [](SimulatedHost&, const HostCall&) -> Reply {
    throw std::runtime_error("derivation failed");
  });
  EXPECT_EQ(NativeCommunicater::app_call_native("nuko_key_p1", "[\"secret-base-key\",\"word\"]", ""), "");
  EXPECT_EQ(log.Count("nuko_key_p1"), 1);
  EXPECT_EQ(log.Count("derivation failed"), 1);
  // Parameters can hold key material, so the failure line may name the message and the error but
  // must not repeat what was passed.
  EXPECT_EQ(log.Count("secret-base-key"), 0);
}

TEST_F(NativeCommunicaterTest, ReportLogSkipsEmptyLines) {
  LogCapture log;
  NativeCommunicater::app_report_log("");
  NativeCommunicater::app_report_log("hello host");
  EXPECT_EQ(host().reportedLogLines(), std::vector<std::string>{"hello host"});
  // A line handed to the host is not echoed into the engine's log, and skipping an empty one is
  // not reported either.
  EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(NativeCommunicaterTest, RunningStateAnswersFromTheCallbackOrEmpty) {
  LogCapture log;
  // No callback is set yet, which is a normal state: the host gets an empty string.
  EXPECT_EQ(host().RequestRunningState(), "");
  NativeCommunicater::get_current_runing_state_delegate_callback = [] { return std::string("lobby"); };
  EXPECT_EQ(host().RequestRunningState(), "lobby");
  NativeCommunicater::get_current_runing_state_delegate_callback = []() -> std::string {
    throw std::runtime_error("state unknown");
  };
  // The exception stops at the channel: it is logged once and the host sees the same empty answer
  // as without a callback.
  EXPECT_EQ(host().RequestRunningState(), "");
  EXPECT_EQ(log.Count("state unknown"), 1);
}

// Messages are queued even before their receiver exists; what counts is the receiver at pump time.
TEST_F(NativeCommunicaterTest, HostMessageBeforeTheReceiverIsHandledOnceItIsSet) {
  LogCapture log;
  host().SendHostMessage("noti_login_update", "{\"a\":1}");
  // Waits for the delivery, so the arrival line can be counted and the message is certain to be
  // queued before the receiver is set.
  host().Flush();
  EXPECT_EQ(log.Count("recive_native_call_application message = noti_login_update, param = {\"a\":1}"), 1);

  std::vector<std::string> got;
  NativeCommunicater::native_call_application_call_back = [&](const std::string& m, const std::string& p) {
    got.push_back(m + " " + p);
  };
  // The queued message reaches a receiver that did not exist when it arrived, because the slot is
  // read when the record runs.
  Step();
  EXPECT_EQ(got, std::vector<std::string>{"noti_login_update {\"a\":1}"});
}

TEST_F(NativeCommunicaterTest, CleanCallbacksDropsWhatArrivesAfterwards) {
  LogCapture log;
  int messages = 0;
  int reports = 0;
  NativeCommunicater::native_call_application_call_back = [&](const std::string&, const std::string&) {
    ++messages;
  };
  NativeCommunicater::report_download_task_delegate_call_back = [&](const std::string&, std::int32_t,
                                                                    std::int32_t, std::int32_t, std::int32_t,
                                                                    const std::string&) { ++reports; };
  // Empties both receiver slots at once and writes one log line of its own.
  NativeCommunicater::clean_callbacks();
  EXPECT_EQ(log.Count("clean_callbacks"), 1);
  // The host can still deliver afterwards; the records find no receiver in the pump and are
  // dropped.
  host().SendHostMessage("x", "");
  host().SendDownloadReport({.url = "u", .status = 3});
  Step();
  // Neither counter can go below zero, so a zero sum proves that both stayed at zero.
  EXPECT_EQ(messages + reports, 0);
}

// The channel is registered on both phone platforms and never on desktop.
struct PlatformCase {
  // The platform the fixture pretends to run on, and whether the host is expected to hold a
  // listener there.
  engine::RuntimePlatform platform;
  bool registers;
};

class NativeCommunicaterPlatformTest : public testing_support::HostTest,
                                       public ::testing::WithParamInterface<PlatformCase> {
 protected:
  // GetParam can already be used during set-up, because gtest sets the parameter before it
  // constructs the fixture.
  engine::RuntimePlatform HostPlatform() const override { return GetParam().platform; }
};

TEST_P(NativeCommunicaterPlatformTest, RegistersOnPhonesOnly) {
  LogCapture log;
  EXPECT_EQ(host().hasListener(), GetParam().registers);
  // Called on all three platforms: without a bridge it must still return normally, with an empty
  // string.
  const std::string reply = NativeCommunicater::app_call_native("user_status", "[]", "");
  NativeCommunicater::app_report_log("line");
  if (GetParam().registers) {
    // The missing-bridge error must be absent here, so the same two calls tell the two outcomes
    // apart.
    EXPECT_EQ(host().CallCount("user_status"), 1);
    EXPECT_EQ(log.Count(std::string(NativeCommunicater::kNoBridgeError)), 0);
  } else {
    EXPECT_EQ(reply, "");
    EXPECT_TRUE(host().calls().empty());
    EXPECT_TRUE(host().reportedLogLines().empty());
    // Once for the call, once for the log line; always written, as errors.
    EXPECT_EQ(log.Count(std::string(NativeCommunicater::kNoBridgeError)), 2);
    // Together with the count above, this shows that those two lines are the only errors written.
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
  }
}

// Two phone cases and one desktop case; a platform added here must state whether it registers.
INSTANTIATE_TEST_SUITE_P(Platforms, NativeCommunicaterPlatformTest,
                         ::testing::Values(PlatformCase{engine::RuntimePlatform::Android, true},
                                           PlatformCase{engine::RuntimePlatform::IPhonePlayer, true},
                                           PlatformCase{engine::RuntimePlatform::Desktop, false}));

// A phone without a host bridge object: the look-up fails once, every call answers "".
TEST_F(NativeCommunicaterTest, PhoneWithoutABridgeObjectLogsAndAnswersEmpty) {
  // Drops the registration made by the fixture, so that regist_functions has to look for the
  // bridge object again.
  NV::Third::Native::detail::BridgeReset::ResetProcessState();
  // The null object must be installed before regist_functions runs, since that is where the
  // look-up takes place.
  host::NativeCommunicatorForAndroid::Install(nullptr);
  LogCapture log;
  NativeCommunicater::regist_functions();
  // The failed look-up is reported here with its own text; the later call reports the absent
  // bridge with a different one, so the log separates cause from consequence.
  EXPECT_EQ(log.Count(std::string(NativeCommunicater::kNoInstanceError)), 1);
  EXPECT_EQ(NativeCommunicater::app_call_native("user_status", "[]", ""), "");
  EXPECT_EQ(log.Count(std::string(NativeCommunicater::kNoBridgeError)), 1);
  // The simulated host exists throughout, so an empty call list proves that the message was
  // stopped before the host.
  EXPECT_TRUE(host().calls().empty());
}

}  // namespace
