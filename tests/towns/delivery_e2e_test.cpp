// Town delivery end to end, over the real wire: the simulated host's own downloader and file messages
// talking to a content server on 127.0.0.1 that serves the built sample content. The test plays the
// lobby screen's part (the tap, the head's completion starting the package, the enter step, the return
// on "gohome" and the clean-up one frame later); everything else is the lobby's own code.
//
// Covered: a fresh town from tap to home; an older install updated by its patch; a town shipped only in
// the app package; the host's faults (a failed transfer, silence, a corrupted head, a refused move, a
// damaged zip, an archive entry that leaves its folder, a town folder that cannot be made), each ending
// in one clear failure to the observers with nothing half-installed and an older install intact; and
// the `lobby` program's own town run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreSlots.h"
#include "core/Msg.h"
#include "core/MsgHandler.h"
#include "core/MsgType.h"
#include "core/Res.h"
#include "core/ResLoader.h"
#include "core/ZipHelper.h"
#include "framework/FrameworkSlots.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/LobbyScriptCalls.h"
#include "lobby/LobbyTypes.h"
#include "lobby/PlatformUtils.h"
#include "platform/engine/application.h"
#include "platform/engine/md5.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/host/content_server.h"
#include "platform/savestore/save_store.h"
#include "script/ILGlobal.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/towns/package_files.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/GameCache.h"
#include "towns/GameLoader.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::Game::Core::Msg;
using NV::Game::Core::MsgType;
using NV::Game::Core::ResLoader;
using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListDataSource;
using towns_testing::MakeZip;
using towns_testing::Tree;

const fs::path kContent = LOBBY_CONTENT_DIR;
const fs::path kPackage = LOBBY_APP_PACKAGE_DIR;
const fs::path kHistory = LOBBY_CONTENT_HISTORY_DIR;
// The town that is downloaded (it has an update), the version before its update, and the town that
// ships in the app package.
constexpr const char* kTown = "town_meadow";
constexpr const char* kOldVersion = "20240601123045";
constexpr const char* kNewVersion = "20240715090000";
constexpr const char* kPackagedTown = "town_harbor";

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The current package of a town as the server serves it, and its head.
std::map<std::string, std::string> ServedFiles(const std::string& code) {
  return Tree(kContent / "towns" / code / "resfile");
}
std::string ServedHead(const std::string& code) {
  return Read(kContent / "towns" / code / "sublist" / (code + ".json"));
}

// What the observers were told, one line each: "head ok <code>", "head failed <code>", "success <name>
// <tag>", "failed <name>", "installed <name>"; progress reports are counted apart. A head that arrived
// carries on to its package inside the download manager, so the observer only listens.
class Observer final : public DownloadManager::Observer {
 public:
  std::vector<std::string> lines;
  int progressReports = 0;
  double lastProgress = 0;
  std::string lastError;

  void DownloadTaskDidSuccess(DownloadTask& task) override {
    lines.push_back("success " + task.TaskName() + " " + task.Tag.value_or("-"));
  }
  void DownloadTaskDidFailed(DownloadTask& task) override {
    lines.push_back("failed " + task.TaskName());
    lastError = task.ErrorMessage();
  }
  void DownloadTaskDidUpdateProgress(DownloadTask& task) override {
    ++progressReports;
    lastProgress = task.DownloadProgress();
  }
  void DownloadTaskPostProcessingDidSuccess(DownloadTask& task) override {
    lines.push_back("installed " + task.TaskName());
  }
  void DownloadGameHeadDidComplete(bool success, const std::string& gameCode, const std::string&,
                                   const std::string&) override {
    lines.push_back(std::string(success ? "head ok " : "head failed ") + gameCode);
  }

  // Whether the delivery of `code` has ended, either way.
  bool Ended(const std::string& code) const {
    for (const std::string& line : lines)
      if (line == "head failed " + code || line == "failed " + code || line == "installed " + code)
        return true;
    return false;
  }
};

// What one visit to a town gave.
struct Visit {
  bool loaded = false;
  int homes = 0;
  bool cleared = false;
};

class DeliveryTest : public testing_support::BridgeAppTest {
 protected:
  // The scene the lobby returns to, empty here.
  static constexpr const char* kLobbyScene = "GameLobby";

  void Configure(engine::EngineSettings& settings) override { settings.packaged_path = kPackage.string(); }

  void SetUp() override {
    BridgeAppTest::SetUp();
    savestore::DiscardAllCachedFiles();
    NV::GameLobby::ConnectFrameworkSlots();
    NV::GameLobby::RegisterLobbyTypes();
    NV::GameLobby::OfferLobbyScriptServices();
    NV::Plugin::IL::ILGlobal::Configure({.api_assembly = LOBBY_CONTENT_SCRIPTAPI_DLL});
    NV::Game::Core::CoreSlots::clearScriptDomain = &NV::Plugin::IL::ILGlobal::Clear;
    ServeContent(kContent);
    engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<engine::SceneBuilder> {
      if (name != kLobbyScene) return std::nullopt;
      return [](const std::string&) { return true; };
    });
    // Start-up's order: the download manager on the host's reports, then the catalogue.
    DownloadManager::Instance()->Init();
    DownloadManager::Instance()->AddObserver(&observer);
    (void)ClientAssetsManager::Instance();
  }

  void TearDown() override {
    if (auto* manager = DownloadManager::Instance()) manager->RemoveObserver(&observer);
    ResLoader::Clear();
    Msg::getInstance().Cleanup();
    NV::Game::Core::CoreSlots::clearScriptDomain = nullptr;
    RLFramework::FrameworkSlots::Clear();
    NV::GameLobby::GeneralToastUI::openToastUI = nullptr;
    savestore::DiscardAllCachedFiles();
    BridgeAppTest::TearDown();
    server_.reset();
  }

  // Serves `folder` from a fresh server; its town list points at that server.
  void ServeContent(const fs::path& folder) {
    server_.reset();
    server_ = std::make_unique<host::ContentServer>(
        host::ContentServerOptions{.folder = folder, .content_base_url = LOBBY_CONTENT_BASE_URL});
    ASSERT_TRUE(server_->Start());
    host().SetServerBaseUrl(server_->baseUrl());
  }

  // Start-up's catalogue: the packaged (or cached) list, then the served list, which refreshes the
  // towns' package addresses and digests. False when the served list did not arrive.
  bool LoadCatalogue() {
    ClientAssetsManager& catalogue = ClientAssetsManager::Instance();
    catalogue.LoadTownItemList();
    bool refreshed = false;
    catalogue.SetShouldUpdateDataSource(true);
    catalogue.OnGameListUpdate = [&refreshed] { refreshed = true; };
    catalogue.DownloadGameLobbyResIfNeeded();
    const bool ok = Settle([&] { return refreshed; });
    catalogue.OnGameListUpdate = nullptr;
    return ok;
  }

  std::shared_ptr<TownItem> Item(const std::string& code) {
    return TownListDataSource::Instance().ItemForGameID(code);
  }
  // The lobby screen's test of a town a tap enters.
  bool Installed(const std::string& code) {
    auto item = Item(code);
    return item && !item->GameNeedUpdate() && item->GameIsComplete();
  }

  // Quarter seconds of real time, one tick of the download manager each, after the host's transfers
  // have settled, until `done` holds; false when it still does not after `wall_seconds` of the machine's
  // time (unpacking runs on a worker thread).
  bool Settle(const std::function<bool()>& done, double wall_seconds = 30.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      host().WaitForDownloads(10.0);
      Step(0.25);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // A tap on a town that is not installed, as the lobby screen makes it; returns when the delivery has
  // ended either way.
  void Deliver(const std::string& code) {
    auto item = Item(code);
    ASSERT_TRUE(item) << code;
    ASSERT_FALSE(Installed(code)) << code << " is installed already";
    ClientAssetsManager::Instance().ResetToastUISource("Lobby");
    DownloadManager::Instance()->DownloadGameHead(code, item->game_resource_url, item->game_json_md5);
    ASSERT_TRUE(Settle([&] { return observer.Ended(code); })) << "no end of the delivery";
    // A failed delivery must have stopped everything it started.
    Settle([] { return !DownloadManager::Instance()->HasDownloadTask(); }, 2.0);
  }

  // The enter step, the town's run until "gohome", the return and the clean-up one frame later.
  Visit Play(const std::string& code) {
    Visit visit;
    auto item = Item(code);
    if (!item) return visit;
    ResLoader::Init(AppRunningEnvironment::GetThirdGameResCachePath(code).value_or(""),
                    AppRunningEnvironment::GetThirdGameResBundlePath(code).value_or(""), true,
                    item->game_resource_url, code,
                    NV::GameLobby::PlatformUtils::Instance().CurRuntimePlatform());
    auto home = NV::Game::Core::MsgHandler::Make([&visit](const std::string&) { ++visit.homes; });
    Msg::getInstance().AddMsgListener(MsgType::HOME, home);
    bool reported = false;
    NV::GameLobby::GameLoader::Instance().LoadGame(*ClientAssetsManager::Instance().GameCache, item,
                                                   [&](bool loaded) {
                                                     reported = true;
                                                     visit.loaded = loaded;
                                                   });
    if (!Settle([&] { return reported; }) || !visit.loaded) {
      // No town runs to send the child home; the listener must not outlive this visit.
      Msg::getInstance().RemoveMsgListener(MsgType::HOME, home);
      return visit;
    }
    for (int i = 0; i < 600 && visit.homes == 0; ++i) HostTest::Step(1.0 / 30);
    StepFrames(5, 1.0 / 30);  // a second "gohome" would be counted here
    // The return: the lobby scene replaces the town's, and one frame later the town's runtime goes.
    engine::Time::set_timeScale(1.0f);
    engine::SceneManager::LoadScene(kLobbyScene);
    HostTest::Step(1.0 / 30);
    ResLoader::Clear();
    visit.cleared = !Msg::getInstance().ContainsMsg(MsgType::HOME) &&
                    NV::Plugin::IL::ILGlobal::AssemblyStream() == nullptr &&
                    NV::Game::Core::Res::abCache.empty() && NV::Game::Core::Res::reshash.empty();
    return visit;
  }

  // The older version of the updatable town, installed as the lobby would have left it: its files, its
  // downloaded and installed heads, its record.
  void InstallOldVersion() {
    const fs::path old = kHistory / kTown / kOldVersion;
    const std::string head = Read(old / "sublist" / (std::string(kTown) + ".json"));
    ASSERT_TRUE(
        NV::Game::Core::ZipHelper::UnzipFile((old / "zip/resfile.zip").string(), Resfile(kTown).string()));
    Write(Sublist(kTown) / engine::Md5Hex(head), head);
    Write(Sublist(kTown) / (std::string(kTown) + ".json"), head);
    ClientAssetsManager::Instance().GameCache->SaveDownloaded(kTown);
    oldFiles = Tree(Resfile(kTown));
    oldHead = head;
    ASSERT_FALSE(oldFiles.empty());
  }

  fs::path TownFolder(const std::string& code) const {
    return fs::path(engine::Application::persistentDataPath()) / "GameDataV2" / code;
  }
  fs::path Resfile(const std::string& code) const { return TownFolder(code) / "resfile"; }
  fs::path Sublist(const std::string& code) const { return TownFolder(code) / "sublist"; }
  std::string ZipUrl() const { return server_->Url(std::string("/towns/") + kTown + "/zip/resfile.zip"); }
  std::string PatchUrl() const {
    return server_->Url(std::string("/towns/") + kTown + "/patch/" + kNewVersion + ".zip");
  }
  std::string HeadUrl() const {
    return server_->Url(std::string("/towns/") + kTown + "/sublist/" + kTown + ".json");
  }

  // The town's lines in the log, in order.
  static std::vector<std::string> TownLines(const testing_support::LogCapture& log, const std::string& code) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
      if (line.text.starts_with("[" + code + "]")) out.push_back(line.text);
    return out;
  }
  // Every captured line, for failure messages.
  static std::string Lines(const testing_support::LogCapture& log) {
    std::string all;
    for (const auto& line : log.lines()) all += line.text + "\n";
    return all;
  }
  static bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& line : lines)
      if (line.starts_with(start)) return true;
    return false;
  }

  Observer observer;
  std::map<std::string, std::string> oldFiles;
  std::string oldHead;
  std::unique_ptr<host::ContentServer> server_;
};

// ---------------------------------------------------------------------------------------------------
// The main paths

// Tap, head, zip, unpack, installed, start, "gohome", clean-up: every step over the real wire.
TEST_F(DeliveryTest, ATappedTownIsDeliveredStartedAndClearedAfterItSendsTheChildHome) {
  ASSERT_TRUE(LoadCatalogue());
  auto item = Item(kTown);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->game_resource_url, server_->Url(std::string("/towns/") + kTown))
      << "the served list applies";
  EXPECT_FALSE(Installed(kTown));

  Deliver(kTown);
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"head ok town_meadow", "success town_meadow Zip",
                                                      "installed town_meadow"}));
  EXPECT_GE(observer.progressReports, 1);
  EXPECT_FLOAT_EQ(observer.lastProgress, 1.0f);
  // Fetched once each, and only the head and the whole package.
  EXPECT_EQ(server_->RequestCount(std::string("/towns/") + kTown + "/sublist/" + kTown + ".json"), 1);
  EXPECT_EQ(server_->RequestCount(std::string("/towns/") + kTown + "/zip/resfile.zip"), 1);
  EXPECT_EQ(server_->RequestCount(std::string("/towns/") + kTown + "/patch/" + kNewVersion + ".zip"), 0);

  // Installed: the package's files byte for byte, the head as installed head, the pending folder gone.
  EXPECT_EQ(Tree(Resfile(kTown)), ServedFiles(kTown));
  EXPECT_EQ(Read(Sublist(kTown) / (std::string(kTown) + ".json")), ServedHead(kTown));
  EXPECT_EQ(Read(Sublist(kTown) / item->game_json_md5), ServedHead(kTown));
  EXPECT_FALSE(fs::exists(TownFolder(kTown) / "zip"));
  EXPECT_TRUE(Installed(kTown));
  EXPECT_TRUE(ClientAssetsManager::Instance().GameCache->IsDownloadedFromCache(*item));

  testing_support::LogCapture log;
  const Visit visit = Play(kTown);
  EXPECT_TRUE(visit.loaded) << Lines(log);
  EXPECT_EQ(visit.homes, 1);
  EXPECT_TRUE(visit.cleared);
  const auto lines = TownLines(log, kTown);
  EXPECT_TRUE(HasLine(lines, "[town_meadow] Welcome back to the meadow!")) << "the current version runs";
  EXPECT_TRUE(HasLine(lines, "[town_meadow] going home after"));
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
}

// A town installed at its older version is brought up to date by its patch alone, and then runs the
// new version.
TEST_F(DeliveryTest, AnOlderInstallIsUpdatedByItsPatch) {
  InstallOldVersion();
  ASSERT_TRUE(LoadCatalogue());
  EXPECT_FALSE(Installed(kTown)) << "the current head is not there yet";

  Deliver(kTown);
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"head ok town_meadow", "success town_meadow Patch",
                                                      "installed town_meadow"}));
  EXPECT_EQ(server_->RequestCount(std::string("/towns/") + kTown + "/patch/" + kNewVersion + ".zip"), 1);
  EXPECT_EQ(server_->RequestCount(std::string("/towns/") + kTown + "/zip/resfile.zip"), 0);
  EXPECT_EQ(Tree(Resfile(kTown)), ServedFiles(kTown));
  EXPECT_EQ(Read(Sublist(kTown) / (std::string(kTown) + ".json")), ServedHead(kTown));
  EXPECT_FALSE(fs::exists(TownFolder(kTown) / "patch"));
  ASSERT_TRUE(Installed(kTown));

  testing_support::LogCapture log;
  const Visit visit = Play(kTown);
  EXPECT_TRUE(visit.loaded) << Lines(log);
  EXPECT_EQ(visit.homes, 1);
  EXPECT_TRUE(visit.cleared);
  const auto lines = TownLines(log, kTown);
  EXPECT_TRUE(HasLine(lines, "[town_meadow] Welcome back to the meadow!"));
  EXPECT_FALSE(HasLine(lines, "[town_meadow] Good morning, meadow!"));
}

// A path of the wrong kind where the town's folders or its head belong would fail every delivery the
// same way ("the town's head did not arrive"): it is removed, and the town is delivered.
TEST_F(DeliveryTest, APathOfTheWrongKindIsRemovedAndTheTownDelivered) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& town, const fs::path& head)> arrange;
  };
  const Case cases[] = {
      {"a file where the town's folder belongs",
       [](const fs::path& town, const fs::path&) { Write(town, "not a folder"); }},
      {"a folder where the head file belongs",
       [](const fs::path&, const fs::path& head) { fs::create_directories(head / "inside"); }},
      {"a link loop where the heads' folder belongs",
       [](const fs::path& town, const fs::path&) {
         fs::create_directories(town);
         fs::create_symlink(town / "sublist", town / "sublist");
       }},
  };
  ASSERT_TRUE(LoadCatalogue());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(TownFolder(kTown));
    observer.lines.clear();
    c.arrange(TownFolder(kTown), Sublist(kTown) / Item(kTown)->game_json_md5);
    testing_support::LogCapture log;
    Deliver(kTown);
    EXPECT_EQ(observer.lines, (std::vector<std::string>{"head ok town_meadow", "success town_meadow Zip",
                                                        "installed town_meadow"}));
    EXPECT_TRUE(log.Contains("town folders: removed")) << Lines(log);
    EXPECT_EQ(Tree(Resfile(kTown)), ServedFiles(kTown));
    ClientAssetsManager::Instance().GameCache->DeleteGame(kTown);
  }
}

// An installed town whose assembly was damaged on disk does not run; the next tap delivers it afresh and
// it runs again.
TEST_F(DeliveryTest, ADamagedInstallRepairsOnTheNextTap) {
  ASSERT_TRUE(LoadCatalogue());
  Deliver(kTown);
  ASSERT_TRUE(Installed(kTown));
  for (const auto& e : fs::recursive_directory_iterator(Resfile(kTown))) {
    if (e.path().extension() != ".dll") continue;
    std::string bytes = Read(e.path());
    bytes[bytes.size() / 2] ^= 0x04;  // one flipped bit: the same size
    Write(e.path(), bytes);
  }
  {
    testing_support::LogCapture log;
    EXPECT_FALSE(Play(kTown).loaded);
    EXPECT_TRUE(log.Contains("is damaged")) << Lines(log);
  }
  EXPECT_FALSE(Installed(kTown));
  observer.lines.clear();
  Deliver(kTown);
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"head ok town_meadow", "success town_meadow Zip",
                                                      "installed town_meadow"}));
  const Visit visit = Play(kTown);
  EXPECT_TRUE(visit.loaded);
  EXPECT_EQ(visit.homes, 1);
}

// The host pauses the package's transfer: the town waits as downloading (no failure, nothing installed)
// and, once the pause is lifted, is delivered and installed.
TEST_F(DeliveryTest, APausedPackageWaitsAndIsDeliveredOnceResumed) {
  ASSERT_TRUE(LoadCatalogue());
  host().SetDownloadFaults(ZipUrl(), {.pause = true});
  testing_support::LogCapture log;
  auto item = Item(kTown);
  ClientAssetsManager::Instance().ResetToastUISource("Lobby");
  DownloadManager::Instance()->DownloadGameHead(kTown, item->game_resource_url, item->game_json_md5);
  ASSERT_TRUE(Settle([&] { return log.Contains("下载被暂停"); })) << Lines(log);
  for (int i = 0; i < 8; ++i) Step(0.25);  // two seconds held: fewer than the task's silence allows
  EXPECT_FALSE(observer.Ended(kTown)) << testing::PrintToString(observer.lines);
  EXPECT_TRUE(DownloadManager::Instance()->IsGameDownloading(kTown));
  EXPECT_FALSE(Installed(kTown));

  host().SetDownloadFaults(ZipUrl(), {});
  ASSERT_TRUE(Settle([&] { return observer.Ended(kTown); }));
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"head ok town_meadow", "success town_meadow Zip",
                                                      "installed town_meadow"}));
  EXPECT_EQ(Tree(Resfile(kTown)), ServedFiles(kTown));
}

// The town in the app package is installed from the first start: a tap enters it, nothing is fetched,
// and its files and assembly come from the package.
TEST_F(DeliveryTest, ATownShippedInTheAppPackageStartsWithoutADownload) {
  ASSERT_TRUE(LoadCatalogue());
  ASSERT_TRUE(Installed(kPackagedTown));
  testing_support::LogCapture log;
  const Visit visit = Play(kPackagedTown);
  EXPECT_TRUE(visit.loaded);
  EXPECT_EQ(visit.homes, 1);
  EXPECT_TRUE(visit.cleared);
  EXPECT_TRUE(HasLine(TownLines(log, kPackagedTown), "[town_harbor] boat docked at berth"));
  for (const auto& request : server_->requests())
    EXPECT_FALSE(request.path.starts_with(std::string("/towns/") + kPackagedTown)) << request.path;
  EXPECT_TRUE(Tree(Resfile(kPackagedTown)).empty()) << "nothing copied out of the package";
  EXPECT_EQ(host().CallCount("add_download_task_for_url") + host().CallCount("add_simple_download_task"), 0);
}

// ---------------------------------------------------------------------------------------------------
// Faults

class DeliveryFaultTest;

struct FaultCase;
void PrintTo(const FaultCase& c, std::ostream* os);

struct FaultCase {
  const char* name = "";
  // Sets the fault up; runs before the catalogue loads.
  std::function<void(DeliveryFaultTest&)> arrange{};
  // "head" when the head task fails, "package" when the package task does.
  const char* fails = "";
  // A text the failure logs (the recorded error).
  const char* logged = "";
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class DeliveryFaultTest : public DeliveryTest, public testing::WithParamInterface<FaultCase> {
 public:
  // Test access for the cases' arrange steps.
  host::SimulatedHost& Host() { return host(); }
  std::string Zip() const { return ZipUrl(); }
  std::string Head() const { return HeadUrl(); }
  void Serve(const fs::path& folder) { ServeContent(folder); }
  fs::path Temp() const { return tempDir(); }
  fs::path Town() const { return TownFolder(kTown); }
};

// Content whose package holds, beside the town's files, an entry that climbs out of the unpacking
// folder; its head and the town list name the new archive's size and the new head's digest, so that only
// the unpacking can refuse it.
void ServeEscapingZip(DeliveryFaultTest& t) {
  const fs::path copy = t.Temp() / "content";
  fs::copy(kContent, copy, fs::copy_options::recursive);
  std::map<std::string, std::string> entries = ServedFiles(kTown);
  entries["../../../escaped.txt"] = "outside";
  const fs::path zip = copy / "towns" / kTown / "zip/resfile.zip";
  MakeZip(zip, entries);
  const fs::path head_file = copy / "towns" / kTown / "sublist" / (std::string(kTown) + ".json");
  json head = json::parse(Read(head_file));
  head["zip"][1] = fs::file_size(zip);
  const std::string head_text = head.dump(2);
  Write(head_file, head_text);
  const fs::path list_file = copy / "api/client/game/v1/list.json";
  json list = json::parse(Read(list_file));
  for (json& item : list["result"]["game_items"])
    if (item["game_code"] == kTown) item["game_json_md5"] = engine::Md5Hex(head_text);
  Write(list_file, list.dump(2));
  t.Serve(copy);
}

const FaultCase kFreshInstallFaults[] = {
    {.name = "FailedTransfer",
     .arrange = [](DeliveryFaultTest& t) { t.Host().SetDownloadFaults(t.Zip(), {.fail = true}); },
     .fails = "package",
     .logged = "simulated download failure"},
    {.name = "Silence",
     .arrange = [](DeliveryFaultTest& t) { t.Host().SetDownloadFaults(t.Zip(), {.silence = true}); },
     .fails = "package",
     .logged = "请求回调超时,任务失败！town_meadow"},
    {.name = "CorruptedHead",
     .arrange = [](DeliveryFaultTest& t) { t.Host().SetDownloadFaults(t.Head(), {.corrupt = true}); },
     .fails = "head",
     .logged = "C19315"},
    {.name = "RefusedMove",
     .arrange = [](DeliveryFaultTest& t) { t.Host().SetDownloadFaults(t.Zip(), {.refuse_move = true}); },
     .fails = "package",
     .logged = "C19304"},
    {.name = "DamagedZip",
     .arrange = [](DeliveryFaultTest& t) { t.Host().SetDownloadFaults(t.Zip(), {.corrupt = true}); },
     .fails = "package",
     .logged = "town_meadow could not be installed"},
    {.name = "EntryLeavingItsFolder",
     .arrange = ServeEscapingZip,
     .fails = "package",
     .logged = "entry refused, its name leaves the folder"},
};

// A fresh install that fails ends in one clear failure to the observers and leaves no installed file,
// no installed head and no record.
TEST_P(DeliveryFaultTest, AFailedFirstDeliveryInstallsNothing) {
  const FaultCase& c = GetParam();
  c.arrange(*this);
  ASSERT_TRUE(LoadCatalogue());
  testing_support::LogCapture log;
  Deliver(kTown);
  const std::string failure =
      std::string(c.fails) == "head" ? "head failed town_meadow" : "failed town_meadow";
  EXPECT_EQ(std::count(observer.lines.begin(), observer.lines.end(), failure), 1)
      << testing::PrintToString(observer.lines);
  EXPECT_EQ(std::count(observer.lines.begin(), observer.lines.end(), "installed town_meadow"), 0);
  EXPECT_TRUE(log.Contains(c.logged)) << c.logged << "\nin:\n" << Lines(log);
  if (std::string(c.fails) == "package") {
    // A package that arrived but did not unpack says so with its own code, not as a cancel.
    const bool unpacked =
        c.name == std::string("DamagedZip") || c.name == std::string("EntryLeavingItsFolder");
    EXPECT_NE(observer.lastError.find(unpacked ? "C19401" : "C19101"), std::string::npos)
        << observer.lastError;
  }

  EXPECT_TRUE(Tree(Resfile(kTown)).empty());
  EXPECT_FALSE(fs::exists(Sublist(kTown) / (std::string(kTown) + ".json")));
  EXPECT_FALSE(fs::exists(TownFolder(kTown) / "zip" / "resfile.zip"));
  EXPECT_FALSE(Installed(kTown));
  EXPECT_FALSE(ClientAssetsManager::Instance().GameCache->IsDownloadedFromCache(*Item(kTown)));
  // Nothing written outside the app's folders, whatever the archive said.
  for (const auto& e : fs::recursive_directory_iterator(tempDir()))
    EXPECT_NE(e.path().filename(), "escaped.txt") << e.path();
  EXPECT_EQ(host().downloadTaskCount(), 0) << "the host's transfers were cleared";
}

INSTANTIATE_TEST_SUITE_P(Faults, DeliveryFaultTest, testing::ValuesIn(kFreshInstallFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The same faults on the update of an installed town: the older version stays exactly as it was, with
// its installed head, and it still runs; the update is not taken as made, so the next tap makes it.
struct UpdateFaultCase {
  const char* name = "";
  host::DownloadFaults faults{};
};

void PrintTo(const UpdateFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class UpdateFaultTest : public DeliveryTest, public testing::WithParamInterface<UpdateFaultCase> {};

TEST_P(UpdateFaultTest, AFailedUpdateLeavesTheOlderTownIntact) {
  InstallOldVersion();
  ASSERT_TRUE(LoadCatalogue());
  host().SetDownloadFaults(PatchUrl(), GetParam().faults);
  Deliver(kTown);
  EXPECT_EQ(std::count(observer.lines.begin(), observer.lines.end(), "failed town_meadow"), 1)
      << testing::PrintToString(observer.lines);
  EXPECT_EQ(std::count(observer.lines.begin(), observer.lines.end(), "installed town_meadow"), 0);

  EXPECT_EQ(Tree(Resfile(kTown)), oldFiles);
  EXPECT_EQ(Read(Sublist(kTown) / (std::string(kTown) + ".json")), oldHead);
  EXPECT_FALSE(fs::exists(TownFolder(kTown) / "patch" / (std::string(kNewVersion) + ".zip")));
  // The update is still to be made: the next tap fetches it again rather than entering the older files
  // under the newer head.
  EXPECT_FALSE(Installed(kTown));

  // The older version still starts from its installed head.
  testing_support::LogCapture log;
  const Visit visit = Play(kTown);
  EXPECT_TRUE(visit.loaded) << Lines(log);
  EXPECT_EQ(visit.homes, 1);
  EXPECT_TRUE(HasLine(TownLines(log, kTown), "[town_meadow] Good morning, meadow!"));

  // Once the host delivers again, the next tap makes the update.
  host().ClearDownloadFaults();
  observer.lines.clear();
  Deliver(kTown);
  EXPECT_EQ(observer.lines.back(), "installed town_meadow");
  EXPECT_EQ(Tree(Resfile(kTown)), ServedFiles(kTown));
  EXPECT_TRUE(Installed(kTown));
}

INSTANTIATE_TEST_SUITE_P(Faults, UpdateFaultTest,
                         testing::Values(UpdateFaultCase{"FailedTransfer", {.fail = true}},
                                         UpdateFaultCase{"Silence", {.silence = true}},
                                         UpdateFaultCase{"RefusedMove", {.refuse_move = true}},
                                         UpdateFaultCase{"DamagedPatch", {.corrupt = true}}),
                         [](const testing::TestParamInfo<UpdateFaultCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------
// The program

// The `lobby` program's road, as `make run` starts it: through the welcome and loading screens into the
// lobby, a tap on the town, its delivery on its cell (or none for a town shipped in the app package), Play,
// the town played and cleared, the lobby again centred on it, a picture of every stage, and a summary
// that says so; a run that cannot end well says why and exits with 1.
TEST(LobbyProgramTownRun, DrivesTheRoadPlaysAndSummarises) {
  struct Run {
    std::string town;
    int exit = 0;
    std::vector<std::string> lines;
    std::vector<std::string> shots;
  };
  const std::vector<std::string> road = {"[welcome] ", "[loading] ", "[lobby] ",     "[play] ",
                                         "[town] ",    "[home] ",    "[cleared] yes"};
  const Run runs[] = {
      {kTown,
       0,
       {"town:            town_meadow", "version:         20240715090000", "delivery:        zip, ",
        "installed files: 4 of 4 (4 downloaded, 0 from the app package)", "gohome:          received",
        "cleared:         yes", "centred:         yes", "errors logged:   0", "result:          ok", "100%",
        "[downloading] town_meadow"},
       {"01-welcome.png", "02-loading.png", "03-lobby.png", "04-downloading.png", "05-play.png",
        "06-town.png", "07-home.png"}},
      {kPackagedTown,
       0,
       {"town:            town_harbor", "delivery:        none, 0 bytes",
        "installed files: 4 of 4 (0 downloaded, 4 from the app package)", "gohome:          received",
        "cleared:         yes", "centred:         yes", "result:          ok"},
       {"01-welcome.png", "02-loading.png", "03-lobby.png", "04-play.png", "05-town.png", "06-home.png"}},
      {"town_nowhere",
       1,
       {"gohome:          not received", "result:          failed: the catalogue has no town"},
       {"01-welcome.png", "02-loading.png"}},
  };
  const fs::path work = fs::temp_directory_path() / ("lobby-road-test-" + std::to_string(::getpid()));
  const fs::path out = work / "out.txt";
  for (const Run& run : runs) {
    SCOPED_TRACE(run.town);
    const fs::path shots = work / run.town;
    fs::create_directories(shots);
    const std::string command = std::string("'") + LOBBY_PROGRAM + "' --no-pacing --town " + run.town +
                                " --shots '" + shots.string() + "' --max-seconds 60 > '" + out.string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = Read(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), run.exit) << text;
    for (const std::string& line : run.lines)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    if (run.exit == 0) {
      // The stages in the order the child meets them.
      std::size_t at = 0;
      for (const std::string& stage : road) {
        const std::size_t found = text.find(stage, at);
        EXPECT_NE(found, std::string::npos) << stage << " after offset " << at << "\nin:\n" << text;
        if (found != std::string::npos) at = found;
      }
      EXPECT_EQ(text.find("frames in town:  0\n"), std::string::npos) << text;
    }
    std::vector<std::string> taken;
    for (const auto& entry : fs::directory_iterator(shots)) taken.push_back(entry.path().filename().string());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, run.shots) << text;
  }
  std::error_code ec;
  fs::remove_all(work, ec);
}

}  // namespace
