// The drain of the host message queue: 100 000 records delivered beforehand by 4 host threads through the
// listener entries (untimed: producers and consumer timed together measured lock contention, which swung
// from run to run), then handed out by one pump on the main thread. The baseline is the bare form of the
// same drain: a locked vector of records by value, swapped out, walked and destroyed, doing the per-record
// work the queue must do — the live-owner lookup of a block reply under its table's lock, the call of the
// block or the receiver, and letting go of the record's reference to its block. Prints "ns/record <case>:
// ...", "spread <case>: ..." (the repetitions' standard deviation over their mean) and "ratio <case>: X.XX"
// (queue drain / baseline drain) for every case.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/common/best_time_reporter.h"
#include "bridge/GameObjectNativeExtension.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageDistributer.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/host/simulated_host.h"

namespace {

using NV::Third::Native::GameObjectNativeExtension;
using NV::Third::Native::NativeCommunicater;
using NV::Third::Native::NativeMessageDistributer;

constexpr int kThreads = 4;
constexpr int kRecords = 100000;
constexpr int kPerThread = kRecords / kThreads;
constexpr int kRepetitions = 9;

// What the host sends: a notification, a download report, or a block reply, by case.
enum class Kind { kNotification, kDownload, kBlock, kMixed };
constexpr const char* kKindNames[] = {"notification", "download", "block", "mixed"};

Kind KindOf(int index, Kind kind) {
  return kind == Kind::kMixed ? static_cast<Kind>(index % 3) : kind;
}

const std::string kMessage = "noti_user_info_update";
const std::string kParams = "{\"uid\":\"2f9c41\",\"level\":3}";
const std::string kUrl = "https://content.example.invalid/towns/town_0042/zip/resfile.zip";

// The bridge wired as start-up wires it, with receivers that only count, and one kept block per thread.
// The receivers run on the main thread, so their count is a plain one, as the baseline's receiver keeps.
struct Wiring {
  int handled = 0;
  std::shared_ptr<host::SimulatedHost> host;
  std::vector<std::string> block_ids;

  Wiring() {
    engine::Debug::SetConsoleEcho(false);
    engine::Engine::Reset();
    engine::Application::set_platform(engine::RuntimePlatform::Android);
    host = std::make_shared<host::SimulatedHost>(
        host::SimulatedHostOptions{.delivery = host::DeliveryThread::kCaller});
    host::NativeCommunicatorForAndroid::Install(host);
    NativeMessageDistributer::sharedInstance().Start();
    NativeCommunicater::regist_functions();
    NativeCommunicater::native_call_application_call_back = [this](const std::string&, const std::string&) {
      ++handled;
    };
    NativeCommunicater::report_download_task_delegate_call_back =
        [this](const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
               const std::string&) { ++handled; };
    engine::GameObject* owner = engine::GameObject::Create("BenchOwner");
    for (int t = 0; t < kThreads; ++t) {
      GameObjectNativeExtension::call_native(
          owner, "bench_kept", "[]", [this](const std::string&) { ++handled; },
          /*keep=*/true);
      block_ids.push_back(host->calls().back().blockID);
    }
  }
};

Wiring& Wired() {
  static Wiring* wiring = new Wiring();
  return *wiring;
}

// Four host threads deliver through the listener entries, exactly as the host calls them.
void FillQueue(Kind kind, Wiring& w) {
  NativeCommunicater::NativeCommunicaterForAndroidListener listener;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        switch (KindOf(i, kind)) {
          case Kind::kNotification:
            listener.recive_native_call_application(kMessage, kParams);
            break;
          case Kind::kDownload:
            listener.recive_report_download_task_report(kUrl, 3, i, kPerThread, 0, "");
            break;
          default:
            listener.recive_native_call_application_block(w.block_ids[t], kParams);
            break;
        }
      }
    });
  }
  for (auto& p : producers) p.join();
}

void HostQueueDrain(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  Wiring& w = Wired();
  NativeMessageDistributer& queue = NativeMessageDistributer::sharedInstance();
  // One untimed round first, so every repetition starts from pools and caches in their steady state.
  FillQueue(kind, w);
  queue.Process();
  for (auto _ : state) {
    state.PauseTiming();
    w.handled = 0;
    FillQueue(kind, w);
    state.ResumeTiming();
    queue.Process();
  }
  if (w.handled != kRecords) state.SkipWithError("the pump did not hand out every record");
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// The baseline's block: its owner and its callback, kept alive by every record that carries it, as the
// queue's records keep theirs (an owner may drop a kept block while a reply to it still waits).
struct PlainBlock {
  int owner = 0;
  std::function<void(const std::string&)> callback;
};

// The baseline's records, by value in a locked vector: made by the producers, destroyed by the drain.
struct PlainRecord {
  int kind = 0;
  std::shared_ptr<PlainBlock> block{};
  std::string a{};
  std::string b{};
  std::int32_t status = 0;
  std::int32_t cbyte = 0;
  std::int32_t tbytes = 0;
  std::int32_t ecode = 0;
};

void SwapDrain(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  std::mutex mutex;
  std::mutex owners_mutex;
  std::unordered_map<int, int> owners{{1, 1}};
  std::vector<PlainRecord> waiting;
  std::vector<PlainRecord> batch;
  int handled = 0;
  std::function<void(const PlainRecord&)> receiver = [&handled](const PlainRecord&) { ++handled; };
  std::vector<std::shared_ptr<PlainBlock>> blocks;
  for (int t = 0; t < kThreads; ++t)
    blocks.push_back(std::make_shared<PlainBlock>(
        PlainBlock{.owner = 1, .callback = [&handled](const std::string&) { ++handled; }}));
  auto fill = [&] {
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
      producers.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) {
          PlainRecord r;
          switch (KindOf(i, kind)) {
            case Kind::kNotification:
              r = {.kind = 2, .a = kMessage, .b = kParams};
              break;
            case Kind::kDownload:
              r = {.kind = 3, .a = kUrl, .b = "", .status = 3, .cbyte = i, .tbytes = kPerThread};
              break;
            default:
              r = {.kind = 1, .block = blocks[t], .b = kParams};
              break;
          }
          std::lock_guard lock(mutex);
          waiting.push_back(std::move(r));
        }
      });
    }
    for (auto& p : producers) p.join();
  };
  auto drain = [&] {
    {
      std::lock_guard lock(mutex);
      waiting.swap(batch);
    }
    for (const PlainRecord& r : batch) {
      if (r.kind == 1) {
        bool alive = false;
        {
          std::lock_guard lock(owners_mutex);
          alive = owners.contains(r.block->owner);
        }
        if (alive) r.block->callback(r.b);
      } else {
        receiver(r);
      }
    }
    // Destroying the batch lets go of the records' blocks and text, as the queue's recycling does.
    batch.clear();
  };
  // One untimed round first, as for the queue.
  fill();
  drain();
  for (auto _ : state) {
    state.PauseTiming();
    handled = 0;
    fill();
    state.ResumeTiming();
    drain();
  }
  if (handled != kRecords) state.SkipWithError("the baseline did not hand out every record");
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Each queue case runs right beside its baseline: the machine's load drifts, and the ratio should compare
// like with like.
void RegisterCases() {
  for (int kind = 0; kind < 4; ++kind) {
    benchmark::RegisterBenchmark("HostQueueDrain", HostQueueDrain)
        ->Arg(kind)
        ->Iterations(20)
        ->Repetitions(kRepetitions)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SwapDrain", SwapDrain)
        ->Arg(kind)
        ->Iterations(20)
        ->Repetitions(kRepetitions)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterCases();
  bench_support::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (int kind = 0; kind < 4; ++kind) {
    const std::string q = "HostQueueDrain/" + std::to_string(kind);
    const std::string l = "SwapDrain/" + std::to_string(kind);
    const std::optional<double> queue = reporter.Best(q);
    const std::optional<double> swap = reporter.Best(l);
    if (!queue || !swap || *swap <= 0) continue;
    std::printf("ns/record %s: queue %.1f, swap %.1f\n", kKindNames[kind], *queue * 1e9 / kRecords,
                *swap * 1e9 / kRecords);
    const std::optional<double> qs = reporter.Spread(q);
    const std::optional<double> ls = reporter.Spread(l);
    if (qs && ls)
      std::printf("spread %s: queue %.1f%%, swap %.1f%%\n", kKindNames[kind], *qs * 100, *ls * 100);
    reporter.PrintRatio(std::string("host_queue_") + kKindNames[kind], q, l);
  }
  return 0;
}
