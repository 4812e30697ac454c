// The simulated host on its own: responders, the call log and its masking, and where deliveries run.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/default_replies.h"
#include "platform/host/key_messages.h"
#include "platform/host/simulated_host.h"
#include "tests/common/log_capture.h"

namespace {

using host::CallRecord;
using host::DeliveryThread;
using host::HostCall;
using host::Reply;
using host::SimulatedHost;

// Records every entry the host calls, with the thread it came on.
class RecordingListener final : public host::NativeCommunicatorForAndroidListener {
 public:
  // One delivery of whatever kind, flattened to text so that the tests can compare all kinds in
  // one arrival order. For a message, a is its name and b its parameters; for a block, a is the
  // block id and b the reply; for a download, a is the url and b the other fields joined.
  struct Entry {
    std::string kind;
    std::string a;
    std::string b;
    std::thread::id thread;
  };

  void recive_native_call_application(const std::string& message, const std::string& paramStr) override {
    Add({"message", message, paramStr, std::this_thread::get_id()});
  }
  void recive_native_call_application_block(const std::string& blockID,
                                            const std::string& paramStr) override {
    Add({"block", blockID, paramStr, std::this_thread::get_id()});
  }
  void recive_report_download_task_report(const std::string& url, std::int32_t status, std::int32_t cbyte,
                                          std::int32_t tbytes, std::int32_t ecode,
                                          const std::string& errmsg) override {
    // Status 4 with 10 of 10 bytes, code 0 and text /p becomes "4,10,10,0,/p". The text comes
    // last, so a comma inside it cannot shift the numbers.
    Add({"download", url,
         std::to_string(status) + "," + std::to_string(cbyte) + "," + std::to_string(tbytes) + "," +
             std::to_string(ecode) + "," + errmsg,
         std::this_thread::get_id()});
  }
  // A fixed, non-empty answer, so that a test can tell it from the empty text a host without a
  // listener gives.
  std::string recive_native_request_runing_state() override { return "running"; }

  // Returns a copy made under the lock, so a test can walk it while host threads go on adding.
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  // Host threads and the test thread can both end up here, hence the lock. The thread id is taken
  // by the callers, on the delivering thread.
  void Add(Entry e) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
  }
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class SimulatedHostTest : public ::testing::Test {
 protected:
  // Has to run before anything uses host(), since host_ is null until then. The listener is
  // registered here, so no test delivers to a host that lacks it.
  void Make(DeliveryThread delivery, int threads = 2) {
    host_ = std::make_unique<SimulatedHost>(
        host::SimulatedHostOptions{.delivery = delivery, .host_threads = threads});
    host_->register_listener(listener_);
  }
  SimulatedHost& host() { return *host_; }

  // Declared before host_ and therefore destroyed after it: the host's destructor still runs
  // queued work, which may record into this listener.
  std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
  std::unique_ptr<SimulatedHost> host_;
};

// Leaving out the block text means the host never answers the block, which differs from answering
// it with an empty text.
Reply Answer(std::string sync, std::optional<std::string> block = std::nullopt) {
  return Reply{.sync = std::move(sync), .block = std::move(block), .hostMessages = {}};
}

TEST_F(SimulatedHostTest, ResponderAnswersAndDefaultCoversTheRest) {
  Make(DeliveryThread::kCaller);
  // The answer depends on the parameters, which shows that they reach the responder: "[]" picks
  // "1", and ValueReply wraps that as {"value":1}.
  host().SetResponder("user_status", [](SimulatedHost&, const HostCall& call) {
    return Answer(host::ValueReply(call.paramStr == "[]" ? "1" : "2"));
  });
  EXPECT_EQ(host().on_message("user_status", "[]", ""), "{\"value\":1}");
  // Without a responder: exactly the host's default for the message.
  EXPECT_EQ(host().on_message("login_state", "[]", ""), host::DefaultReply("login_state", "[]").sync);

  // Clearing brings the default back, so a responder overrides the default reply without replacing
  // it for good.
  host().ClearResponder("user_status");
  EXPECT_EQ(host().on_message("user_status", "[]", ""), host::DefaultReply("user_status", "[]").sync);
}

TEST_F(SimulatedHostTest, LogsEveryCallWithItsThread) {
  Make(DeliveryThread::kCaller);
  host().SetResponder("post_api", [](SimulatedHost&, const HostCall&) { return Answer("sync"); });
  host().on_message("post_api", "[\"/a\",{},false,0]", "block_2");
  host().on_message("log_action", "[\"town_x\",{}]", "");

  // A snapshot in call order. Each record joins what was asked with what was answered and the
  // thread that called on_message, here the test's own.
  const std::vector<CallRecord> calls = host().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].message, "post_api");
  EXPECT_EQ(calls[0].paramStr, "[\"/a\",{},false,0]");
  EXPECT_EQ(calls[0].blockID, "block_2");
  EXPECT_EQ(calls[0].reply, "sync");
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[1].blockID, "");
  EXPECT_EQ(host().CallCount("log_action"), 1);
  EXPECT_EQ(host().CallsTo("post_api").size(), 1u);

  host().ClearCalls();
  EXPECT_TRUE(host().calls().empty());
}

// A long run does not grow the log without end: it keeps the latest calls, in order, and the counts are
// over those; a limit of 0 keeps every call.
TEST(SimulatedHostAlone, TheCallLogKeepsTheLatestCallsUpToItsLimit) {
  // Calls 0 to 4 alternate between even and odd. With room for three, 0 and 1 fall out and 2, 3
  // and 4 stay, which leaves two even calls and one odd.
  SimulatedHost bounded({.delivery = DeliveryThread::kCaller, .call_log_limit = 3});
  for (int i = 0; i < 5; ++i) bounded.on_message(i % 2 == 0 ? "even" : "odd", std::to_string(i), "");
  const std::vector<CallRecord> calls = bounded.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].paramStr, "2");
  EXPECT_EQ(calls[2].paramStr, "4");
  EXPECT_EQ(bounded.CallCount("even"), 2);
  EXPECT_EQ(bounded.CallsTo("odd").size(), 1u);

  SimulatedHost unbounded({.delivery = DeliveryThread::kCaller, .call_log_limit = 0});
  // Twice the default limit of 10000, so this count can only be reached if 0 really lifts the
  // bound.
  for (int i = 0; i < 20000; ++i) unbounded.on_message("log_action", "[]", "");
  EXPECT_EQ(unbounded.CallCount("log_action"), 20000);

  // The program's host, made with the defaults, is bounded too.
  SimulatedHost program({.delivery = DeliveryThread::kCaller});
  // Five calls more than the default limit, so the count has to stop at 10000.
  for (int i = 0; i < 10005; ++i) program.on_message("log_action", "[]", "");
  EXPECT_EQ(program.CallCount("log_action"), 10000);
}

// The caller gets the key; the log and the engine log never see it or what it was derived from.
TEST_F(SimulatedHostTest, KeyMessagesPassThroughButAreMaskedInTheLog) {
  Make(DeliveryThread::kCaller);
  // Has to exist before the first call, so that the count of the secret at the end covers
  // everything logged during the calls.
  testing_support::LogCapture log;
  const std::string secret = "K3y-0f-s1xteen-b";
  for (const char* message : {"nuko_key", "nuko_key_p1", "nuko_key_p1_p2"}) {
    SCOPED_TRACE(message);
    // The secret is captured by reference, which holds because the responder runs only inside the
    // on_message calls of this test body.
    host().SetResponder(message, [&](SimulatedHost&, const HostCall&) {
      return Answer(host::ValueReply("\"" + secret + "\""));
    });
    // The secret is put into the parameters as well as the reply, so masking only one of the two
    // would still leave it in the log.
    const std::string params = "[\"" + secret + "\",\"word\"]";
    EXPECT_EQ(host().on_message(message, params, ""), "{\"value\":\"" + secret + "\"}");
    const std::vector<CallRecord> calls = host().CallsTo(message);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].paramStr, host::kMaskedText);
    EXPECT_EQ(calls[0].reply, host::kMaskedText);
  }
  // Covers all three messages at once, on top of the check of each call record in the loop.
  EXPECT_EQ(log.Count(secret), 0);
  // Other messages are logged as sent.
  host().on_message("nuko_keys_are_not_this", "[1]", "");
  // This name also starts with nuko_key, so masking by that bare prefix would wrongly hide its
  // parameters.
  EXPECT_EQ(host().CallsTo("nuko_keys_are_not_this")[0].paramStr, "[1]");
}

TEST_F(SimulatedHostTest, BlockReplyOnTheCallerArrivesBeforeTheCallReturns) {
  Make(DeliveryThread::kCaller);
  size_t entries_during_call = 0;
  host().SetResponder("login", [](SimulatedHost&, const HostCall&) { return Answer("", "{\"code\":0}"); });
  // The probe looks at the listener from inside the next call. One entry at that moment means the
  // login reply was delivered during the login call, with no Flush needed.
  host().SetResponder("probe", [&](SimulatedHost&, const HostCall&) {
    entries_during_call = listener_->entries().size();
    return Answer("");
  });
  host().on_message("login", "[]", "block_7");
  host().on_message("probe", "[]", "");
  ASSERT_EQ(entries_during_call, 1u);
  const auto entries = listener_->entries();
  EXPECT_EQ(entries[0].kind, "block");
  EXPECT_EQ(entries[0].a, "block_7");
  EXPECT_EQ(entries[0].b, "{\"code\":0}");
  EXPECT_EQ(entries[0].thread, std::this_thread::get_id());
}

// A result the protocol delivers later ("get_ab_config_with_block" answered by a notification) follows
// the block reply, in the reply's order.
TEST_F(SimulatedHostTest, ReplyHostMessagesFollowTheBlockReply) {
  Make(DeliveryThread::kHost);
  // One reply can carry a synchronous text, a block text and any number of host messages. The
  // second message has empty parameters and must still be delivered.
  host().SetResponder("ask", [](SimulatedHost&, const HostCall&) {
    return Reply{.sync = "", .block = "b", .hostMessages = {{"first", "{}"}, {"second", ""}}};
  });
  host().on_message("ask", "[]", "block_4");
  host().on_message("ask", "[]", "");  // no block: the messages still come
  host().Flush();
  const auto entries = listener_->entries();
  // The first call yields the block reply and two messages, the second call only the two messages:
  // 3 + 2 = 5.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].kind + ":" + entries[0].a, "block:block_4");
  EXPECT_EQ(entries[1].kind + ":" + entries[1].a, "message:first");
  EXPECT_EQ(entries[2].kind + ":" + entries[2].a, "message:second");
  EXPECT_EQ(entries[3].a, "first");
  EXPECT_EQ(entries[4].a, "second");
}

TEST_F(SimulatedHostTest, BlockReplyNeedsBothABlockAndABlockText) {
  Make(DeliveryThread::kCaller);
  // Each responder lacks one half of the pair: the first has a text but is called without a block,
  // the second gets a block but gives no text.
  host().SetResponder("with_text", [](SimulatedHost&, const HostCall&) { return Answer("", "r"); });
  host().SetResponder("without_text", [](SimulatedHost&, const HostCall&) { return Answer(""); });
  host().on_message("with_text", "[]", "");            // no block: nothing to answer
  host().on_message("without_text", "[]", "block_3");  // block, but the host never answers it
  EXPECT_TRUE(listener_->entries().empty());
}

TEST_F(SimulatedHostTest, HostThreadDeliveriesKeepTheHostsOrder) {
  // With three host threads the order cannot simply follow from there being one worker, so the
  // host itself has to keep it across all three kinds of delivery.
  Make(DeliveryThread::kHost, 3);
  host().SetResponder("login", [](SimulatedHost&, const HostCall&) { return Answer("", "reply"); });
  host().on_message("login", "[]", "block_2");
  host().SendHostMessage("noti_login_update", "");
  host().SendDownloadReport({.url = "u", .status = 4, .cbyte = 10, .tbytes = 10, .ecode = 0, .errmsg = "/p"});
  // Waits for the host threads to finish delivering; before this the entries could be incomplete.
  host().Flush();

  const auto entries = listener_->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, "block");
  EXPECT_EQ(entries[1].kind, "message");
  EXPECT_EQ(entries[1].a, "noti_login_update");
  EXPECT_EQ(entries[2].kind, "download");
  EXPECT_EQ(entries[2].b, "4,10,10,0,/p");
  // In this mode even the reply to a call made here must not run the listener on the calling
  // thread.
  for (const auto& e : entries) EXPECT_NE(e.thread, std::this_thread::get_id());
}

TEST_F(SimulatedHostTest, SendFromAHostThreadDeliversOnThatThread) {
  Make(DeliveryThread::kHost, 2);
  std::thread::id worker;
  // The worker's id is written on the host thread and read here only after Flush, so the plain
  // variable needs no lock.
  host().RunOnHostThread(
      [&] {
        worker = std::this_thread::get_id();
        EXPECT_TRUE(host().IsHostThread());
        // Sent from a thread that already belongs to the host, the message is delivered on that
        // same thread, not handed to the other one.
        host().SendHostMessage("show_ad", "{}");
      },
      1);
  host().Flush();
  ASSERT_EQ(listener_->entries().size(), 1u);
  EXPECT_EQ(listener_->entries()[0].thread, worker);
  EXPECT_FALSE(host().IsHostThread());
}

TEST_F(SimulatedHostTest, HeldBlockRepliesWaitForRelease) {
  Make(DeliveryThread::kCaller);
  host().SetResponder("login",
                      [](SimulatedHost&, const HostCall& call) { return Answer("", "r" + call.blockID); });
  // In caller mode a reply would normally arrive inside on_message, so the empty entry list below
  // shows that holding takes precedence.
  host().HoldBlockReplies(true);
  host().on_message("login", "[]", "block_2");
  host().on_message("login", "[]", "block_3");
  EXPECT_TRUE(listener_->entries().empty());
  EXPECT_EQ(host().heldBlockReplyCount(), 2);

  // In caller mode the release delivers before it returns, in the order of the calls, so the
  // entries can be read at once. Each text carries its block id, which would expose swapped
  // replies.
  host().ReleaseBlockReplies();
  const auto entries = listener_->entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].b, "rblock_2");
  EXPECT_EQ(entries[1].b, "rblock_3");
  EXPECT_EQ(host().heldBlockReplyCount(), 0);
}

TEST_F(SimulatedHostTest, FailuresStayOnTheirSide) {
  // A single host thread, so the work queued after the failing one has to run on the very thread
  // that met the exception.
  Make(DeliveryThread::kHost, 1);
  testing_support::LogCapture log;
  // A failing responder is the host failing the call: the caller sees it, the log records it.
  host().SetResponder("move_file_to",
                      [](SimulatedHost&, const HostCall&) -> Reply { throw std::runtime_error("disk"); });
  // The exception reaches the caller unchanged in type, yet the call still gets its log record,
  // marked as failed.
  EXPECT_THROW(host().on_message("move_file_to", "[\"a\",\"b\"]", ""), std::runtime_error);
  ASSERT_EQ(host().calls().size(), 1u);
  EXPECT_TRUE(host().calls()[0].failed);

  // Failing host-thread work is counted and logged; the lane goes on.
  int after = 0;
  host().RunOnHostThread([] { throw std::runtime_error("boom"); });
  host().RunOnHostThread([&] { ++after; });
  host().Flush();
  // Counts failing host-thread work only: the responder's exception above went to its caller and
  // is not added, so the total is 1 and not 2.
  EXPECT_EQ(host().failures(), 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(log.Count("host thread work failed: boom"), 1);
}

TEST(SimulatedHostAlone, WithoutAListenerDeliveriesAreDropped) {
  SimulatedHost host({.delivery = DeliveryThread::kCaller});
  EXPECT_FALSE(host.hasListener());
  host.SendHostMessage("a", "");
  host.SendBlockReply("block_2", "");
  // A host message and a block reply each count as one dropped delivery.
  EXPECT_EQ(host.droppedDeliveries(), 2);
  // With nobody to ask, the running state is the empty text rather than an error.
  EXPECT_EQ(host.RequestRunningState(), "");
}

TEST_F(SimulatedHostTest, ReportLogAndRunningState) {
  Make(DeliveryThread::kCaller);
  host().application_report_log("line 1");
  host().application_report_log("line 2");
  // Lines are kept in the order they were reported.
  EXPECT_EQ(host().reportedLogLines(), (std::vector<std::string>{"line 1", "line 2"}));
  EXPECT_EQ(host().RequestRunningState(), "running");
}

TEST(HostBridgeSlot, SharedInstanceIsWhatWasInstalled) {
  // The slot is shared by the whole process, so this holds only if no earlier test left a bridge
  // installed. The test itself puts null back at the end for the same reason.
  EXPECT_EQ(host::NativeCommunicatorForAndroid::shared_instance(), nullptr);
  auto bridge = std::make_shared<SimulatedHost>();
  host::NativeCommunicatorForAndroid::Install(bridge);
  EXPECT_EQ(host::NativeCommunicatorForAndroid::shared_instance(), bridge);
  host::NativeCommunicatorForAndroid::Install(nullptr);
  EXPECT_EQ(host::NativeCommunicatorForAndroid::shared_instance(), nullptr);
}

// Flush waits for work that host work queues in turn; the destructor runs what is still queued.
TEST(SimulatedHostAlone, FlushCoversChainedWorkAndDestructionDrains) {
  // Atomic because several host threads may increment it at once, and declared outside the inner
  // block so that it outlives work run by the host's destructor.
  std::atomic<int> done{0};
  {
    SimulatedHost host({.delivery = DeliveryThread::kHost, .host_threads = 3});
    // The outer work queues a second, which queues a third. Only the outer and the innermost
    // count, so 2 after Flush proves that it waited for the whole chain.
    host.RunOnHostThread([&] {
      host.RunOnHostThread([&] { host.RunOnHostThread([&] { ++done; }, 2); }, 1);
      ++done;
    });
    host.Flush();
    EXPECT_EQ(done.load(), 2);
    // The index runs to 49 with only three threads, so numbers beyond the thread count must be
    // accepted. No Flush follows: the closing brace destroys the host, which has to run what is
    // left.
    for (int i = 0; i < 50; ++i) host.RunOnHostThread([&] { ++done; }, i);
  }
  // Two from the chain and fifty from the loop; a lower number would mean that queued work was
  // thrown away.
  EXPECT_EQ(done.load(), 52);
}

}  // namespace
