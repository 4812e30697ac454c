// Resident memory over many visits to a town in one process, over the real wire: the simulated host's own
// downloader and file messages, a content server on 127.0.0.1 serving the built sample content, the
// engine on the manual clock. A visit plays the lobby screen's part the way the delivery suite does: the
// enter step, the town's run until "gohome", the return to the lobby scene and the clean-up one frame
// later. Two kinds, 30 visits each:
//   - installed: the town is delivered once, then visited 30 times;
//   - reinstall: before each visit the town is deleted (as the parents' area deletes it) and delivered
//     again from a tap.
//
// Prints, for each kind, "rss <kind> <n>: X MB" after visits 1, 10 and 30 and "growth <kind> 10-30: X KB";
// the target is a growth under 1 MB. `--kind installed|reinstall` runs one kind alone (for a heap
// profiler); `--visits N` changes the count. The kinds run one after the other in this process, so the
// second starts where the first left off; each kind's growth is its own.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeSlots.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageComponet.h"
#include "bridge/NativeMessageDistributer.h"
#include "bridge/detail/BridgeReset.h"
#include "core/CoreSlots.h"
#include "core/Msg.h"
#include "core/MsgHandler.h"
#include "core/MsgType.h"
#include "core/ResLoader.h"
#include "framework/FrameworkSlots.h"
#include "framework/SingletonManager.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/LobbyScriptCalls.h"
#include "lobby/LobbyTypes.h"
#include "lobby/PlatformUtils.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/host/content_server.h"
#include "platform/host/simulated_host.h"
#include "platform/savestore/save_store.h"
#include "script/ILGlobal.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/GameCache.h"
#include "towns/GameInstaller.h"
#include "towns/GameLoader.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::Msg;
using NV::Game::Core::MsgType;
using NV::Game::Core::ResLoader;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::TownListDataSource;

// The downloaded town of the sample content, and the scene the lobby returns to (empty here).
constexpr const char* kTown = "town_meadow";
constexpr const char* kLobbyScene = "GameLobby";
constexpr double kFrameSeconds = 1.0 / 30;
constexpr double kTargetKb = 1024;

// Resident memory of this process, in bytes; 0 when /proc cannot tell.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// A fresh folder for the app's persistent and temporary files, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("lobby-visits-bench-" + std::to_string(random()));
    fs::create_directories(path_ / "persistent");
    fs::create_directories(path_ / "cache");
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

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

// The app's process as start-up wires it for a town's delivery and start, without the lobby's screens.
class App {
 public:
  bool Start(const fs::path& scratch) {
    engine::Engine::Reset({.clock = std::make_shared<engine::ManualClock>(),
                           .platform = engine::RuntimePlatform::Android,
                           .persistent_path = (scratch / "persistent").string(),
                           .packaged_path = LOBBY_APP_PACKAGE_DIR,
                           .temporary_path = (scratch / "cache").string()});
    if (!engine::Settings::LoadPackaged()) return Fail("no settings in the app package");
    NV::Third::Native::detail::BridgeReset::ResetProcessState();
    host_ = std::make_shared<host::SimulatedHost>(host::SimulatedHostOptions{});
    host::NativeCommunicatorForAndroid::Install(host_);
    engine::GameObject* pump = engine::GameObject::Create("NativeMessagePump");
    engine::Object::DontDestroyOnLoad(pump);
    pump->AddComponent<NV::Third::Native::NativeMessageComponet>();
    NV::Third::Native::NativeMessageDistributer::sharedInstance().Start();
    NV::Third::Native::NativeCommunicater::regist_functions();

    NV::Third::Native::AppNativeSlots::Clear();
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
    (void)NV::Third::Native::AppNativeCommunicator::Instance();
    NV::GameLobby::ConnectFrameworkSlots();
    NV::GameLobby::RegisterLobbyTypes();
    NV::GameLobby::OfferLobbyScriptServices();
    NV::Plugin::IL::ILGlobal::Configure({.api_assembly = LOBBY_CONTENT_SCRIPTAPI_DLL});
    NV::Game::Core::CoreSlots::clearScriptDomain = &NV::Plugin::IL::ILGlobal::Clear;

    server_ = std::make_unique<host::ContentServer>(
        host::ContentServerOptions{.folder = LOBBY_CONTENT_DIR, .content_base_url = LOBBY_CONTENT_BASE_URL});
    if (!server_->Start()) return Fail("the content server did not start");
    host_->SetServerBaseUrl(server_->baseUrl());
    engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<engine::SceneBuilder> {
      if (name != kLobbyScene) return std::nullopt;
      return [](const std::string&) { return true; };
    });
    DownloadManager::Instance()->Init();
    DownloadManager::Instance()->AddObserver(&observer_);
    return LoadCatalogue();
  }

  void Stop() {
    if (auto* manager = DownloadManager::Instance()) manager->RemoveObserver(&observer_);
    ResLoader::Clear();
    Msg::getInstance().Cleanup();
    NV::Game::Core::CoreSlots::clearScriptDomain = nullptr;
    RLFramework::SingletonManager::ReleaseAllSingleton();
    RLFramework::FrameworkSlots::Clear();
    NV::Third::Native::AppNativeSlots::Clear();
    NV::GameLobby::GeneralToastUI::openToastUI = nullptr;
    savestore::DiscardAllCachedFiles();
    engine::Settings::Clear();
    if (host_) host_->Flush();
    host::NativeCommunicatorForAndroid::Install(nullptr);
    NV::Third::Native::detail::BridgeReset::ResetProcessState();
    host_.reset();
    engine::Engine::Reset();
    server_.reset();
  }

  bool Installed() {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    return item && !item->GameNeedUpdate() && item->GameIsComplete();
  }

  // A tap on the town when it is not installed; true once it is.
  bool Deliver() {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    if (!item) return Fail("the catalogue has no town");
    if (Installed()) return true;
    observer_.Reset();
    ClientAssetsManager::Instance().ResetToastUISource("Lobby");
    DownloadManager::Instance()->DownloadGameHead(kTown, item->game_resource_url, item->game_json_md5);
    if (!Settle([&] { return observer_.ended; })) return Fail("no end of the delivery");
    Settle([] { return !DownloadManager::Instance()->HasDownloadTask(); }, 2.0);
    return observer_.installed ? true : Fail("the delivery failed: " + observer_.error);
  }

  // The town deleted the way the parents' area deletes it.
  void Delete() {
    NV::GameLobby::GameInstaller::DeleteThirdGame(*ClientAssetsManager::Instance().GameCache, kTown);
  }

  // The enter step, the town's run until "gohome", the return and the clean-up one frame later.
  bool Visit() {
    auto item = TownListDataSource::Instance().ItemForGameID(kTown);
    if (!item) return Fail("the catalogue has no town");
    ResLoader::Init(NV::GameLobby::AppRunningEnvironment::GetThirdGameResCachePath(kTown).value_or(""),
                    NV::GameLobby::AppRunningEnvironment::GetThirdGameResBundlePath(kTown).value_or(""), true,
                    item->game_resource_url, kTown,
                    NV::GameLobby::PlatformUtils::Instance().CurRuntimePlatform());
    int homes = 0;
    auto home = NV::Game::Core::MsgHandler::Make([&homes](const std::string&) { ++homes; });
    Msg::getInstance().AddMsgListener(MsgType::HOME, home);
    bool reported = false, loaded = false;
    NV::GameLobby::GameLoader::Instance().LoadGame(*ClientAssetsManager::Instance().GameCache, item,
                                                   [&](bool ok) {
                                                     reported = true;
                                                     loaded = ok;
                                                   });
    if (!Settle([&] { return reported; }) || !loaded) return Fail("the town did not start");
    for (int i = 0; i < 600 && homes == 0; ++i) Step();
    if (homes == 0) return Fail("no \"gohome\" from the town");
    for (int i = 0; i < 5; ++i) Step();
    engine::Time::set_timeScale(1.0f);
    engine::SceneManager::LoadScene(kLobbyScene);
    Step();
    ResLoader::Clear();
    return true;
  }

 private:
  bool Fail(const std::string& why) {
    std::fprintf(stderr, "visits: %s\n", why.c_str());
    return false;
  }

  void Step() {
    host_->Flush();
    engine::Engine::Get().Step(kFrameSeconds);
  }

  // Quarter seconds of game time, after the host's transfers have settled, until `done` holds; false
  // when it still does not after `wall_seconds` of the machine's time (unpacking runs on a worker).
  bool Settle(const std::function<bool()>& done, double wall_seconds = 30.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      host_->WaitForDownloads(10.0);
      host_->Flush();
      engine::Engine::Get().Step(0.25);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // Start-up's catalogue: the packaged list, then the served list, which gives the towns the server's
  // addresses.
  bool LoadCatalogue() {
    ClientAssetsManager& catalogue = ClientAssetsManager::Instance();
    catalogue.LoadTownItemList();
    bool refreshed = false;
    catalogue.SetShouldUpdateDataSource(true);
    catalogue.OnGameListUpdate = [&refreshed] { refreshed = true; };
    catalogue.DownloadGameLobbyResIfNeeded();
    const bool ok = Settle([&] { return refreshed; });
    catalogue.OnGameListUpdate = nullptr;
    return ok ? true : Fail("the served town list did not arrive");
  }

  std::shared_ptr<host::SimulatedHost> host_;
  std::unique_ptr<host::ContentServer> server_;
  Observer observer_;
};

// `visits` visits of one kind; false when one of them failed.
bool RunKind(App& app, std::string_view kind, int visits) {
  const bool reinstall = kind == "reinstall";
  double at10 = 0, last = 0;
  for (int n = 1; n <= visits; ++n) {
    if (reinstall) app.Delete();
    if (!app.Deliver() || !app.Visit()) {
      std::fprintf(stderr, "visits: %.*s visit %d failed\n", static_cast<int>(kind.size()), kind.data(), n);
      return false;
    }
    last = ResidentBytes();
    if (n == 10) at10 = last;
    if (n == 1 || n == 10 || n == visits)
      std::printf("rss %.*s %d: %.1f MB\n", static_cast<int>(kind.size()), kind.data(), n, last / 1048576.0);
  }
  if (visits >= 10) {
    const double growthKb = (last - at10) / 1024.0;
    std::printf("growth %.*s 10-%d: %.0f KB (target under %.0f KB: %s)\n", static_cast<int>(kind.size()),
                kind.data(), visits, growthKb, kTargetKb, growthKb < kTargetKb ? "met" : "not met");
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
  engine::Debug::SetConsoleEcho(false);
  ScratchFolder scratch;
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
