/*
 * Keeps one installed flag per town in a save-store file held in memory, and judges from a town's
 * heads whether its files are complete. Flags are written through `Record`. `IsDownloaded` works
 * the answer out from the files and refreshes the flag, while `IsDownloadedFromCache` takes a flag
 * that exists and falls back to `IsDownloaded` otherwise. The constructor has to cache the store
 * file before flags are loaded or saved, and its quit handler later calls `StoreToDisk`.
 */
#include "towns/GameCache.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/md5.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/safe_path.h"
#include "platform/savestore/save_store.h"
#include "towns/FileManager.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {
namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;

// The file is named by the digest of this word.
constexpr std::string_view kStoreWord = "downloadedCache";

// Stores the flags when the app quits; it lives on a hidden persistent object of its own, because the
// cache itself is no scene object.
class GameCacheQuitHandler : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "GameCacheQuitHandler"; }
  void OnApplicationQuit() override {
    if (cache) cache->StoreToDisk();
  }
  // Not owned. `~GameCache` sets it to null, so a quit callback that comes after the cache is gone
  // does nothing.
  GameCache* cache = nullptr;
};

// The order of the tests matters: `CheckIntegrity` builds its paths from the head's own name, so
// the name is matched first and the files looked at are those of this town.
bool IsHead(const std::shared_ptr<const GameManifest>& head, const TownItem& item) {
  return head && head->IsForTown(item.game_code) && head->CheckIntegrity();
}

}  // namespace

GameCache::GameCache() {
  const std::string folder = engine::JoinPath(engine::Application::persistentDataPath(), "AppData/GameCache");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) NVLog::Error("GameCache: cannot create " + folder + ": " + ec.message());
  _downloadedCache = {.path = engine::JoinPath(folder, engine::Md5Hex(kStoreWord)),
                      .location = savestore::Location::Cache};
  if (!savestore::CacheFile(_downloadedCache)) {
    // The store has logged what is wrong with the file. The flags are only a record of what the town
    // files show, so they start again rather than leave every later record refused.
    if (!savestore::DeleteFile(_downloadedCache) || !savestore::CacheFile(_downloadedCache))
      NVLog::Error("GameCache: the installed-town flags cannot be kept this run");
  }
  engine::GameObject* go = engine::GameObject::Create("GameCache");
  go->set_hideFlags(engine::HideFlags::HideAndDontSave);
  engine::Object::DontDestroyOnLoad(go);
  go->AddComponent<GameCacheQuitHandler>()->cache = this;
  _quitHandler = go;
}

GameCache::~GameCache() {
  if (engine::GameObject* go = _quitHandler.get()) {
    // Cleared before `Destroy`, so the handler holds no pointer to a dead cache however long the
    // engine keeps the object.
    if (auto* handler = go->GetComponent<GameCacheQuitHandler>()) handler->cache = nullptr;
    engine::Object::Destroy(go);
  }
}

std::shared_ptr<const GameManifest> GameCache::IsDownloaded(TownItem& item) {
  std::shared_ptr<const GameManifest> head = item.Manifest();
  if (!IsHead(head, item)) head = nullptr;
  // A missing or incomplete head is recorded as false, replacing an earlier true. Until something
  // records the town again, `IsDownloadedFromCache` then answers false without a look at the
  // files.
  Record(item.game_code, head != nullptr);
  return head;
}

bool GameCache::IsDownloadedFromCache(TownItem& item) {
  // This tests whether a flag could be loaded, not its value: a recorded false is returned here
  // and does not lead to a file check.
  if (const savestore::Result<bool> recorded = savestore::Load<bool>(item.game_code, _downloadedCache))
    return recorded.value();
  return IsDownloaded(item) != nullptr;
}

void GameCache::SaveDownloaded(const std::string& gameCode) {
  Record(gameCode, true);
}

std::shared_ptr<const GameManifest> GameCache::CanEnterGame(TownItem& item) {
  // A remote head that lists a bundle not yet downloaded fails here, and the town can still start
  // with its installed head. Unlike `IsDownloaded`, this records nothing.
  if (std::shared_ptr<const GameManifest> remote = item.Manifest(); IsHead(remote, item)) return remote;
  if (std::shared_ptr<const GameManifest> local = item.LocalManifest(); IsHead(local, item)) return local;
  return nullptr;
}

bool GameCache::HasAnySavedGameRes(const std::string& gameName) {
  const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(gameName);
  if (!resfile) return false;
  std::error_code ec;
  // A missing folder sets `ec` at once, so the loop is skipped and the answer is false.
  for (fs::directory_iterator it(*resfile, ec), end; !ec && it != end; it.increment(ec)) {
    // The entry has its own error code, so one unreadable entry does not end the scan. Links are
    // not followed: a link to a folder does not count as a sub-folder.
    std::error_code entry_ec;
    if (fs::is_directory(it->symlink_status(entry_ec))) return true;
  }
  return false;
}

bool GameCache::IsGameHeadExists(const std::string& gameName, const std::string& gameMd5) {
  const std::optional<std::string> cached =
      AppRunningEnvironment::GetThirdGameConfigCachePath(gameName, gameMd5);
  if (cached && FileManager::FileExists(*cached)) return true;
  const std::optional<std::string> packaged =
      AppRunningEnvironment::GetThirdGameConfigBundlePath(gameName, gameMd5);
  return packaged && FileManager::FileExists(*packaged);
}

void GameCache::DeleteGame(const std::string& gameCode) {
  if (const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(gameCode)) {
    std::error_code ec;
    // The status is that of the path itself, so a "resfile" that is a link is left alone. A
    // missing folder also fails the test, and the record is still removed below.
    if (fs::is_directory(fs::symlink_status(*resfile, ec))) FileManager::DeleteFileOrDirectory(*resfile);
  }
  if (!gameCode.empty() && !savestore::DeleteKey(gameCode, _downloadedCache))
    NVLog::Error("GameCache: the record of " + gameCode + " could not be removed");
}

void GameCache::StoreToDisk() {
  if (!savestore::StoreCachedFile(_downloadedCache)) NVLog::Warning("无需存储 downloadedCache");
}

bool GameCache::Record(const std::string& gameCode, bool downloaded) {
  // An empty code never becomes a key, which is why `DeleteGame` skips the removal for it.
  if (gameCode.empty()) return false;
  return static_cast<bool>(savestore::Save(gameCode, downloaded, _downloadedCache));
}

}  // namespace NV::GameLobby
