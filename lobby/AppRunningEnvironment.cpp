/*
 * Keeps one process-wide environment record and forms town paths and URLs. SetData reads the
 * host's object with helpers that fall back to empty values, and then replaces the record that
 * Info copies out and the channel tests read. The local path functions that take server data add
 * parts to a SafePath and leave the verdict to Build, so one refused part empties the whole
 * result. The remote URL functions join their parts as plain text.
 */
#include "lobby/AppRunningEnvironment.h"

#include <algorithm>
#include <limits>

#include "lobby/PlatformUtils.h"
#include "platform/engine/application.h"
#include "platform/engine/safe_path.h"

namespace NV::GameLobby {
namespace {

using engine::SafePath;

// The static is built on first use, so reading it before SetData gives a record of zeros, false
// flags and empty texts.
AppRunningEnvironment::AppEnvironmentInfo& Record() {
  static AppRunningEnvironment::AppEnvironmentInfo record;
  return record;
}

const std::string& P() {
  return engine::Application::persistentDataPath();
}
const std::string& S() {
  return engine::Application::streamingAssetsPath();
}

// The folder of packaged town files for this platform.
const char* PackagedOs() {
  return engine::Application::platform() == engine::RuntimePlatform::Android ? "android" : "ios";
}

// The type is tested before `get`, which throws on a mismatch; a "channel" of null or 5 therefore
// reads as "".
std::string Text(const nlohmann::json& data, const char* key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON boolean counts: 1 or "true" reads as false.
bool Flag(const nlohmann::json& data, const char* key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

// Reads through double so that the range can be tested before the cast, which is undefined for
// values outside int: 2.9 gives 2, and 3000000000 gives 0.
int Integer(const nlohmann::json& data, const char* key) {
  const auto it = data.find(key);
  if (it == data.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // Written as a negated "in range" test so that NaN, which fails both comparisons, also gives 0.
  if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(v);
}

std::string ForwardSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// Returns the unfinished builder, so that callers can add their own parts before Build decides on
// the whole path.
SafePath TownFolder(std::string_view code, std::string_view what) {
  SafePath path(P(), what);
  path.Relative("GameDataV2").Name(code);
  return path;
}

// The platform folder comes after the code, unlike in the downloaded layout: code "t1" on Android
// starts at S/GameDatas/t1/android.
SafePath PackagedTownFolder(std::string_view code, std::string_view what) {
  SafePath path(S(), what);
  path.Relative("GameDatas").Name(code).Name(PackagedOs());
  return path;
}

// The head file inside a "sublist" folder: the digest as the file name, or code + ".json" without one.
std::optional<std::string> HeadIn(SafePath folder, std::string_view code, std::string_view md5) {
  folder.Relative("sublist");
  if (md5.empty()) {
    // The code was checked as a name already, so code + ".json" is one too.
    folder.Name(std::string(code) + ".json");
  } else {
    // The digest gets no ending: for code "t1", digest "ab12" leads to sublist/ab12, and an empty
    // digest to sublist/t1.json.
    folder.Name(md5);
  }
  return folder.Build();
}

}  // namespace

void AppRunningEnvironment::SetData(const nlohmann::json& data) {
  if (!data.is_object()) return;
  AppEnvironmentInfo info;
  // The cast does not compare the number with the enumerators: a missing "env" gives 0, and 7
  // stays 7. Code that branches on Env must expect values without a name.
  info.Env = static_cast<Environment>(Integer(data, "env"));
  info.DebugMode = Flag(data, "debug_mode");
  info.DeviceId = Text(data, "device_id");
  info.Platform = Text(data, "platform");
  info.Phone = Flag(data, "phone");
  info.AppVersion = Text(data, "app_version");
  info.AppUrl = Text(data, "app_url");
  info.Channel = Text(data, "channel");
  info.AppDisplayName = Text(data, "app_display_name");
  // The new record is filled apart and moved in at the end, so no field of an earlier call
  // survives when the new object lacks it.
  Record() = std::move(info);
}

AppRunningEnvironment::AppEnvironmentInfo AppRunningEnvironment::Info() {
  return Record();
}

void AppRunningEnvironment::Reset() {
  Record() = {};
}

// Exact, case-sensitive match, false until SetData has run. IsApple works the same way, so both
// can be false at once.
bool AppRunningEnvironment::IsGoogle() {
  return Record().Channel == "Google";
}

bool AppRunningEnvironment::IsApple() {
  return Record().Channel == "appstore";
}

std::string AppRunningEnvironment::PATH_ISLANDSCENE() {
  // On a device this folder also holds the file of GetLobbyListCachePath. On a computer the two
  // differ, because the cache path stays under the persistent folder.
  if (PlatformUtils::Instance().IsNotComputer()) return engine::JoinPath(P(), "App/res/game_list");
  return "Assets/App/res/game_list";
}

std::vector<std::string> AppRunningEnvironment::AllFolders() {
  // The art folder is joined by hand because GetCartoonCachePath returns an optional. Both must
  // keep naming the same folder, or start-up would create one that the cache does not use.
  return {PATH_ISLANDSCENE(), PATH_UI, engine::JoinPath(P(), "CartoonDatas")};
}

std::string AppRunningEnvironment::GetLobbyListCachePath() {
  return engine::JoinPath(P(), "App/res/game_list/game_config.txt");
}

std::optional<std::string> AppRunningEnvironment::GetCartoonCachePath(std::string_view md5) {
  return SafePath(P(), "art bundle cache").Relative("CartoonDatas").OptionalName(md5).Build();
}

std::optional<std::string> AppRunningEnvironment::GetCartoonBundlePath(std::string_view md5) {
  return SafePath(S(), "packaged art bundle").Relative("CartoonDatas").OptionalName(md5).Build();
}

std::string AppRunningEnvironment::GameRootPathV1() {
  return engine::JoinPath(P(), "GameDatas");
}

std::string AppRunningEnvironment::GameRootPath() {
  return engine::JoinPath(P(), "GameDataV2");
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameResCachePathV1(std::string_view code,
                                                                             std::string_view file) {
  // The older layout has no "resfile" level: file "a.ab" of town "t1" lies at GameDatas/t1/a.ab.
  return SafePath(P(), "older town file").Relative("GameDatas").Name(code).OptionalRelative(file).Build();
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameRootPath(std::string_view code) {
  return TownFolder(code, "town folder").Build();
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameResCachePath(std::string_view code,
                                                                           std::string_view file) {
  return TownFolder(code, "town file").Relative("resfile").OptionalRelative(file).Build();
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameConfigCachePath(std::string_view code,
                                                                              std::string_view md5) {
  return HeadIn(TownFolder(code, "town head"), code, md5);
}

std::optional<std::string> AppRunningEnvironment::GetLocalThirdGameConfigCachePath(std::string_view code) {
  // The empty digest selects the code + ".json" branch of HeadIn, so the result equals
  // GetThirdGameConfigCachePath with an empty digest.
  return HeadIn(TownFolder(code, "installed town head"), code, {});
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameZipCachePath(std::string_view code,
                                                                           std::string_view zip) {
  return TownFolder(code, "town package").Relative("zip").OptionalName(zip).Build();
}

std::optional<std::string> AppRunningEnvironment::GetThirdGamePatchCachePath(std::string_view code,
                                                                             std::string_view patch) {
  SafePath path = TownFolder(code, "town patch");
  path.Relative("patch");
  if (!patch.empty()) {
    // The bare name is checked, so that ".." cannot pass by gaining the ".zip" ending.
    if (engine::IsSafeName(patch)) {
      path.Name(std::string(patch) + ".zip");
    } else {
      // An unsafe name is passed on unchanged so that the builder refuses it and Build gives
      // nothing. With the ending added, ".." would become "...zip" and look like an ordinary file
      // name.
      path.Name(patch);
    }
  }
  return path.Build();
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameResBundlePath(std::string_view code,
                                                                            std::string_view file) {
  return PackagedTownFolder(code, "packaged town file").Relative("resfile").OptionalRelative(file).Build();
}

std::optional<std::string> AppRunningEnvironment::GetThirdGameConfigBundlePath(std::string_view code,
                                                                               std::string_view md5) {
  return HeadIn(PackagedTownFolder(code, "packaged town head"), code, md5);
}

std::string AppRunningEnvironment::GetThirdGameConfigHost(std::string_view base, std::string_view code) {
  // The slashes are turned after joining, so those in `base` change too: "h\a" with code "t1"
  // gives "h/a/sublist/t1.json".
  return ForwardSlashes(std::string(base) + "/sublist/" + std::string(code) + ".json");
}

std::string AppRunningEnvironment::GetThirdGameResHost(std::string_view base, std::string_view /*code*/,
                                                       std::string_view file) {
  // The code is not needed, since `base` already belongs to one town. File "bundles\a.ab" ends as
  // "/resfile/bundles/a.ab".
  return ForwardSlashes(std::string(base) + "/resfile/" + std::string(file));
}

std::string AppRunningEnvironment::GetThirdGameZipHost(std::string_view base) {
  return std::string(base) + "/zip/resfile.zip";
}

std::string AppRunningEnvironment::GetThirdGamePatchHost(std::string_view base, std::string_view name) {
  // Patch "p3" ends in "/patch/p3.zip", the same folder and file name that
  // GetThirdGamePatchCachePath uses locally.
  return std::string(base) + "/patch/" + std::string(name) + ".zip";
}

}  // namespace NV::GameLobby
