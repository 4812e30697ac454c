// Resident memory over many visits to a town in one process, over the real wire: the app started the
// way the program starts it (the packaged settings and scenes, the simulated host, the start scene and
// its launcher) with the engine on the manual clock, its server requests and downloads going to a
// content server on 127.0.0.1 over the built sample content. A visit is the lobby screen's enter step,
// the town's run until it sends "gohome", the lobby screen that replaces it and the clean-up after.
// Two kinds, 30 visits each:
//   - installed: the town is delivered once, then visited 30 times;
//   - reinstall: before each visit the town is deleted (as the parents' area deletes it) and delivered
//     again from a tap.
//
// Prints, for each kind, "rss <kind> <n>: X MB" after visits 1, 10 and 30 and "growth <kind> 10-30: X KB";
// the target is a growth under 1 MB. Beside them, "heap <kind> <n>: X MB" and "heap growth <kind> 10-30:
// X KB": what is allocated and not freed. Resident memory also counts what the C library keeps of freed
// blocks: the lobby decodes large textures on every return, and the program keeps such blocks in
// mappings of their own (engine::KeepLargeBlocksMapped), as this program does; without that, resident
// memory moved by tens of megabytes between runs. `--kind installed|reinstall` runs one kind alone (for a
// heap profiler); `--visits N` changes the count. The kinds run one after the other in this process, so the
// second starts where the first left off; each kind's growth is its own.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/lobby_app.h"
#include "bench/common/resident_memory.h"
#include "core/Res.h"
#include "framework/SingletonManager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/process_memory.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/host/content_server.h"
#include "platform/host/native_bridge.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"
#include "script/ILGlobal.h"
#include "shell/GameLauncher.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LobbyUI.h"
#include "shell/ShellInstall.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/GameCache.h"
#include "towns/GameInstaller.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::LobbyUI;
using NV::GameLobby::TownListDataSource;

// The downloaded town of the sample content.
constexpr const char* kTown = "town_meadow";
constexpr double kFrameSeconds = 1.0 / 30;
constexpr double kTargetKb = 1024;

// Resident memory of this process, in bytes; 0 when /proc cannot tell.
double ResidentBytes() {
  return bench_support::ResidentMegabytes().value_or(0) * 1024 * 1024;
}

// Bytes the process has allocated and not freed, over every malloc arena and the blocks mapped apart.
double HeapInUseBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// Whether the delivery of the town has ended, either way, since the last Reset.
class Observer final : public DownloadManager::Observer {
 public:
  void Reset() { ended = installed = false; }
  void DownloadTaskDidSuccess(DownloadTask&) override {}
  void DownloadTaskDidFailed(DownloadTask& task) override {
    ended = true;
    error = task.ErrorMessage();
  }
  void DownloadTaskDidUpdateProgress(DownloadTask&) override {}
  void DownloadTaskPostProcessingDidSuccess(DownloadTask&) override { ended = installed = true; }
  void DownloadGameHeadDidComplete(bool success, const std::string&, const std::string&,
                                   const std::string&) override {
    if (!success) ended = true;
  }

  bool ended = false;
  bool installed = false;
  std::string error;
};

// The app as the program starts it (the packaged settings and scenes, the simulated host, the start
// scene and its launcher), its server requests going to a content server over the built content, then
// the lobby screen as the loading screen leaves it.
class App {
 public:
  bool Start(const fs::path& scratch) {
    engine::Engine::Reset({.clock = std::make_shared<engine::ManualClock>(),
                           .platform = engine::RuntimePlatform::Android,
                           .persistent_path = (scratch / "persistent").string(),
                           .packaged_path = LOBBY_APP_PACKAGE_DIR,
                           .temporary_path = (scratch / "cache").string()});
    if (!engine::Settings::LoadPackaged()) return Fail("no settings in the app package");
    engine::RegisterPackagedSceneSource();
    server_ = std::make_unique<host::ContentServer>(
        host::ContentServerOptions{.folder = LOBBY_CONTENT_DIR, .content_base_url = LOBBY_CONTENT_BASE_URL});
    if (!server_->StartPreferring(PortOf(LOBBY_CONTENT_BASE_URL)))
      return Fail("the content server did not start");
    host_ = std::make_shared<host::SimulatedHost>(
        host::SimulatedHostOptions{.server_base_url = server_->baseUrl()});
    host_->SetResponder("get_environment", [](host::SimulatedHost&, const host::HostCall&) {
      const nlohmann::json* packaged = engine::Settings::Find("host.environment");
      nlohmann::json env =
          packaged != nullptr && packaged->is_object() ? *packaged : nlohmann::json::object();
      env["debug_mode"] = false;
      return host::Reply{.sync = host::ValueReply(env.dump())};
    });
    host::NativeCommunicatorForAndroid::Install(host_);
    NV::GameLobby::LoadStartScene();
    if (!StepUntil(600,
                   [] { return engine::Engine::FindObjectOfType<NV::GameLobby::GameLauncher>() != nullptr; }))
      return Fail("the launcher did not start");
    // The served list's addresses apply as it arrives, as in the program.
    ClientAssetsManager::Instance().SetShouldUpdateDataSource(true);
    if (!StepUntil(600,
                   [] { return engine::Engine::FindObjectOfType<NV::GameLobby::LauncherUI>() != nullptr; }))
      return Fail("the app did not reach its welcome screen");
    // The loading screen's step: the catalogue, then the lobby screen.
    ClientAssetsManager::Instance().LoadTownItemList();
    if (!Settle([this] { return Installable(server_->baseUrl()); }))
      return Fail("the served town list did not arrive");
    DownloadManager::Instance()->AddObserver(&observer_);
    if (!NV::GameLobby::GameLobby::Instance().SwitchToLobby(NV::GameLobby::GameLobby::kFromLaunch))
      return Fail("the lobby screen did not open");
    if (!StepUntil(600, [] { return engine::Engine::FindObjectOfType<LobbyUI>() != nullptr; }))
      return Fail("the lobby screen did not open");
    // The entrance, the rating try and the companion's arrival.
    StepFor(5.0);
    return true;
  }

  // The app goes the way the program ends it.
  void Stop() {
    if (auto* manager = DownloadManager::Instance()) manager->RemoveObserver(&observer_);
    if (host_) host_->Flush();
    engine::Engine::Get().SendApplicationQuit();
    engine::Engine::Reset();
    RLFramework::SingletonManager::ReleaseAllSingleton();
    host::NativeCommunicatorForAndroid::Install(nullptr);
    host_.reset();
    server_.reset();
  }

  // A tap on the town when it is not installed; true once it is.
  bool Deliver() {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    if (!item) return Fail("the catalogue has no town");
    if (Installed()) return true;
    observer_.Reset();
    DownloadManager::Instance()->DownloadGameHead(kTown, item->game_resource_url, item->game_json_md5);
    if (!Settle([&] { return observer_.ended; })) return Fail("no end of the delivery");
    Settle([] { return !DownloadManager::Instance()->HasDownloadTask(); }, 2.0);
    return observer_.installed ? true : Fail("the delivery failed: " + observer_.error);
  }

  // The town deleted the way the parents' area deletes it.
  void Delete() {
    NV::GameLobby::GameInstaller::DeleteThirdGame(*ClientAssetsManager::Instance().GameCache, kTown);
  }

  // The lobby screen's enter step, the town's run until it sends "gohome", the lobby screen that
  // replaces it and the clean-up a frame later.
  bool Visit() {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    LobbyUI* before = engine::Engine::FindObjectOfType<LobbyUI>();
    if (!item || before == nullptr) return Fail("no lobby screen with the town");
    const engine::Ref<LobbyUI> left(before);
    before->EnterGame(item);
    if (!StepUntil(1200, [&] {
          return left.get() == nullptr && engine::Engine::FindObjectOfType<LobbyUI>() != nullptr;
        }))
      return Fail("the town did not end in a new lobby screen");
    // The clean-up of the next frame, then the new screen's entrance.
    StepFor(2.0);
    if (NV::Plugin::IL::ILGlobal::AssemblyStream() != nullptr || !NV::Game::Core::Res::abCache.empty())
      return Fail("the town's runtime was not cleared");
    return true;
  }

 private:
  static bool Fail(const std::string& why) {
    std::fprintf(stderr, "visits: %s\n", why.c_str());
    return false;
  }

  static bool Installable(const std::string& baseUrl) {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    return item && item->game_resource_url.starts_with(baseUrl);
  }

  static bool Installed() {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    return item && !item->GameNeedUpdate() && item->GameIsComplete();
  }

  void Step() {
    host_->Flush();
    engine::Engine::Get().Step(kFrameSeconds);
  }

  template <typename Done>
  bool StepUntil(int frames, Done done) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  void StepFor(double seconds) {
    for (double t = 0; t < seconds; t += kFrameSeconds) Step();
  }

  // Frames after the host's transfers have settled, until `done` holds; false when it still does not
  // after `wall_seconds` of the machine's time (unpacking runs on a worker).
  bool Settle(const std::function<bool()>& done, double wall_seconds = 30.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      host_->WaitForDownloads(10.0);
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // The port of an "http://127.0.0.1:<port>" address; 0 when it names none.
  static int PortOf(std::string_view base_url) {
    const std::size_t colon = base_url.rfind(':');
    if (colon == std::string_view::npos) return 0;
    return std::atoi(std::string(base_url.substr(colon + 1)).c_str());
  }

  std::shared_ptr<host::SimulatedHost> host_;
  std::unique_ptr<host::ContentServer> server_;
  Observer observer_;
};

// `visits` visits of one kind; false when one of them failed.
bool RunKind(App& app, std::string_view kind, int visits) {
  const bool reinstall = kind == "reinstall";
  const std::string name(kind);
  double rssAt10 = 0, heapAt10 = 0, rss = 0, heap = 0;
  for (int n = 1; n <= visits; ++n) {
    if (reinstall) app.Delete();
    if (!app.Deliver() || !app.Visit()) {
      std::fprintf(stderr, "visits: %s visit %d failed\n", name.c_str(), n);
      return false;
    }
    rss = ResidentBytes();
    heap = HeapInUseBytes();
    if (n == 10) {
      rssAt10 = rss;
      heapAt10 = heap;
    }
    if (n == 1 || n == 10 || n == visits) {
      std::printf("rss %s %d: %.1f MB\n", name.c_str(), n, rss / 1048576.0);
      std::printf("heap %s %d: %.1f MB\n", name.c_str(), n, heap / 1048576.0);
    }
  }
  if (visits >= 10) {
    const double growthKb = (rss - rssAt10) / 1024.0;
    std::printf("growth %s 10-%d: %.0f KB\n", name.c_str(), visits, growthKb);
    std::printf("heap growth %s 10-%d: %.0f KB\n", name.c_str(), visits, (heap - heapAt10) / 1024.0);
    std::printf("growth %s target under 1 MB: %s\n", name.c_str(), growthKb < kTargetKb ? "met" : "not met");
  }
  std::fflush(stdout);
  return true;
}

// The value after `name` on the command line.
std::optional<std::string> Option(int argc, char** argv, std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == name) return std::string(argv[i + 1]);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = Option(argc, argv, "--kind").value_or("");
  const int visits = std::max(1, std::atoi(Option(argc, argv, "--visits").value_or("30").c_str()));
  if (!only.empty() && only != "installed" && only != "reinstall") {
    std::fprintf(stderr, "visits: --kind takes installed or reinstall, not '%s'\n", only.c_str());
    return 2;
  }
  // As the program does at its start.
  engine::KeepLargeBlocksMapped();
  engine::Debug::SetConsoleEcho(false);
  const bench_support::ScratchFolder scratch("lobby-visits-bench");
  App app;
  if (!app.Start(scratch.path())) {
    app.Stop();
    return 1;
  }
  bool ok = true;
  for (const char* kind : {"installed", "reinstall"}) {
    if (!only.empty() && only != kind) continue;
    if (!RunKind(app, kind, visits)) {
      ok = false;
      break;
    }
  }
  app.Stop();
  return ok ? 0 : 1;
}
