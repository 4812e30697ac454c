#pragma once
// What the host says about its environment, and the one place where every local, packaged and remote path
// of a town is formed. Start-up fills the record once from "get_environment"; the delivery code takes all
// its paths and URLs from here. Main thread only.
//
// P is the app's persistent folder, S the packaged asset folder. Every local path that takes a town code,
// a file name or a digest from server data is built through `engine::SafePath`: such a builder gives
// nothing (and logs the refused part) instead of a path when a part is not a safe name, or not a safe
// relative path for a resource file. Folder paths that take no server data are plain texts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace NV::GameLobby {

class AppRunningEnvironment {
 public:
  // The host's server environment. 0 (no name) is what a record the host did not fill holds.
  enum class Environment : int { Dev = 1, Staging = 2, Production = 3 };

  struct AppEnvironmentInfo {
    Environment Env{};
    bool DebugMode = false;
    std::string DeviceId;
    std::string Platform;
    bool Phone = false;
    std::string AppVersion;
    // The content server's address as the host knows it; stored and printed only (the host makes every
    // server request).
    std::string AppUrl;
    std::string Channel;  // "Google" or "appstore"
    std::string AppDisplayName;
  };

  AppRunningEnvironment() = delete;

  // Replaces the whole record from the host's environment object: "env" as an integer, "debug_mode" and
  // "phone" as booleans, the rest as texts; a missing or mistyped member gives 0, false or "". Anything
  // but an object leaves the record as it was.
  static void SetData(const nlohmann::json& data);
  static AppEnvironmentInfo Info();
  // Back to the empty record (tests).
  static void Reset();

  static bool IsGoogle();
  static bool IsApple();

  // P + "/App/res/game_list" on a device, else the project folder of the packaged town list.
  static std::string PATH_ISLANDSCENE();
  static constexpr const char* PATH_UI = "Assets/App/Resources/UI/";
  static constexpr const char* GAME_AUDIO_CONFIG_INNER_PATH = "Tables/Config/island_audio";
  // The folders the town catalogue creates at start-up: [PATH_ISLANDSCENE, PATH_UI, the art-bundle
  // cache folder].
  static std::vector<std::string> AllFolders();

  // P + "/App/res/game_list/game_config.txt": the cached, encrypted town list.
  static std::string GetLobbyListCachePath();
  // P/"CartoonDatas"[/md5] and S/"CartoonDatas"[/md5]: art bundles, named by their digest.
  static std::optional<std::string> GetCartoonCachePath(std::string_view md5 = {});
  static std::optional<std::string> GetCartoonBundlePath(std::string_view md5 = {});
  // P/"GameDatas": the older layout, moved once into the current root.
  static std::string GameRootPathV1();
  // P/"GameDataV2": the root of every downloaded town.
  static std::string GameRootPath();

  static std::optional<std::string> GetThirdGameResCachePathV1(std::string_view code,
                                                               std::string_view file = {});
  // P/"GameDataV2"/code.
  static std::optional<std::string> GetThirdGameRootPath(std::string_view code);
  // P/"GameDataV2"/code/"resfile"[/file]; file may name a sub-folder ("bundles/a.ab").
  static std::optional<std::string> GetThirdGameResCachePath(std::string_view code,
                                                             std::string_view file = {});
  // P/"GameDataV2"/code/"sublist"/md5, or .../code + ".json" when md5 is empty (the downloaded head).
  static std::optional<std::string> GetThirdGameConfigCachePath(std::string_view code, std::string_view md5);
  // P/"GameDataV2"/code/"sublist"/code + ".json": the installed head.
  static std::optional<std::string> GetLocalThirdGameConfigCachePath(std::string_view code);
  // P/"GameDataV2"/code/"zip"[/zip].
  static std::optional<std::string> GetThirdGameZipCachePath(std::string_view code,
                                                             std::string_view zip = {});
  // P/"GameDataV2"/code/"patch", or .../"patch"/patch + ".zip".
  static std::optional<std::string> GetThirdGamePatchCachePath(std::string_view code,
                                                               std::string_view patch = {});
  // S/"GameDatas"/code/os/"resfile"[/file], os "android" on Android and "ios" everywhere else.
  static std::optional<std::string> GetThirdGameResBundlePath(std::string_view code,
                                                              std::string_view file = {});
  // S/"GameDatas"/code/os/"sublist"/md5, or .../code + ".json" when md5 is empty.
  static std::optional<std::string> GetThirdGameConfigBundlePath(std::string_view code, std::string_view md5);

  // Remote addresses under a town's `game_resource_url` (`base`). The head and single-file URLs turn
  // every '\' into '/'; the package and patch URLs keep the text as given.
  static std::string GetThirdGameConfigHost(std::string_view base, std::string_view code);
  static std::string GetThirdGameResHost(std::string_view base, std::string_view code, std::string_view file);
  static std::string GetThirdGameZipHost(std::string_view base);
  static std::string GetThirdGamePatchHost(std::string_view base, std::string_view name);
};

// The generated interpreter bindings' project folder; nothing reads it at run time.
struct BindSetting {
  static constexpr const char* Path = "Assets/App/Src/IL/Generated";
};

}  // namespace NV::GameLobby
