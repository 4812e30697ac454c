// The host environment record, the platform names and every town path and URL, on Android and elsewhere;
// builders refuse server data that would leave the town folders.
#include "lobby/AppRunningEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "lobby/ConfigVersion.h"
#include "lobby/PlatformUtils.h"
#include "platform/engine/application.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::PlatformUtils;
using Env = AppRunningEnvironment::Environment;

// The environment record and the singletons belong to the process, not to a test, so both are
// cleared on the way in and on the way out. Without that, a channel or platform set by one test
// would reach the next.
class EnvironmentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RLFramework::SingletonManager::ReleaseAllSingleton();
    AppRunningEnvironment::Reset();
  }
  void TearDown() override {
    // Clearing comes before the base TearDown, so the singletons are released while the engine is
    // still up, mirroring the order in SetUp.
    RLFramework::SingletonManager::ReleaseAllSingleton();
    AppRunningEnvironment::Reset();
    EngineTest::TearDown();
  }
  // The roots are asked for at each call instead of being stored, so an expected path uses the
  // value in force under the platform set at that moment.
  std::string P() const { return engine::Application::persistentDataPath(); }
  std::string S() const { return engine::Application::streamingAssetsPath(); }
};

TEST_F(EnvironmentTest, SetDataReadsEveryMemberByType) {
  AppRunningEnvironment::SetData(nlohmann::json::parse(R"({"env":2,"debug_mode":true,"device_id":"d-1",
      "platform":"android","phone":true,"app_version":"3.1.0","app_url":"http://127.0.0.1:1",
      "channel":"appstore","app_display_name":"Nuko Lumo"})"));
  // This is a copy, so it has to be fetched again after the next SetData to show the new record.
  auto info = AppRunningEnvironment::Info();
  EXPECT_EQ(info.Env, Env::Staging);
  EXPECT_TRUE(info.DebugMode);
  EXPECT_EQ(info.DeviceId, "d-1");
  EXPECT_EQ(info.Platform, "android");
  EXPECT_TRUE(info.Phone);
  EXPECT_EQ(info.AppVersion, "3.1.0");
  EXPECT_EQ(info.AppUrl, "http://127.0.0.1:1");
  EXPECT_EQ(info.AppDisplayName, "Nuko Lumo");
  // The store follows the channel and not the platform: this record says "android" as platform,
  // yet "appstore" makes IsApple true.
  EXPECT_TRUE(AppRunningEnvironment::IsApple());
  EXPECT_FALSE(AppRunningEnvironment::IsGoogle());

  // The whole record is replaced: missing and mistyped members fall back to their empty values.
  AppRunningEnvironment::SetData(nlohmann::json::parse(R"({"env":"3","debug_mode":1,"channel":"Google",
      "device_id":7})"));
  info = AppRunningEnvironment::Info();
  // The number 2 was read as Staging above, but the text "3" is not converted and gives 0. In the
  // same way the number 1 is no boolean and the number 7 is no device id.
  EXPECT_EQ(static_cast<int>(info.Env), 0);
  EXPECT_FALSE(info.DebugMode);
  EXPECT_EQ(info.DeviceId, "");
  EXPECT_EQ(info.AppVersion, "");
  // The channel here is written "Google" with a capital, and it is recognised in that form.
  EXPECT_TRUE(AppRunningEnvironment::IsGoogle());
  EXPECT_FALSE(AppRunningEnvironment::IsApple());

  // Anything but an object leaves the record alone.
  for (const char* text : {"null", "[]", "\"x\"", "3"})
    AppRunningEnvironment::SetData(nlohmann::json::parse(text));
  // Had one of the four values replaced the record, the channel would have fallen back to empty
  // and this would be false.
  EXPECT_TRUE(AppRunningEnvironment::IsGoogle());
}

TEST_F(EnvironmentTest, VersionStartsAsTheBuildsOwn) {
  // The expected number is written out, so this line has to change together with the resource
  // version in the build.
  EXPECT_EQ(NV::GameLobby::Config::Version::resource_version, "2.12.8");
  EXPECT_EQ(NV::GameLobby::Config::Version::app_version, NV::GameLobby::Config::Version::resource_version);
  EXPECT_EQ(NV::GameLobby::Config::Version::sub_version, "0");
}

TEST_F(EnvironmentTest, PlatformNamesForTheTownLoader) {
  struct Row {
    engine::RuntimePlatform platform;
    NV::GameLobby::EPlatformType type;
    const char* target;
  };
  // Type and target are separate answers. Desktop has the type mac but loads the "ios" target, and
  // it still counts as not being a computer, so code that picks town data must use the target
  // name.
  for (const Row& row :
       {Row{engine::RuntimePlatform::Android, NV::GameLobby::EPlatformType::android, "android"},
        Row{engine::RuntimePlatform::IPhonePlayer, NV::GameLobby::EPlatformType::ios, "ios"},
        Row{engine::RuntimePlatform::Desktop, NV::GameLobby::EPlatformType::mac, "ios"}}) {
    // Releasing first means each row asks a new PlatformUtils, made after the platform was set,
    // and not the instance used by the row before.
    RLFramework::SingletonManager::ReleaseAllSingleton();
    engine::Application::set_platform(row.platform);
    SCOPED_TRACE(row.target);
    EXPECT_EQ(PlatformUtils::Instance().platformType(), row.type);
    EXPECT_EQ(PlatformUtils::Instance().CurRuntimePlatform(), row.target);
    EXPECT_TRUE(PlatformUtils::Instance().IsNotComputer());
  }
}

// Every builder, on each platform: the packaged paths name "android" only on Android.
TEST_F(EnvironmentTest, LocalPathTable) {
  using Build = std::function<std::optional<std::string>()>;
  struct Row {
    const char* name;
    // The call is wrapped in a function so that it runs inside the platform loop. A plain string
    // would be built once, under whatever platform was set when the table was made.
    Build build;
    std::string root;  // "P" or "S"
    std::string rest;  // with {os} for the packaged platform folder
  };
  // Downloaded town files sit under GameDataV2, while GameDatas holds the V1 cache and the
  // packaged copies. A head file is named after its md5 when there is one, so "ab12" gives
  // sublist/ab12 without an extension, and an empty md5 gives sublist/town_a.json, the same path
  // as the installed head. The zip builder takes a whole file name, whereas the patch builder adds
  // ".zip" itself, turning "12" into 12.zip.
  const std::vector<Row> rows = {
      {"cartoon cache", [] { return AppRunningEnvironment::GetCartoonCachePath(); }, "P", "CartoonDatas"},
      {"cartoon cache md5", [] { return AppRunningEnvironment::GetCartoonCachePath("ab12"); }, "P",
       "CartoonDatas/ab12"},
      {"cartoon bundle", [] { return AppRunningEnvironment::GetCartoonBundlePath("ab12"); }, "S",
       "CartoonDatas/ab12"},
      {"root v1 file", [] { return AppRunningEnvironment::GetThirdGameResCachePathV1("town_a", "x.ab"); },
       "P", "GameDatas/town_a/x.ab"},
      {"root", [] { return AppRunningEnvironment::GetThirdGameRootPath("town_a"); }, "P",
       "GameDataV2/town_a"},
      {"res folder", [] { return AppRunningEnvironment::GetThirdGameResCachePath("town_a"); }, "P",
       "GameDataV2/town_a/resfile"},
      {"res file in a sub-folder",
       [] { return AppRunningEnvironment::GetThirdGameResCachePath("town_a", "bundles/a.ab"); }, "P",
       "GameDataV2/town_a/resfile/bundles/a.ab"},
      {"head, no md5", [] { return AppRunningEnvironment::GetThirdGameConfigCachePath("town_a", ""); }, "P",
       "GameDataV2/town_a/sublist/town_a.json"},
      {"head, md5", [] { return AppRunningEnvironment::GetThirdGameConfigCachePath("town_a", "ab12"); }, "P",
       "GameDataV2/town_a/sublist/ab12"},
      {"installed head", [] { return AppRunningEnvironment::GetLocalThirdGameConfigCachePath("town_a"); },
       "P", "GameDataV2/town_a/sublist/town_a.json"},
      {"zip folder", [] { return AppRunningEnvironment::GetThirdGameZipCachePath("town_a"); }, "P",
       "GameDataV2/town_a/zip"},
      {"zip", [] { return AppRunningEnvironment::GetThirdGameZipCachePath("town_a", "resfile.zip"); }, "P",
       "GameDataV2/town_a/zip/resfile.zip"},
      {"patch folder", [] { return AppRunningEnvironment::GetThirdGamePatchCachePath("town_a"); }, "P",
       "GameDataV2/town_a/patch"},
      {"patch", [] { return AppRunningEnvironment::GetThirdGamePatchCachePath("town_a", "12"); }, "P",
       "GameDataV2/town_a/patch/12.zip"},
      {"packaged res", [] { return AppRunningEnvironment::GetThirdGameResBundlePath("town_a", "a/b.ab"); },
       "S", "GameDatas/town_a/{os}/resfile/a/b.ab"},
      {"packaged res folder", [] { return AppRunningEnvironment::GetThirdGameResBundlePath("town_a"); }, "S",
       "GameDatas/town_a/{os}/resfile"},
      {"packaged head, no md5",
       [] { return AppRunningEnvironment::GetThirdGameConfigBundlePath("town_a", ""); }, "S",
       "GameDatas/town_a/{os}/sublist/town_a.json"},
      {"packaged head, md5",
       [] { return AppRunningEnvironment::GetThirdGameConfigBundlePath("town_a", "ab12"); }, "S",
       "GameDatas/town_a/{os}/sublist/ab12"},
  };
  for (auto [platform, os] : {std::pair{engine::RuntimePlatform::Android, "android"},
                              std::pair{engine::RuntimePlatform::IPhonePlayer, "ios"},
                              std::pair{engine::RuntimePlatform::Desktop, "ios"}}) {
    engine::Application::set_platform(platform);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " on " + os);
      std::string rest = row.rest;
      // The marker is four characters long, hence the 4. On Desktop
      // "GameDatas/town_a/{os}/resfile" becomes "GameDatas/town_a/ios/resfile". Rows without the
      // marker must give the same relative path on every platform in the loop.
      if (auto at = rest.find("{os}"); at != std::string::npos) rest.replace(at, 4, os);
      // The builder returns an optional, and an empty one never equals a string, so a path refused
      // by mistake fails its row here.
      EXPECT_EQ(row.build(), (row.root == "P" ? P() : S()) + "/" + rest);
    }
  }
  // These take no server data and return plain paths. They are checked once, with the platform
  // left at Desktop by the last round of the loop.
  EXPECT_EQ(AppRunningEnvironment::GameRootPath(), P() + "/GameDataV2");
  EXPECT_EQ(AppRunningEnvironment::GameRootPathV1(), P() + "/GameDatas");
  EXPECT_EQ(AppRunningEnvironment::GetLobbyListCachePath(), P() + "/App/res/game_list/game_config.txt");
  EXPECT_EQ(AppRunningEnvironment::PATH_ISLANDSCENE(), P() + "/App/res/game_list");
  // The vectors are compared in order. The middle entry is relative to the project and ends in a
  // slash, unlike its two neighbours, so callers cannot join file names to all three in the same
  // way.
  EXPECT_EQ(AppRunningEnvironment::AllFolders(),
            (std::vector<std::string>{P() + "/App/res/game_list", "Assets/App/Resources/UI/",
                                      P() + "/CartoonDatas"}));
}

TEST_F(EnvironmentTest, ServerDataThatWouldLeaveTheTownFolderIsRefused) {
  // Capturing has to start before the first builder runs, because the errors are counted at the
  // end.
  testing_support::LogCapture log;
  using Build = std::function<std::optional<std::string>()>;
  // Town ids, md5 names and patch names must be a single path part: "town/a" is refused although
  // it would stay inside the root. Resource names may contain folders, as "bundles/a.ab" does in
  // LocalPathTable, but may not be absolute or climb out. "a/../../b" goes down one level and up
  // two, so it ends above resfile and is refused.
  const std::vector<Build> refused = {
      [] { return AppRunningEnvironment::GetThirdGameRootPath("../x"); },
      [] { return AppRunningEnvironment::GetThirdGameRootPath(""); },
      [] { return AppRunningEnvironment::GetThirdGameRootPath(".."); },
      [] { return AppRunningEnvironment::GetThirdGameResCachePath("town_a", "../../x"); },
      [] { return AppRunningEnvironment::GetThirdGameResCachePath("town_a", "/etc/passwd"); },
      [] { return AppRunningEnvironment::GetThirdGameResCachePath("town_a", "a/../../b"); },
      [] { return AppRunningEnvironment::GetThirdGameConfigCachePath("town/a", ""); },
      [] { return AppRunningEnvironment::GetThirdGameConfigCachePath("town_a", "../ab"); },
      [] { return AppRunningEnvironment::GetCartoonCachePath("../ab12"); },
      [] { return AppRunningEnvironment::GetCartoonBundlePath("a/b"); },
      [] { return AppRunningEnvironment::GetThirdGameZipCachePath("town_a", "../resfile.zip"); },
      [] { return AppRunningEnvironment::GetThirdGamePatchCachePath("town_a", ".."); },
      [] { return AppRunningEnvironment::GetThirdGamePatchCachePath("town_a", "a\\b"); },
      [] { return AppRunningEnvironment::GetThirdGameResBundlePath("..", "x"); },
      [] { return AppRunningEnvironment::GetLocalThirdGameConfigCachePath(""); },
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(refused[i](), std::nullopt);
  }
  // Each refusal must log exactly one error, so both a silent refusal and a doubled message would
  // break the count.
  EXPECT_EQ(log.Count(engine::LogType::Error), static_cast<int>(refused.size()));
}

TEST_F(EnvironmentTest, RemoteUrlTable) {
  struct Row {
    std::string got;
    std::string want;
  };
  const std::vector<Row> rows = {
      {AppRunningEnvironment::GetThirdGameConfigHost("http://h/t", "town_a"),
       "http://h/t/sublist/town_a.json"},
      {AppRunningEnvironment::GetThirdGameConfigHost("http:\\\\h\\t", "town_a"),
       "http://h/t/sublist/town_a.json"},
      {AppRunningEnvironment::GetThirdGameResHost("http://h/t", "unused", "a\\b.ab"),
       "http://h/t/resfile/a/b.ab"},
      {AppRunningEnvironment::GetThirdGameZipHost("http://h\\t"), "http://h\\t/zip/resfile.zip"},
      {AppRunningEnvironment::GetThirdGamePatchHost("http://h\\t", "12"), "http://h\\t/patch/12.zip"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want);
}

}  // namespace
