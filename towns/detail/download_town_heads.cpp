/*
 * Loads a town's remote and installed heads from disk. Both functions build a download-folder path
 * and a package path, then leave it to ReadHead to try them in that order, so a downloaded head is
 * preferred to the packaged one.
 */
#include "towns/detail/download_town_heads.h"

#include <optional>
#include <string>

#include "core/Util.h"
#include "lobby/AppRunningEnvironment.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"

namespace NV::GameLobby::detail {
namespace {

std::shared_ptr<const GameManifest> ReadHead(const std::optional<std::string>& cached,
                                             const std::optional<std::string>& packaged) {
  // The first file that can be read decides the result; a path that could not be built is skipped
  // like an unreadable file.
  for (const std::optional<std::string>& path : {cached, packaged}) {
    if (!path) continue;
    if (std::optional<std::string> text = NV::Game::Core::Util::ReadFile(*path))
      return GameManifest::SerializeManifest(*text);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const GameManifest> RemoteHeadOf(TownItem& item) {
  return ReadHead(AppRunningEnvironment::GetThirdGameConfigCachePath(item.game_code, item.game_json_md5),
                  AppRunningEnvironment::GetThirdGameConfigBundlePath(item.game_code, item.game_json_md5));
}

// No digest takes part here: the download path comes from the code alone.
std::shared_ptr<const GameManifest> InstalledHeadOf(TownItem& item) {
  return ReadHead(AppRunningEnvironment::GetLocalThirdGameConfigCachePath(item.game_code),
                  AppRunningEnvironment::GetThirdGameConfigBundlePath(item.game_code, {}));
}

}  // namespace NV::GameLobby::detail
