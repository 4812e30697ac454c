#include "towns/GameLoader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "core/Launch.h"
#include "core/NVLog.h"
#include "core/Res.h"
#include "framework/MVCRegistration.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "script/ILGlobal.h"
#include "script/ScriptBindings.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/GameInstaller.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"
#include "towns/detail/install_record.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::Launch;
using NV::Game::Core::NVLog;
using NV::Game::Core::Res;

// The callback runs once, whichever step ends the start.
using Outcome = std::shared_ptr<std::function<void(bool)>>;

void Report(const Outcome& outcome, bool loaded) {
  if (!*outcome) return;
  // The holder is emptied before the call, so a second report, even one made from inside the
  // callback, finds nothing to run. The explicit null is needed because a moved-from
  // `std::function` has no guaranteed state.
  auto callback = std::move(*outcome);
  *outcome = nullptr;
  callback(loaded);
}

// The first file of the two that holds any bytes.
std::optional<std::vector<std::uint8_t>> ReadAssembly(const std::optional<std::string>& installed,
                                                      const std::optional<std::string>& packaged) {
  for (const std::optional<std::string>& path : {installed, packaged}) {
    // A path the builder refused is passed over, so the other place is still tried.
    if (!path) continue;
    std::optional<std::vector<std::uint8_t>> bytes = Launch::ReadFile(*path);
    if (bytes && !bytes->empty()) return bytes;
  }
  return std::nullopt;
}

// Whether the town has a package or patches waiting to be installed.
bool HasPendingArchives(const std::string& gameCode) {
  for (const std::optional<std::string>& folder :
       {AppRunningEnvironment::GetThirdGameZipCachePath(gameCode),
        AppRunningEnvironment::GetThirdGamePatchCachePath(gameCode)}) {
    std::error_code ec;
    if (folder && std::filesystem::is_directory(std::filesystem::symlink_status(*folder, ec))) return true;
  }
  return false;
}

}  // namespace

GameLoader::GameLoader() {
  RigisterCommands();
  // The lambda captures nothing, so the delegate does not depend on the loader's lifetime.
  Res::FileExistsDelegate = [](const std::string& path) { return FileManager::FileExists(path); };
}

void GameLoader::RigisterCommands() {
  RLFramework::RegisterNotificationHandlers(this, {}, m_commandNames);
}

void GameLoader::LoadGame(GameCache& cache, std::shared_ptr<TownItem> item,
                          std::function<void(bool)> funcOnLoaded) {
  auto outcome = std::make_shared<std::function<void(bool)>>(std::move(funcOnLoaded));
  if (!item) {
    NVLog::Error("LoadGame: (no town) has no complete manifest");
    engine::Engine::Get().Post([outcome] { Report(outcome, false); });
    return;
  }
  const std::string code = item->game_code;
  if (!cache.CanEnterGame(*item) && !HasPendingArchives(code)) {
    // Nothing installed and nothing to install: the start fails at once, as for any incomplete town.
    NVLog::Error("LoadGame: " + code + " has no complete manifest");
    engine::Engine::Get().Post([outcome] { Report(outcome, false); });
    return;
  }
  std::vector<std::string> patchNames;
  std::shared_ptr<const GameManifest> head = item->Manifest();
  if (!head) head = item->LocalManifest();
  if (head && head->patch_list)
    for (const GameManifest::Patch& patch : *head->patch_list) patchNames.push_back(patch.name);

  // An install cut short (the app killed after a download) is finished first: which head the town runs
  // with depends on what is installed once it is done.
  auto zip = GameInstaller::UnzipGameZip(code);
  zip->AddCompletedListener(
      [this, &cache, item, outcome, patchNames = std::move(patchNames)](engine::AsyncOperation&) {
        auto patch = GameInstaller::UnzipGamePatch(item->game_code, patchNames);
        patch->AddCompletedListener([this, &cache, item, outcome](engine::AsyncOperation&) {
          StartInstalled(cache, item, [outcome](bool loaded) { Report(outcome, loaded); });
        });
      });
}

void GameLoader::StartInstalled(GameCache& cache, const std::shared_ptr<TownItem>& item,
                                const std::function<void(bool)>& funcOnLoaded) {
  const std::string code = item->game_code;
  const std::shared_ptr<const GameManifest> manifest = cache.CanEnterGame(*item);
  if (!manifest) {
    // The lobby enters only complete towns; a call for another one fails like a missing assembly.
    NVLog::Error("LoadGame: " + code + " has no complete manifest");
    funcOnLoaded(false);
    return;
  }
  const std::string assembly = manifest->manifest.assembly.value_or("");
  const std::string scene = manifest->manifest.scene.value_or("");
  if (manifest->manifest.reshash) Res::SetResHash(*manifest->manifest.reshash);

  // Sizes of every installed file, digests of the two files whose damage would go unnoticed longest: the
  // assembly (flipped bits run as broken code) and the scene's bundle.
  const std::vector<std::string> names = manifest->ResourceNames();
  std::vector<std::string> digested;
  if (std::optional<std::string> dll = Res::GetDllWithPath(assembly)) digested.push_back(*dll);
  if (const std::string bundle = Res::GetABInfo(scene).name; !bundle.empty()) digested.push_back(bundle);
  if (const std::string damage = detail::VerifyInstall(code, names, digested); !damage.empty()) {
    RemoveDamaged(cache, *item, damage);
    funcOnLoaded(false);
    return;
  }
  LoadAssemblyAndScene(code, assembly, scene, [this, &cache, item, funcOnLoaded](bool loaded) {
    if (!loaded) RemoveDamaged(cache, *item, "its assembly or scene did not load");
    funcOnLoaded(loaded);
  });
}

void GameLoader::RemoveDamaged(GameCache& cache, TownItem& item, const std::string& why) {
  // The next tap delivers the town afresh: its installed files and record go, its heads stay.
  engine::Debug::LogError("LoadGame: the town " + item.game_code + " is damaged (" + why +
                          "); its files are removed and it will be delivered again");
  cache.DeleteGame(item.game_code);
  item.ResetManifest();
  item.ResetLocalManifest();
}

void GameLoader::LoadAssemblyAndScene(const std::string& gameCode, const std::string& assembly,
                                      const std::string& scene,
                                      const std::function<void(bool)>& funcOnLoaded) {
  const std::string name = Res::GetDllWithPath(assembly).value_or("");
  const std::optional<std::string> installed =
      AppRunningEnvironment::GetThirdGameResCachePath(gameCode, name);
  const std::optional<std::string> packaged =
      AppRunningEnvironment::GetThirdGameResBundlePath(gameCode, name);
  std::optional<std::vector<std::uint8_t>> bytes;
  // With no assembly name there is no file to read, so `bytes` stays empty and the start ends with
  // false below.
  if (!name.empty()) bytes = ReadAssembly(installed, packaged);
  if (!bytes) {
    // The fallback text keeps the log useful when a path was refused: code "x1" and name "a.dll"
    // print as "x1/resfile/a.dll".
    NVLog::Error("加载game失败：" + installed.value_or(gameCode + "/resfile/" + name) + ", " +
                 packaged.value_or(gameCode + "/resfile/" + name));
    funcOnLoaded(false);
    return;
  }

  // Reached only once the assembly's bytes are in hand. The script runtime can still refuse them
  // afterwards, so this hook is no sign of success.
  if (m_FuncWillLoad) m_FuncWillLoad();
  NVLog::Print("准备从缓存加载开始进入游戏" + std::to_string(engine::Time::realtimeSinceStartup()));
  NV::Plugin::IL::ScriptDomain* domain = NV::Plugin::IL::ILGlobal::AppDomain();
  // The bindings are registered before `Load`, so they are in place when the module arrives.
  if (domain) NV::Plugin::IL::ScriptBindings::Register(*domain);
  // The script runtime checks the module before it runs any of it and says why it refused.
  if (!domain || !NV::Plugin::IL::ILGlobal::Load(std::move(*bytes))) {
    engine::Debug::LogError("LoadGame: the script assembly of " + gameCode + " was not loaded");
    funcOnLoaded(false);
    return;
  }
  NVLog::Print("load from saved success manifest.scene:" + scene);
  // From here the scene load reports the outcome; calling `funcOnLoaded` here as well would
  // announce a result too early.
  Res::LoadScene(scene, false, {}, {}, funcOnLoaded);
}

}  // namespace NV::GameLobby
