// The host message queue: one batch per pump in arrival order, deliveries during a pump, clearing,
// failing records, and deliveries from the host's threads.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/GameObjectNativeExtension.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageDistributer.h"
#include "platform/engine/game_object.h"
#include "tests/common/bridge/host_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using NV::Third::Native::GameObjectNativeExtension;
using NV::Third::Native::NativeCommunicater;
using NV::Third::Native::NativeMessageDistributer;
using testing_support::LogCapture;

// Every receiver appends what it got to one trace, so tests can read the order across the three kinds.
class NativeMessageQueueTest : public testing_support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    NativeCommunicater::native_call_application_call_back = [this](const std::string& m,
                                                                   const std::string& p) {
      trace.push_back("msg:" + m + (p.empty() ? "" : "=" + p));
      if (on_message) on_message(m);
    };
    NativeCommunicater::report_download_task_delegate_call_back =
        [this](const std::string& url, std::int32_t status, std::int32_t cbyte, std::int32_t tbytes,
               std::int32_t ecode, const std::string& errmsg) {
          trace.push_back("dl:" + url + "," + std::to_string(status) + "," + std::to_string(cbyte) + "," +
                          std::to_string(tbytes) + "," + std::to_string(ecode) + "," + errmsg);
        };
    owner = engine::GameObject::Create("owner");
  }

  // An async call whose reply is traced as "block:<reply>"; returns its block id.
  std::string AsyncCall() {
    GameObjectNativeExtension::call_native(owner, "probe_async", "[]",
                                           [this](const std::string& r) { trace.push_back("block:" + r); });
    return host().calls().back().blockID;
  }

  std::vector<std::string> trace;
  std::function<void(const std::string&)> on_message;
  engine::GameObject* owner = nullptr;
};

TEST_F(NativeMessageQueueTest, ThreeKindsInOneFrameRunInArrivalOrder) {
  const std::string id = AsyncCall();
  host().SendDownloadReport({.url = "http://x/a.zip", .status = 3, .cbyte = 5, .tbytes = 9});
  host().SendBlockReply(id, "ok");
  host().SendHostMessage("show_ad", "{}");
  host().SendDownloadReport(
      {.url = "http://x/a.zip", .status = 4, .cbyte = 9, .tbytes = 9, .errmsg = "/p/a.zip"});
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"dl:http://x/a.zip,3,5,9,0,", "block:ok", "msg:show_ad={}",
                                             "dl:http://x/a.zip,4,9,9,0,/p/a.zip"}));
  Step();
  EXPECT_EQ(trace.size(), 4u);
}

// Each delivery comes from a different host thread; the queue keeps the order in which they arrived.
TEST_F(NativeMessageQueueTest, DeliveriesFromSeveralHostThreadsRunInArrivalOrderInTheNextPump) {
  const std::string id = AsyncCall();
  NativeCommunicater::NativeCommunicaterForAndroidListener listener;
  const std::vector<std::function<void()>> deliveries = {
      [&] { listener.recive_native_call_application("first", ""); },
      [&] { listener.recive_report_download_task_report("u", 3, 1, 2, 0, ""); },
      [&] { listener.recive_native_call_application_block(id, "third"); },
      [&] { listener.recive_native_call_application("fourth", ""); },
  };
  for (size_t lane = 0; lane < deliveries.size(); ++lane) {
    host().RunOnHostThread(deliveries[lane], static_cast<int>(lane));
    host().Flush();  // fixes the arrival order
  }
  EXPECT_TRUE(trace.empty());  // nothing runs outside the pump
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"msg:first", "dl:u,3,1,2,0,", "block:third", "msg:fourth"}));
}

TEST_F(NativeMessageQueueTest, DeliveryDuringThePumpRunsNextFrameAfterTheBatch) {
  on_message = [this](const std::string& m) {
    if (m == "a") NativeCommunicater::recive_native_call_application("late", "");
  };
  host().SendHostMessage("a", "");
  host().SendHostMessage("b", "");
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"msg:a", "msg:b"}));
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"msg:a", "msg:b", "msg:late"}));
}

// One failing record costs only itself: it is logged, and the rest of its batch still runs.
TEST_F(NativeMessageQueueTest, FailingRecordIsLoggedAndTheRestOfTheBatchRuns) {
  LogCapture log;
  on_message = [](const std::string& m) {
    if (m == "bad") throw std::runtime_error("handler exploded");
  };
  host().SendHostMessage("bad", "");
  host().SendDownloadReport({.url = "u", .status = 3});
  host().SendHostMessage("good", "");
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"msg:bad", "dl:u,3,0,0,0,", "msg:good"}));
  EXPECT_EQ(log.Count("handler exploded"), 1);

  host().SendHostMessage("next", "");
  Step();
  EXPECT_EQ(trace.back(), "msg:next");
}

TEST_F(NativeMessageQueueTest, ClearIgnoresDeliveriesAndQueuedRecordsUntilStart) {
  auto& queue = NativeMessageDistributer::sharedInstance();
  host().SendHostMessage("queued", "");
  host().Flush();
  queue.Clear();
  host().SendHostMessage("ignored", "");
  Step();
  EXPECT_TRUE(trace.empty());

  // Starting again discards what was queued before.
  queue.Start();
  Step();
  EXPECT_TRUE(trace.empty());
  host().SendHostMessage("after", "");
  Step();
  EXPECT_EQ(trace, std::vector<std::string>{"msg:after"});
}

TEST_F(NativeMessageQueueTest, ClearDuringThePumpStopsTheBatch) {
  on_message = [](const std::string& m) {
    if (m == "stop") NativeMessageDistributer::sharedInstance().Clear();
  };
  host().SendHostMessage("stop", "");
  host().SendHostMessage("never", "");
  Step();
  EXPECT_EQ(trace, std::vector<std::string>{"msg:stop"});
}

TEST_F(NativeMessageQueueTest, RecordWithoutReceiverIsDroppedSilently) {
  LogCapture log;
  NativeCommunicater::native_call_application_call_back = nullptr;
  NativeCommunicater::report_download_task_delegate_call_back = nullptr;
  host().SendHostMessage("m", "");
  host().SendDownloadReport({.url = "u"});
  Step();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error) +
                log.Count(engine::LogType::Exception),
            0);
}

// Deliveries from the host's threads are normal: each one is processed once, the host sees a plain return,
// and the off-main-thread note is written once per kind at debug level.
TEST_F(NativeMessageQueueTest, HostThreadDeliveriesAreQueuedWithoutErrors) {
  LogCapture log;
  const std::string id1 = AsyncCall();
  const std::string id2 = AsyncCall();
  for (int i = 0; i < 3; ++i) {
    host().SendDownloadReport({.url = "http://x/f", .status = 4});
    host().SendHostMessage("noti_user_info_update", "");
  }
  host().SendBlockReply(id1, "r1");
  host().SendBlockReply(id2, "r2");
  Step();
  EXPECT_EQ(trace.size(), 8u);
  EXPECT_EQ(host().failures(), 0);
  EXPECT_EQ(log.Count("非主线程异常 url:http://x/f state:4"), 1);
  EXPECT_EQ(log.Count("非主线程异常 messageName:noti_user_info_update"), 1);
  // The block is named, its reply never.
  EXPECT_EQ(log.Count("非主线程异常 Block:" + id1), 1);
  EXPECT_EQ(log.Count("r1"), 0);
  EXPECT_EQ(log.Count("非主线程异常"), 3);
  for (const auto& line : log.lines()) {
    if (line.text.find("非主线程异常") != std::string::npos) {
      EXPECT_EQ(line.type, engine::LogType::Log);
    }
  }
}

TEST_F(NativeMessageQueueTest, MainThreadDeliveriesWriteNoNote) {
  LogCapture log;
  NativeCommunicater::recive_native_call_application("m", "");
  NativeCommunicater::recive_report_download_task_report("u", 4, 0, 0, 0, "");
  Step();
  EXPECT_EQ(trace.size(), 2u);
  EXPECT_EQ(log.Count("非主线程异常"), 0);
}

// The pump reaches the receivers through copies it keeps for one batch: a receiver that replaces itself
// hands the rest of its batch to the new one and is not let go while it still runs; one that clears itself
// drops the rest silently; and no receiver outlives the batch that saw it being replaced.
TEST_F(NativeMessageQueueTest, ReceiverThatReplacesItselfHandsOverTheRestOfTheBatch) {
  auto first_alive = std::make_shared<std::string>("first receiver's state");
  std::weak_ptr<std::string> first_watch = first_alive;
  NativeCommunicater::native_call_application_call_back = [this, state = std::move(first_alive)](
                                                              const std::string& m, const std::string&) {
    NativeCommunicater::native_call_application_call_back =
        [this](const std::string& m2, const std::string&) { trace.push_back("second:" + m2); };
    // Still this receiver's own call: its captures must be alive after the slot let go of it.
    trace.push_back("first:" + m + " " + *state);
  };
  NativeCommunicater::report_download_task_delegate_call_back = nullptr;
  host().SendHostMessage("a", "");
  host().SendDownloadReport({.url = "dropped"});
  host().SendHostMessage("b", "");
  host().SendHostMessage("c", "");
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"first:a first receiver's state", "second:b", "second:c"}));
  EXPECT_TRUE(first_watch.expired());

  // A receiver replaced between pumps ends with the replacement.
  auto second_alive = std::make_shared<int>(2);
  std::weak_ptr<int> second_watch = second_alive;
  NativeCommunicater::native_call_application_call_back = [this, state = std::move(second_alive)](
                                                              const std::string& m, const std::string&) {
    trace.push_back("third:" + m + std::to_string(*state));
  };
  host().SendHostMessage("d", "");
  Step();
  EXPECT_EQ(trace.back(), "third:d2");
  NativeCommunicater::native_call_application_call_back = nullptr;
  EXPECT_TRUE(second_watch.expired());

  // Cleared by the first record of a batch: the rest is dropped without a word.
  LogCapture log;
  NativeCommunicater::report_download_task_delegate_call_back = [this](const std::string& url, std::int32_t,
                                                                       std::int32_t, std::int32_t,
                                                                       std::int32_t, const std::string&) {
    trace.push_back("dl:" + url);
    NativeCommunicater::report_download_task_delegate_call_back = nullptr;
  };
  host().SendDownloadReport({.url = "one"});
  host().SendDownloadReport({.url = "two"});
  Step();
  EXPECT_EQ(trace.back(), "dl:one");
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error) +
                log.Count(engine::LogType::Exception),
            0);
}

// Records come back to their pools and are reused batch after batch, whatever the mix, and a batch
// stopped by a clear keeps its unrun records for reuse: later batches are whole and in order.
TEST_F(NativeMessageQueueTest, ReusedRecordsCarryNothingOver) {
  const std::string id = AsyncCall();
  host().SendHostMessage("stop", "p1");
  host().SendDownloadReport({.url = "u1", .status = 3, .cbyte = 1, .tbytes = 2, .ecode = 5, .errmsg = "e"});
  host().SendBlockReply(id, "r1");
  on_message = [](const std::string& m) {
    if (m == "stop") NativeMessageDistributer::sharedInstance().Clear();
  };
  Step();
  EXPECT_EQ(trace, std::vector<std::string>{"msg:stop=p1"});
  on_message = nullptr;
  NativeMessageDistributer::sharedInstance().Start();

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    trace.clear();
    const std::string next = AsyncCall();
    host().SendDownloadReport({.url = "u2", .status = 4});
    host().SendHostMessage("m", "");
    host().SendBlockReply(next, "");
    host().SendHostMessage("n", "q");
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"dl:u2,4,0,0,0,", "msg:m", "block:", "msg:n=q"}));
  }
}

}  // namespace
