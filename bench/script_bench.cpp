// The script runtime against its nearest baselines, in one run:
//   - forwarding Update to 1000 script components through their adapters, against a bare loop of
//     mono_runtime_invoke on the same methods and objects (ratio printed; the target is 1.3 or less);
//   - one town's domain cycle: create, load the town's assembly, unload;
//   - resident memory after 1, 10 and 30 town cycles, which should stay flat.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "bench/common/best_time_reporter.h"
#include "bench/common/resident_memory.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/interp/gc_handle.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILGlobal.h"
#include "script/RedirectGameObject.h"
#include "script/ScriptDomain.h"
#include "tests/common/script_harness_allow.h"

namespace {

using NV::Plugin::IL::ILBehaviourAdapter;
using NV::Plugin::IL::ILGlobal;

constexpr int kComponents = 1000;

std::vector<std::uint8_t> ReadTown(const char* file) {
  std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Resident memory of this process in MB; 0 when it cannot be read.
double ResidentMegabytes() {
  return bench_support::ResidentMegabytes().value_or(0);
}

// A town with kComponents script components that implement Update.
struct Town {
  std::vector<ILBehaviourAdapter*> adapters;
  std::vector<interp::GcHandle> objects;  // the same script objects, for the bare loop
  MonoMethod* update = nullptr;

  bool Open(int components) {
    if (!ILGlobal::Load(ReadTown("town_basic.dll"))) return false;
    auto* domain = ILGlobal::AppDomain();
    MonoClass* spin = domain->FindScriptClass("Game.Basic.Spin");
    update = domain->interp().FindMethod(spin, "Update", 0);
    for (int i = 0; i < components; ++i) {
      auto* go = engine::GameObject::Create("spin " + std::to_string(i));
      MonoObject* instance = NV::Plugin::IL::RedirectGameObject::AddScriptComponent(*domain, *go, spin);
      auto* adapter = dynamic_cast<ILBehaviourAdapter*>(domain->objects().FromManaged(instance));
      if (!adapter) return false;
      adapters.push_back(adapter);
      objects.push_back(domain->interp().handles().Pin(instance));
    }
    // Start and the first forwarded calls fill the caches.
    engine::Engine::Get().Step(1.0 / 60);
    return update != nullptr;
  }

  void Close() {
    objects.clear();
    for (ILBehaviourAdapter* a : adapters) engine::Object::DestroyImmediate(a->gameObject());
    adapters.clear();
    ILGlobal::Clear();
  }
};

Town* g_town = nullptr;

void AdapterUpdate(benchmark::State& state) {
  for (auto _ : state)
    for (ILBehaviourAdapter* a : g_town->adapters) a->Update();
  state.SetItemsProcessed(state.iterations() * kComponents);
}

void BareInvokeUpdate(benchmark::State& state) {
  MonoMethod* update = g_town->update;
  for (auto _ : state) {
    for (const interp::GcHandle& h : g_town->objects) {
      MonoObject* exc = nullptr;
      mono_runtime_invoke(update, h.Target(), nullptr, &exc);
      benchmark::DoNotOptimize(exc);
    }
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}

// The whole engine frame with the same components, for scale (not part of the ratio).
void EngineFrame(benchmark::State& state) {
  for (auto _ : state) engine::Engine::Get().Step(1.0 / 60);
}

void DomainCycle(benchmark::State& state) {
  const std::vector<std::uint8_t> town = ReadTown("town_basic.dll");
  for (auto _ : state) {
    ILGlobal::AppDomain();
    ILGlobal::Load(town);
    ILGlobal::Clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Debug::SetConsoleEcho(false);
  engine::Engine::Reset({.clock = std::make_shared<engine::ManualClock>()});
  // The benchmark's town is the script suite's, whose harness code the sandbox allows only for it.
  ILGlobal::Configure(
      {.api_assembly = LOBBY_SCRIPTAPI_DLL, .extra_allowed = testing_support::kScriptHarnessAllowed});

  Town town;
  if (!town.Open(kComponents)) {
    std::fprintf(stderr, "the benchmark town could not be set up\n");
    return 1;
  }
  g_town = &town;
  bench_support::BestTimeReporter reporter;
  // Each forwarded run sits right beside its baseline, several times over, and the best of each counts,
  // so the ratio compares like with like as the machine's load drifts.
  for (int i = 0; i < 7; ++i) {
    benchmark::RegisterBenchmark("AdapterUpdate", AdapterUpdate)->MinTime(0.1);
    benchmark::RegisterBenchmark("BareInvokeUpdate", BareInvokeUpdate)->MinTime(0.1);
  }
  benchmark::RegisterBenchmark("EngineFrame", EngineFrame)->Repetitions(3);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  town.Close();
  g_town = nullptr;

  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark("DomainCycle", DomainCycle)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  reporter.PrintRatio("AdapterUpdate/BareInvokeUpdate", "AdapterUpdate", "BareInvokeUpdate");

  // Whole town cycles: a domain, the town's assembly, 100 script components for a few frames, cleared.
  int cycles = 0;
  for (int target : {1, 10, 30}) {
    for (; cycles < target; ++cycles) {
      Town t;
      if (!t.Open(100)) return 1;
      engine::Engine::Get().StepFrames(3, 1.0 / 60);
      t.Close();
      engine::Engine::Get().Step(1.0 / 60);
    }
    std::printf("resident memory after %d town cycles: %.1f MB\n", target, ResidentMegabytes());
  }
  return 0;
}
