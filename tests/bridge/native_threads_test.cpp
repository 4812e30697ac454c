// The one place threads meet: host threads delivering all three kinds while the main thread pumps,
// creates blocks and destroys their owners. Meant to run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bridge/GameObjectNativeExtension.h"
#include "bridge/NativeCommunicater.h"
#include "platform/engine/game_object.h"
#include "tests/common/bridge/host_fixture.h"

namespace {

using host::HostCall;
using host::Reply;
using host::SimulatedHost;
using NV::Third::Native::GameObjectNativeExtension;
using NV::Third::Native::NativeCommunicater;

constexpr int kLanes = 4;
constexpr int kPerLane = 1500;
constexpr int kPerFrame = 40;  // deliveries per lane and frame, at most

class NativeThreadsTest : public testing_support::HostTest {
 protected:
  void ConfigureHost(host::SimulatedHostOptions& options) override { options.host_threads = kLanes; }

  // One frame without waiting for the host: deliveries keep arriving while it runs.
  void FreeFrame() { EngineTest::Step(1.0 / 60.0); }
};

TEST_F(NativeThreadsTest, ConcurrentDeliveriesArriveOnceAndInEachThreadsOrder) {
  // Received sequence numbers per lane, across all three kinds.
  std::map<int, std::vector<int>> seen;
  int total = 0;
  auto note = [&](int lane, int seq) {
    seen[lane].push_back(seq);
    ++total;
  };
  NativeCommunicater::native_call_application_call_back = [&](const std::string& m, const std::string& p) {
    if (m == "seq") note(std::stoi(p.substr(0, p.find(':'))), std::stoi(p.substr(p.find(':') + 1)));
  };
  NativeCommunicater::report_download_task_delegate_call_back =
      [&](const std::string& url, std::int32_t, std::int32_t cbyte, std::int32_t, std::int32_t,
          const std::string&) { note(std::stoi(url), cbyte); };

  // One kept block per lane, on an owner that lives throughout.
  engine::GameObject* keeper = engine::GameObject::Create("keeper");
  std::vector<std::string> kept_ids;
  for (int lane = 0; lane < kLanes; ++lane) {
    GameObjectNativeExtension::call_native(
        keeper, "kept", "[]", [&, lane](const std::string& r) { note(lane, std::stoi(r)); }, /*keep=*/true);
    kept_ids.push_back(host().calls().back().blockID);
  }

  // Churn on the main thread: short-lived owners whose one-shot replies come back from a host thread, some
  // before and some after the owner dies. A reply must never run for a dead owner.
  int churn_replies = 0;
  int dead_owner_runs = 0;
  host().SetResponder("churn", [](SimulatedHost& h, const HostCall& call) {
    h.RunOnHostThread([&h, id = call.blockID] { h.SendBlockReply(id, "c"); }, 3);
    return Reply{};
  });

  // The lanes pace themselves on the main thread's frames, so that deliveries keep arriving while the
  // main thread pumps, creates and drops blocks.
  std::atomic<int> frames{0};
  for (int lane = 0; lane < kLanes; ++lane) {
    host().RunOnHostThread(
        [this, lane, id = kept_ids[lane], &frames] {
          for (int seq = 0; seq < kPerLane; ++seq) {
            while (frames.load() < seq / kPerFrame) std::this_thread::yield();
            switch (seq % 3) {
              case 0:
                host().SendHostMessage("seq", std::to_string(lane) + ":" + std::to_string(seq));
                break;
              case 1:
                host().SendDownloadReport({.url = std::to_string(lane), .status = 3, .cbyte = seq});
                break;
              default:
                host().SendBlockReply(id, std::to_string(seq));
                break;
            }
          }
        },
        lane);
  }

  const int expected = kLanes * kPerLane;
  std::deque<engine::Ref<engine::GameObject>> owners;
  for (int frame = 0; total < expected && frame < 100000; ++frame) {
    engine::GameObject* owner = engine::GameObject::Create("short-lived");
    engine::Ref<engine::GameObject> ref(owner);
    GameObjectNativeExtension::call_native(owner, "churn", "[]", [&, ref](const std::string&) {
      ++churn_replies;
      if (!ref) ++dead_owner_runs;
    });
    owners.push_back(ref);
    if (owners.size() > 3) {
      // Alternately at once (the reply may be anywhere by now) and at the end of the frame.
      if (frame % 2 == 0)
        engine::Object::DestroyImmediate(owners.front().get());
      else
        engine::Object::Destroy(owners.front().get());
      owners.pop_front();
    }
    FreeFrame();
    frames.fetch_add(1);
  }
  Step();

  EXPECT_EQ(total, expected);
  for (int lane = 0; lane < kLanes; ++lane) {
    SCOPED_TRACE(lane);
    const std::vector<int>& got = seen[lane];
    ASSERT_EQ(got.size(), static_cast<size_t>(kPerLane));
    for (int seq = 0; seq < kPerLane; ++seq) ASSERT_EQ(got[seq], seq);
  }
  EXPECT_GE(churn_replies, 1);  // the owners still alive at the end got theirs
  EXPECT_EQ(dead_owner_runs, 0);
  EXPECT_EQ(host().failures(), 0);
}

}  // namespace
