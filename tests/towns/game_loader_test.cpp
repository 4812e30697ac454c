// Starting a town built here: a scene bundle with one script component and the compiled fixture town
// "gohome", installed in the download folder or shipped in the app package. The start finishes pending
// unpacking before it reads the assembly, prefers a non-empty installed copy, reports its outcome once,
// and the running town's "gohome" reaches the lobby over the message bus.
#include "towns/GameLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Msg.h"
#include "core/MsgType.h"
#include "core/Res.h"
#include "core/ResLoader.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/md5.h"
#include "platform/engine/scene.h"
#include "script/ILGlobal.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/towns/package_files.h"
#include "towns/GameCache.h"
#include "towns/TownItem.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::Msg;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgType;
using NV::Game::Core::Res;
using NV::Game::Core::ResLoader;
using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::GameCache;
using NV::GameLobby::GameLoader;
using NV::GameLobby::TownItem;
using testing_support::LogCapture;
using towns_testing::MakeZip;

constexpr const char* kCode = "town_home";
constexpr const char* kHeadMd5 = "0123456789abcdef0123456789abcdef";

// The town's one scene: an object whose script plays a few frames, then sends "gohome".
constexpr const char* kPlayground = R"({"objects": [
  {"name": "Playground", "components": [{"type": "ILBehaviour",
                                         "fields": {"IL_TYPE": "Game.Home.Playground", "IL_GUID": ""}}]}]})";

constexpr const char* kHead = R"({
  "name": "town_home", "time": "2024-06-01 12:30:45",
  "game": {"scene": "Playground", "assembly": "Scripts/town_home.dll", "name": "Home"},
  "reslist": [["bundles/main.bundle", 100], ["code/town_home.dll", 100]],
  "reshash": {"Playground": 0, "Scripts/town_home.dll": 1},
  "patch_list": [["20240601123045", 10], ["20240602000000", 10]]
})";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
std::string TownAssembly() {
  return ReadBytes(fs::path(LOBBY_SCRIPT_TOWNS_DIR) / "town_gohome.dll");
}

class GameLoaderTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  // The app package is a folder of the test's own, so towns can be shipped in it.
  void Configure(engine::EngineSettings& settings) override {
    const fs::path packaged = tempDir() / "packaged";
    fs::create_directories(packaged);
    if (!settings.packaged_path.empty())
      fs::copy_file(fs::path(settings.packaged_path) / "settings.json", packaged / "settings.json");
    settings.packaged_path = packaged.string();
  }
  engine::RuntimePlatform HostPlatform() const override { return engine::RuntimePlatform::IPhonePlayer; }

  void SetUp() override {
    BridgeAppTest::SetUp();
    NV::Plugin::IL::ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL});
    Msg::getInstance().Cleanup();
    installed_ = *AppRunningEnvironment::GetThirdGameResCachePath(kCode);
    packaged_ = *AppRunningEnvironment::GetThirdGameResBundlePath(kCode);
    cache_ = std::make_unique<GameCache>();
    item_ = TownItem::FromListElement({{"game_code", kCode}, {"game_json_md5", kHeadMd5}}).item;
    ASSERT_TRUE(item_);
    // The lobby's enter step prepares the loader first.
    ResLoader::Init(fs::path(installed_).string(), fs::path(packaged_).string(), true, std::nullopt, "",
                    "ios");
  }
  void TearDown() override {
    NV::Plugin::IL::ILGlobal::Clear();
    Res::Clear(true);
    Res::FileExistsDelegate = nullptr;
    Msg::getInstance().Cleanup();
    cache_.reset();
    BridgeAppTest::TearDown();
  }

  // A town's files under a resfile folder: the scene bundle and the assembly bytes (none: no file).
  static void WriteTown(const fs::path& resfile, std::optional<std::string> assembly,
                        const char* scene = kPlayground) {
    engine::BundleWriter w;
    ASSERT_TRUE(w.AddScene("Town/Scenes/Playground.scene", scene));
    fs::create_directories(resfile / "bundles");
    std::string error;
    ASSERT_TRUE(w.WriteToFile(resfile / "bundles" / "main.bundle", &error)) << error;
    if (assembly) Write(resfile / "code" / "town_home.dll", *assembly);
  }
  // The head, as downloaded and as installed, in the download folder or the package.
  static void WriteHead(bool inPackage) {
    const auto remote = inPackage ? AppRunningEnvironment::GetThirdGameConfigBundlePath(kCode, kHeadMd5)
                                  : AppRunningEnvironment::GetThirdGameConfigCachePath(kCode, kHeadMd5);
    Write(*remote, kHead);
    const auto local = inPackage ? AppRunningEnvironment::GetThirdGameConfigBundlePath(kCode, "")
                                 : AppRunningEnvironment::GetLocalThirdGameConfigCachePath(kCode);
    Write(*local, kHead);
  }

  // Starts the town and steps frames until its callback ran (the unpacking runs on worker threads and
  // the bundle loads over frames), then a few more so that a second report would show. Bounded by real
  // time; never sleeps.
  std::vector<bool> Start() {
    std::vector<bool> results;
    GameLoader::Instance().LoadGame(*cache_, item_, [&](bool loaded) { results.push_back(loaded); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (results.empty() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::yield();
    }
    StepFrames(3);
    return results;
  }

  fs::path installed() const { return installed_; }
  fs::path packaged() const { return packaged_; }

  std::unique_ptr<GameCache> cache_;
  std::shared_ptr<TownItem> item_;

 private:
  std::string installed_, packaged_;
};

TEST_F(GameLoaderTest, AnInstalledTownStartsAndItsGoHomeReachesTheLobby) {
  WriteHead(false);
  // The installed assembly is unusable until the pending patch (cut short by the app being killed) is
  // installed: the start must unpack before it reads.
  WriteTown(installed(), std::string("not a module"));
  MakeZip(installed().parent_path() / "patch" / "20240602000000.zip",
          {{"code/town_home.dll", TownAssembly()}});

  // The lobby's "gohome" handler (the town switch subscribes one like it after each lobby entry).
  std::vector<std::string> wentHome;
  Msg::getInstance().AddMsgListener(MsgType::HOME,
                                    MsgHandler::Make([&](const std::string& s) { wentHome.push_back(s); }));

  EXPECT_EQ(Start(), std::vector<bool>{true});
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Playground");
  EXPECT_FALSE(fs::exists(installed().parent_path() / "patch"));
  StepFrames(5);
  EXPECT_EQ(wentHome, std::vector<std::string>{"played 3"});
}

TEST_F(GameLoaderTest, TheAssemblyComesFromThePackageWhenTheInstalledCopyGivesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> installedAssembly;
  };
  const Case cases[] = {
      {"a town shipped with the app", std::nullopt},
      {"an empty installed assembly", std::string()},
  };
  for (const Case& c : cases) {
    fs::remove_all(installed());
    WriteHead(true);
    WriteTown(packaged(), TownAssembly());
    if (c.installedAssembly) Write(installed() / "code" / "town_home.dll", *c.installedAssembly);
    EXPECT_EQ(Start(), std::vector<bool>{true}) << c.what;
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Playground") << c.what;
    NV::Plugin::IL::ILGlobal::Clear();
    Res::Clear(true);
  }
}

TEST_F(GameLoaderTest, ATownThatCantStartReportsFalseOnce) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* logged;
  };
  const Case cases[] = {
      // Complete as far as the head goes (the integrity test only sees that the files are there).
      {"an empty assembly and no package copy",
       [this] {
         WriteHead(false);
         WriteTown(installed(), std::string());
       },
       "加载game失败："},
      {"an assembly the script runtime refuses",
       [this] {
         WriteHead(false);
         WriteTown(installed(), std::string("MZ but no module"));
         WriteTown(packaged(), std::string("MZ but no module"));
       },
       "LoadGame: the script assembly of town_home was not loaded"},
      {"no complete head", [] {}, "LoadGame: town_home has no complete manifest"},
  };
  for (const Case& c : cases) {
    fs::remove_all(installed());
    fs::remove_all(packaged());
    fs::remove_all(installed().parent_path() / "sublist");
    c.prepare();
    LogCapture log;
    EXPECT_EQ(Start(), std::vector<bool>{false}) << c.what;
    EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Playground") << c.what;
  }
}

// A town delivered as the download manager leaves it: its package pending beside the digest of its head,
// installed (and recorded) by the start itself.
class DamagedTownTest : public GameLoaderTest {
 protected:
  void DeliverPackage(const char* scene = kPlayground) {
    const fs::path built = tempDir() / "built";
    fs::remove_all(built);
    WriteTown(built, TownAssembly(), scene);
    const fs::path pending = installed().parent_path() / "zip";
    MakeZip(pending / "resfile.zip", {{"bundles/main.bundle", ReadBytes(built / "bundles" / "main.bundle")},
                                      {"code/town_home.dll", TownAssembly()}});
    Write(pending / ".__head", engine::Md5Hex(kHead));
    WriteHead(false);
  }
  void Reset() {
    NV::Plugin::IL::ILGlobal::Clear();
    Res::Clear(true);
    ResLoader::Init(installed().string(), packaged().string(), true, std::nullopt, "", "ios");
  }
};

// Files damaged on disk after their install: found before the town runs, the town's files removed, so
// the next tap delivers it afresh rather than failing, or running broken code, on every visit.
TEST_F(DamagedTownTest, ADamagedInstallIsRemovedAndNotStarted) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& resfile)> damage;
  };
  const auto flip = [](const fs::path& file, std::size_t at) {
    std::string bytes = ReadBytes(file);
    bytes[at % bytes.size()] ^= 0x10;
    Write(file, bytes);
  };
  const Case cases[] = {
      {"a few bits of the assembly flipped",
       [&](const fs::path& r) { flip(r / "code" / "town_home.dll", 700); }},
      {"a bit of the scene bundle flipped",
       [&](const fs::path& r) { flip(r / "bundles" / "main.bundle", 40); }},
      {"the scene bundle cut short",
       [](const fs::path& r) {
         Write(r / "bundles" / "main.bundle", ReadBytes(r / "bundles" / "main.bundle").substr(0, 30));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(installed().parent_path());
    DeliverPackage();
    EXPECT_EQ(Start(), std::vector<bool>{true});  // the first start installs and runs it
    Reset();

    c.damage(installed());
    LogCapture log;
    EXPECT_EQ(Start(), std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("LoadGame: the town town_home is damaged")) << c.what;
    EXPECT_FALSE(fs::exists(installed()));
    EXPECT_EQ(cache_->CanEnterGame(*item_), nullptr);                // the cell offers the download again
    EXPECT_TRUE(fs::exists(installed().parent_path() / "sublist"));  // the heads stay
    Reset();
  }
}

// A scene whose building failed is active but empty: the start fails (the child is not left waiting for
// a town that never comes) and the town is delivered again.
TEST_F(DamagedTownTest, ASceneNotBuiltCompletelyIsAFailedStart) {
  constexpr const char* kBroken = R"({"objects": [
    {"name": "Playground", "components": [{"type": "NoSuchComponentType", "fields": {}}]}]})";
  DeliverPackage(kBroken);
  LogCapture log;
  EXPECT_EQ(Start(), std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("was not built completely")) << "the engine says why";
  EXPECT_FALSE(fs::exists(installed()));
}

}  // namespace
