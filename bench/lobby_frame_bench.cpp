// One engine frame of the app against the engine's empty frame, in one run:
//   - the lobby: the main lobby screen open over the built app package, 50 towns on its list (their art
//     from the sample towns' art bundles, in turn), settled after its first screen has loaded;
//   - a town: 200 script components with an Update in a running town scene, the lobby closed as it is
//     while a town runs;
//   - the baseline: `Engine::Step` with nothing in the scene, on a fresh engine, before and after.
// The app starts the way the program starts it: the packaged settings and scenes, the simulated host,
// the start scene and its launcher. Frames run on the manual clock, 1/60 s each.
//
// Prints the best CPU time per frame of each, "ratio lobby_frame: X" and "ratio town_frame: X" (frame
// over empty frame), and whether each frame stays under the target of 1 ms on this machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/best_time_reporter.h"
#include "bench/common/lobby_app.h"
#include "framework/UIManager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/settings.h"
#include "platform/host/native_bridge.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILGlobal.h"
#include "script/RedirectGameObject.h"
#include "script/ScriptBindings.h"
#include "script/ScriptDomain.h"
#include "shell/GameLauncher.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LobbyUI.h"
#include "shell/ShellInstall.h"
#include "tests/common/script_harness_allow.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownCell.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/TownListMono.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::GameLobby;
using NV::GameLobby::LobbyUI;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListDataSource;

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kTowns = 50;
constexpr int kComponents = 200;
constexpr double kTargetSeconds = 0.001;
// The scene the benchmark town runs in: empty, like a town's scene before its scripts.
constexpr const char* kTownScene = "BenchTown";
constexpr const char* kTownCode = "town_basic";

// The best time of each benchmark as the shared reporter keeps it, and its best CPU time per iteration
// as well: the frame's cost is its CPU time, which the host's threads waiting idle do not inflate.
class FrameReporter : public bench_support::BestTimeReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto [it, added] = bestCpu_.emplace(run.run_name.function_name, seconds);
      if (!added && seconds < it->second) it->second = seconds;
    }
    BestTimeReporter::ReportRuns(runs);
  }

  std::optional<double> BestCpu(const std::string& name) const {
    const auto it = bestCpu_.find(name);
    if (it == bestCpu_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, double> bestCpu_;
};

void ResetEmptyEngine() {
  engine::Engine::Reset({.clock = std::make_shared<engine::ManualClock>()});
}

template <typename Done>
bool StepUntil(host::SimulatedHost& host, int frames, Done done) {
  return bench_support::StepUntil(host, frames, done, kFrameSeconds);
}

void StepFor(host::SimulatedHost& host, double seconds) {
  bench_support::StepFor(host, seconds, kFrameSeconds);
}

// kTowns towns for the list: the packaged list's towns in turn, each with its own code and art bundle.
std::optional<TownListDataSource::Items> FiftyTowns() {
  nlohmann::json times;
  std::int32_t plusSwitch = 1;
  const std::optional<TownListDataSource::Items> packaged = ClientAssetsManager::Instance().LoadTownListFrom(
      engine::Application::streamingAssetsPath() + "/game_config.txt",
      ClientAssetsManager::Instance().PackagedListKey().value_or(""), times, plusSwitch);
  if (!packaged) return std::nullopt;
  std::vector<std::shared_ptr<TownItem>> towns;
  for (const std::shared_ptr<TownItem>& item : *packaged)
    if (item->item_type == TownItem::kTown && item->CartoonIsDownloaded()) towns.push_back(item);
  if (towns.empty()) return std::nullopt;
  TownListDataSource::Items items;
  for (int i = 0; i < kTowns; ++i) {
    const TownItem& from = *towns[i % towns.size()];
    // The bundle's assets sit under the town's code, so the copies keep it.
    const nlohmann::json element = {{"game_code", from.game_code},
                                    {"item_type", TownItem::kTown},
                                    {"cartoon_resource_size", from.cartoon_resource_size},
                                    {"cartoon_resource_url", from.cartoon_resource_url},
                                    {"cartoon_resource_md5", from.cartoon_resource_md5},
                                    {"game_resource_url", from.game_resource_url},
                                    {"game_json_md5", from.game_json_md5}};
    std::shared_ptr<TownItem> item = TownItem::FromListElement(element).item;
    if (!item) return std::nullopt;
    items.push_back(std::move(item));
  }
  return items;
}

// Every page the list keeps loaded around the view has its art.
bool PagesLoaded(const NV::GameLobby::TownListMono& list) {
  if (!list.IsStarted() || list.ScrollWindow().empty()) return false;
  for (int index : list.ScrollWindow())
    if (list.Cells().at(index)->Content() == nullptr) return false;
  return true;
}

// The lobby screen as the loading screen leaves it, with kTowns towns, settled: its pages loaded, then a
// few seconds for the entrance, the rating try and the companion's arrival.
LobbyUI* OpenLobby(host::SimulatedHost& host) {
  std::optional<TownListDataSource::Items> items = FiftyTowns();
  if (!items) return nullptr;
  TownListDataSource::Instance().SetTownItems(std::move(*items), 1);
  if (!GameLobby::Instance().SwitchToLobby(GameLobby::kFromLaunch)) return nullptr;
  LobbyUI* lobby = nullptr;
  const bool loaded = StepUntil(host, 600, [&lobby] {
    lobby = engine::Engine::FindObjectOfType<LobbyUI>();
    return lobby != nullptr && lobby->TownList() != nullptr && PagesLoaded(*lobby->TownList());
  });
  if (!loaded || static_cast<int>(lobby->TownList()->Cells().size()) != kTowns) return nullptr;
  StepFor(host, 5.0);
  return engine::Engine::FindObjectOfType<LobbyUI>();
}

std::vector<std::uint8_t> ReadTown(const char* file) {
  std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The town's side of a town start as the town loader does it (its assembly into the app's script domain,
// its scene loaded), then the lobby's side (`SwitchToGame`), then kComponents script components with an
// Update, run until they have started.
bool EnterTown(host::SimulatedHost& host) {
  // The benchmark's town is the script suite's, whose harness code the sandbox allows only for it; the
  // lobby's start-up configured the domain without those lines, so the domain is made afresh.
  NV::Plugin::IL::ILGlobal::Configure(
      {.api_assembly = LOBBY_FRAME_SCRIPTAPI_DLL, .extra_allowed = testing_support::kScriptHarnessAllowed});
  NV::Plugin::IL::ILGlobal::Clear();
  engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<engine::SceneBuilder> {
    if (name != kTownScene) return std::nullopt;
    return engine::SceneBuilder([](const std::string&) { return true; });
  });
  NV::Plugin::IL::ScriptDomain* domain = NV::Plugin::IL::ILGlobal::AppDomain();
  if (domain == nullptr) return false;
  NV::Plugin::IL::ScriptBindings::Register(*domain);
  if (!NV::Plugin::IL::ILGlobal::Load(ReadTown("town_basic.dll"))) return false;
  engine::SceneManager::LoadScene(kTownScene);
  StepFor(host, kFrameSeconds);
  if (engine::SceneManager::GetActiveScene().name() != kTownScene) return false;
  GameLobby::Instance().SwitchToGame(true, kTownCode);
  MonoClass* spin = domain->FindScriptClass("Game.Basic.Spin");
  if (spin == nullptr) return false;
  for (int i = 0; i < kComponents; ++i) {
    auto* go = engine::GameObject::Create("spin " + std::to_string(i));
    MonoObject* instance = NV::Plugin::IL::RedirectGameObject::AddScriptComponent(*domain, *go, spin);
    if (dynamic_cast<NV::Plugin::IL::ILBehaviourAdapter*>(domain->objects().FromManaged(instance)) == nullptr)
      return false;
  }
  // Start, the closed lobby's last clean-up and the first forwarded calls, which fill the caches.
  StepFor(host, 1.0);
  return engine::Engine::FindObjectOfType<LobbyUI>() == nullptr;
}

void EmptyFrame(benchmark::State& state) {
  for (auto _ : state) engine::Engine::Get().Step(kFrameSeconds);
}

// The app's frames, the host left to deliver on its own threads as on a phone.
void LobbyFrame(benchmark::State& state) {
  for (auto _ : state) engine::Engine::Get().Step(kFrameSeconds);
}

void TownFrame(benchmark::State& state) {
  for (auto _ : state) engine::Engine::Get().Step(kFrameSeconds);
}

void Run(FrameReporter& reporter, const char* name, void (*fn)(benchmark::State&)) {
  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(3);
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

void PrintFrame(const FrameReporter& reporter, const char* label, const char* measured) {
  const std::optional<double> frame = reporter.BestCpu(measured);
  const std::optional<double> empty = reporter.BestCpu("EmptyFrame");
  if (!frame || !empty || *empty <= 0) return;
  std::printf("%s: %.1f us per frame, empty frame %.2f us\n", label, *frame * 1e6, *empty * 1e6);
  std::printf("ratio %s: %.2f\n", label, *frame / *empty);
  std::printf("%s target 1 ms per frame: %s\n", label, *frame < kTargetSeconds ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Debug::SetConsoleEcho(false);
  FrameReporter reporter;

  ResetEmptyEngine();
  Run(reporter, "EmptyFrame", EmptyFrame);

  const bench_support::ScratchFolder scratch("lobby-frame-bench");
  std::shared_ptr<host::SimulatedHost> host = bench_support::StartWelcome(scratch);
  if (!host) {
    std::fprintf(stderr, "the app did not reach its welcome screen\n");
    return 1;
  }
  if (OpenLobby(*host) == nullptr) {
    std::fprintf(stderr, "the lobby screen did not settle with %d towns\n", kTowns);
    return 1;
  }
  Run(reporter, "LobbyFrame", LobbyFrame);

  if (!EnterTown(*host)) {
    std::fprintf(stderr, "the benchmark town could not be set up\n");
    return 1;
  }
  Run(reporter, "TownFrame", TownFrame);

  // The app goes the way a test's tear-down takes it: every scene object, then the host.
  host->Flush();
  ResetEmptyEngine();
  Run(reporter, "EmptyFrame", EmptyFrame);
  benchmark::Shutdown();

  PrintFrame(reporter, "lobby_frame", "LobbyFrame");
  PrintFrame(reporter, "town_frame", "TownFrame");
  host::NativeCommunicatorForAndroid::Install(nullptr);
  return 0;
}
