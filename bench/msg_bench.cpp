// Triggering a bus message against the nearest plain baseline: a loop over the same callables held in
// std::function. Prints "ratio <case>: X.XX" (bus time / loop time) for every case at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/best_time_reporter.h"
#include "core/Msg.h"

namespace {

using NV::Game::Core::Msg;
using NV::Game::Core::MsgHandler;

// What a cheap real handler does: fold its arguments into some state.
struct AddInt {
  std::int64_t* sink;
  void operator()(int v) const { *sink += v; }
};
struct AddIntFloat {
  std::int64_t* sink;
  void operator()(int v, float f) const { *sink += v + static_cast<std::int64_t>(f); }
};

void BusInt(benchmark::State& state) {
  std::int64_t sink = 0;
  Msg bus;
  for (int i = 0; i < state.range(0); ++i) bus.AddMsgListener("SCORE", MsgHandler::Make(AddInt{&sink}));
  int v = 1;
  for (auto _ : state) {
    bus.TriggerMsg("SCORE", v);
    benchmark::DoNotOptimize(sink);
  }
}

void LoopInt(benchmark::State& state) {
  std::int64_t sink = 0;
  std::vector<std::function<void(int)>> handlers;
  for (int i = 0; i < state.range(0); ++i) handlers.emplace_back(AddInt{&sink});
  benchmark::DoNotOptimize(handlers.data());
  int v = 1;
  for (auto _ : state) {
    for (const auto& h : handlers) h(v);
    benchmark::DoNotOptimize(sink);
  }
}

void BusIntFloat(benchmark::State& state) {
  std::int64_t sink = 0;
  Msg bus;
  for (int i = 0; i < state.range(0); ++i) bus.AddMsgListener("SCORE", MsgHandler::Make(AddIntFloat{&sink}));
  int v = 1;
  float f = 2.0f;
  for (auto _ : state) {
    bus.TriggerMsg("SCORE", v, f);
    benchmark::DoNotOptimize(sink);
  }
}

void LoopIntFloat(benchmark::State& state) {
  std::int64_t sink = 0;
  std::vector<std::function<void(int, float)>> handlers;
  for (int i = 0; i < state.range(0); ++i) handlers.emplace_back(AddIntFloat{&sink});
  benchmark::DoNotOptimize(handlers.data());
  int v = 1;
  float f = 2.0f;
  for (auto _ : state) {
    for (const auto& h : handlers) h(v, f);
    benchmark::DoNotOptimize(sink);
  }
}

// Each bus case runs right beside its loop, several times over: the machine's load drifts, and the ratio
// should compare like with like.
void RegisterCases() {
  for (int handlers : {1, 10, 100}) {
    benchmark::RegisterBenchmark("BusInt", BusInt)->Arg(handlers)->Repetitions(5);
    benchmark::RegisterBenchmark("LoopInt", LoopInt)->Arg(handlers)->Repetitions(5);
    benchmark::RegisterBenchmark("BusIntFloat", BusIntFloat)->Arg(handlers)->Repetitions(5);
    benchmark::RegisterBenchmark("LoopIntFloat", LoopIntFloat)->Arg(handlers)->Repetitions(5);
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
  static const char* const kCases[][2] = {{"BusInt", "LoopInt"}, {"BusIntFloat", "LoopIntFloat"}};
  for (const auto& [bus, loop] : kCases) {
    for (const char* handlers : {"1", "10", "100"}) {
      const std::string measured = std::string(bus) + "/" + handlers;
      reporter.PrintRatio(measured, measured, std::string(loop) + "/" + handlers);
    }
  }
  return 0;
}
