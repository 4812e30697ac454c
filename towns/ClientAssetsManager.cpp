/*
 * Turns the encrypted town lists into the towns the lobby shows and keeps the cached list current.
 * Construction creates the folders and moves the older layout; later LoadTownItemList reads the
 * packaged and cached lists through LoadTownListFrom and ParseTownList and hands the accepted
 * towns to TownListDataSource. A downloaded list enters at OnGameConfigList, passes the same
 * parser, replaces the cached copy and then sends missing art bundles to DownloadManager. Missing
 * keys and unreadable lists come back as an empty optional. The toast methods at the end share
 * m_ToastIsShow, m_Toast and the per-source times.
 */
#include "towns/ClientAssetsManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "core/Util.h"
#include "framework/UGUIFactory.h"
#include "lobby/AES.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/ConfigVersion.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/NetworkManagerExtension.h"
#include "platform/engine/application.h"
#include "platform/engine/file_replace.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "towns/DownloadManager.h"
#include "towns/FileManager.h"
#include "towns/TownListDataSource.h"
#include "towns/detail/catalogue_version.h"
#include "towns/detail/town_list_reader.h"

namespace NV::GameLobby {
namespace {

namespace fs = std::filesystem;
using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using nlohmann::json;
using NV::Game::Core::NVLog;

constexpr const char* kTag = "ClientAssetsManager: ";
constexpr std::size_t kTownListWordLength = 3;

// The host's key, or nothing when it gives none or an empty one. Keys are never logged.
template <typename Ask>
std::optional<std::string> AskKey(const char* which, Ask ask) {
  std::string key;
  try {
    key = ask();
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    // A host that does not reply takes the same path as one that replies with an empty key, so
    // callers have one case to test.
    key.clear();
  }
  if (key.empty()) {
    NVLog::Error(std::string(kTag) + "the host gave no key for the " + which);
    return std::nullopt;
  }
  return key;
}

// Status 3 is a missing file, 2 one that could not be read or decrypted, 1 one that decrypted to
// empty text, and 0 decrypted text. A 0 does not promise towns, since it is sent before
// ParseTownList runs.
void ReportFileLoad(int status, const std::string& path) {
  Ext::LogAction("town_hall_file_load", json{{"status", status}, {"path", path}});
}

// Which towns have an intro video packaged as S/"game_video"/code".mp4". Where S is a folder the folder
// is listed once; on Android S lies inside the app archive, which the host can only be asked about file
// by file.
class PackagedVideos {
 public:
  PackagedVideos() {
    folder_ = engine::SafePath(engine::Application::streamingAssetsPath(), "packaged intro video")
                  .Relative("game_video")
                  .Build();
    if (!folder_ || engine::Application::platform() == engine::RuntimePlatform::Android) return;
    // Set before the listing starts, so a folder that is missing or cannot be opened counts as
    // listed and empty, and Has answers false without asking for single files.
    listed_ = true;
    std::error_code ec;
    // The increment resets ec, so an entry whose type cannot be read is skipped without ending the
    // listing. A failed increment ends the loop and keeps the names found so far.
    for (fs::directory_iterator it(*folder_, ec), end; !ec && it != end; it.increment(ec)) {
      // As `FileManager::FileExists`: a file, or a link to one.
      if (it->is_regular_file(ec)) names_.insert(it->path().filename().string());
    }
  }

  // `code` is a safe name.
  bool Has(const std::string& code) const {
    const std::string name = code + ".mp4";
    if (listed_) return names_.contains(name);
    // Reached on Android or when no folder path could be built; in the second case the answer is
    // false.
    return folder_ && FileManager::FileExists(engine::JoinPath(*folder_, name));
  }

 private:
  std::optional<std::string> folder_;
  bool listed_ = false;
  std::unordered_set<std::string> names_;
};

// The packaged list's path: S + "/game_config.txt".
std::string PackagedListPath() {
  return engine::JoinPath(engine::Application::streamingAssetsPath(), "game_config.txt");
}

}  // namespace

ClientAssetsManager::ClientAssetsManager() : GameCache(std::make_shared<::NV::GameLobby::GameCache>()) {
  _shouldDownloadCartoonBundles = true;
  // The cache is handed over before Init runs, so the download manager already has it when folders
  // are created and towns are moved.
  DownloadManager::Instance()->SetGameCache(GameCache);
  Init();
}

void ClientAssetsManager::Dispose() {
  Singleton::Dispose();
}

// --- Folders.

void ClientAssetsManager::Init() {
  InitFolders();
  RLFramework::UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
  try {
    GameCachePathMigrationToV2();
  } catch (const std::exception& e) {
    // Start-up goes on: the towns that were not moved are downloaded again.
    NV::Third::Native::AppNativeCommunicator::Instance().PrintError(e.what());
  }
}

void ClientAssetsManager::InitFolders() {
  for (const std::string& folder : AppRunningEnvironment::AllFolders()) {
    if (folder == AppRunningEnvironment::PATH_UI) continue;
    FileManager::CreateFolder(folder);
  }
}

void ClientAssetsManager::GameCachePathMigrationToV2() {
  const std::string current = AppRunningEnvironment::GameRootPath();
  const std::string older = AppRunningEnvironment::GameRootPathV1();
  std::error_code ec;
  // An existing new root counts as a finished move, and whatever is left in the old root is
  // deleted, not merged. A move that threw halfway is therefore not resumed at the next start.
  if (fs::exists(current, ec)) {
    if (fs::exists(older, ec)) FileManager::DeleteFileOrDirectory(older);
    return;
  }
  if (!fs::exists(older, ec)) return;

  fs::create_directories(current, ec);
  if (ec) throw IOException("cannot create " + current + ": " + ec.message());
  // Listed first: the town folders move away while they are visited.
  std::vector<std::string> codes;
  for (const fs::directory_entry& entry : fs::directory_iterator(older, ec)) {
    // Plain files and symbolic links are not collected, so they stay behind and go when the old
    // root is deleted.
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) codes.push_back(entry.path().filename().string());
  }
  for (const std::string& code : codes) {
    // A folder whose name is no town code is not moved (the builder logs it); it goes with the old root.
    const std::optional<std::string> root = AppRunningEnvironment::GetThirdGameRootPath(code);
    const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(code);
    if (!root || !resfile) continue;
    const fs::path source = fs::path(older) / code;
    fs::create_directories(*root, ec);
    if (ec) throw IOException("cannot create " + *root + ": " + ec.message());
    const fs::path sublist = source / "sublist";
    // The sublist goes first because its new home is directly under the town's root. The move
    // after this block takes the rest of the folder whole to the resource path and would carry the
    // sublist along with it.
    if (fs::exists(sublist, ec)) {
      const std::string target = engine::JoinPath(*root, "sublist");
      // Clears anything already at the target, so the moved sublist does not meet older content
      // there.
      FileManager::DeleteFileOrDirectory(target);
      FileManager::MoveFileOrDirectory(sublist.string(), target);
    }
    FileManager::MoveFileOrDirectory(source.string(), *resfile);
  }
  FileManager::DeleteFileOrDirectory(older);
}

// --- The downloaded list.

void ClientAssetsManager::DownloadGameLobbyResIfNeeded() {
  NetworkManagerExtension::GetGameConfigList([](const json& result) { Instance().OnGameConfigList(result); },
                                             nullptr);
}

void ClientAssetsManager::OnGameConfigList(const json& result) {
  // For a result that is not an object the end iterator is just a filler; the next condition tests
  // is_object first and leaves before it is used.
  const auto items = result.is_object() ? result.find("game_items") : result.end();
  if (!result.is_object() || items == result.end() || !items->is_array()) {
    NVLog::Print("大厅资源下载 -- 列表下载成功但解析失败");
    return;
  }
  NVLog::Print("大厅资源下载 -- 列表解析成功");
  const std::string text = result.dump();
  NVLog::Print("大厅资源下载 -- 成功解析的列表" + text);

  json play_time_items;
  std::int32_t plus_switch = 1;
  // Parsed before it is stored, from the same text that goes into the cache, so a document this
  // parser rejects cannot replace a usable copy. A valid list in which no town is accepted still
  // passes, and LoadTownItemList then turns to the packaged list.
  const std::optional<Items> parsed = ParseTownList(text, play_time_items, plus_switch);
  if (!parsed) {
    NVLog::Print("大厅资源下载 -- 缓存前 game_config为空 或 列表项不存在");
    return;
  }
  // Without a stored copy the bundles are asked for again after the next download.
  if (!WriteCachedList(text)) return;

  if (_shouldUpdateDatasource) {
    TownListDataSource& source = TownListDataSource::Instance();
    for (const std::shared_ptr<TownItem>& item : *parsed) {
      const std::shared_ptr<TownItem> known = source.ItemForGameID(item->game_code);
      // Towns new in this list are not added here, and towns missing from it are not removed. Only
      // the package fields of known towns change; the rest waits for a later LoadTownItemList.
      if (!known) continue;
      known->game_json_md5 = item->game_json_md5;
      known->game_resource_url = item->game_resource_url;
      known->ResetManifest();
      known->ResetLocalManifest();
    }
  }
  NVLog::Print("大厅资源下载 -- 列表加密缓存成功");
  DownloadLobbyAssetBundles(*parsed);
  if (_shouldUpdateDatasource && OnGameListUpdate) OnGameListUpdate();
}

bool ClientAssetsManager::WriteCachedList(const std::string& text) {
  const std::optional<std::string> key = CachedListKey();
  if (!key) return false;
  const std::optional<std::string> cipher = AES::Encrypt(text, *key);
  if (!cipher) {
    NVLog::Error(std::string(kTag) + "the cached list's key is not an AES key; the cache is left as it was");
    return false;
  }
  // Replaced whole, never deleted first: a failed write keeps the copy the lobby has.
  const std::string path = AppRunningEnvironment::GetLobbyListCachePath();
  std::string why;
  if (!engine::ReplaceFileContents(path, *cipher, &why)) {
    NVLog::Error(std::string(kTag) + "cannot write " + path + ": " + why + "; the cache is left as it was");
    return false;
  }
  return true;
}

// Writing and reading the cache both take their key from here. A change to the word or to how it
// is combined with the app version makes copies already on disk undecryptable.
std::optional<std::string> ClientAssetsManager::CachedListKey() const {
  const std::optional<std::string> word = engine::Settings::GetString(kTownListWordSetting);
  // The size test runs only when a word exists. The lambda takes unsigned char because isalpha is
  // undefined for negative values, which a plain char can hold for bytes above 127.
  const bool letters =
      word && word->size() == kTownListWordLength &&
      std::all_of(word->begin(), word->end(), [](unsigned char c) { return std::isalpha(c); });
  if (!letters) {
    NVLog::Error(std::string(kTag) + "the setting " + kTownListWordSetting +
                 " is missing or not three letters; the town list is not cached this session");
    return std::nullopt;
  }
  return AskKey("cached town list", [&] { return Ext::NukoKeyP1(*word, Config::Version::app_version); });
}

std::optional<std::string> ClientAssetsManager::PackagedListKey() const {
  return AskKey("packaged town list", [] { return Ext::NukoKey(); });
}

// --- Reading a list.

std::optional<ClientAssetsManager::Items> ClientAssetsManager::ParseTownList(const std::string& game_config,
                                                                             json& play_time_items,
                                                                             std::int32_t& plus_switch) {
  play_time_items = nullptr;
  plus_switch = 1;
  if (game_config.empty()) return std::nullopt;
  std::optional<detail::TownListDocument> document = detail::ReadTownList(game_config);
  if (!document) return std::nullopt;

  // The packaged videos, looked up once for the whole list and only when an item has a video.
  std::optional<PackagedVideos> videos;
  Items items;
  items.reserve(document->items.size());
  for (std::shared_ptr<TownItem>& parsed : document->items) {
    TownItem& item = *parsed;
    // The code names the town's folders, tasks and files everywhere: one that cannot name a folder
    // safely makes no town.
    if (!engine::IsSafeName(item.game_code)) {
      NVLog::Error(std::string(kTag) + "a town code is not a safe name; the item is dropped");
      continue;
    }
    // A town made for a newer version is dropped without a log line; an equal version stays. With
    // resource version 1.9, a town at 1.10 is dropped because 10 is greater than 9 as a number,
    // while 1.9.0 and an empty version are kept.
    if (IsVersionNewerThan(item.version, Config::Version::resource_version)) continue;
    if (item.introduction_video) {
      if (!videos) videos.emplace();
      if (videos->Has(item.game_code)) {
        // The Android asset form is used whatever the platform. When no packaged file is found,
        // fileUrl keeps the value that came with the list.
        item.introduction_video->fileUrl = "file:///android_asset/game_video/" + item.game_code + ".mp4";
      }
    }
    // This empties the slot in the document but not the town itself, which the new pointer now
    // owns.
    items.push_back(std::move(parsed));
  }
  play_time_items = std::move(document->play_time_items);
  plus_switch = document->plus_switch;
  return items;
}

bool ClientAssetsManager::IsVersionNewerThan(const std::string& version1, const std::string& version2) {
  return detail::CompareVersions(version1, version2) > 0;
}

std::optional<ClientAssetsManager::Items> ClientAssetsManager::LoadTownListFrom(const std::string& path,
                                                                                const std::string& key,
                                                                                json& play_time_items,
                                                                                std::int32_t& plus_switch) {
  play_time_items = nullptr;
  plus_switch = 1;
  if (!FileManager::FileExists(path)) {
    ReportFileLoad(3, path);
    return std::nullopt;
  }
  NVLog::Print("大厅资源下载 -- 本地存在 尝试从下载路径读取:" + path);
  const std::optional<std::string> cipher = NV::Game::Core::Util::ReadFile(path);
  // A file that cannot be read and one that does not decrypt both leave text empty, so they share
  // status 2.
  const std::optional<std::string> text = cipher ? AES::Decrypt(*cipher, key) : std::nullopt;
  if (!text) {
    ReportFileLoad(2, path);
    NVLog::Print("大厅资源下载 -- 解密失败: " + path);
    return std::nullopt;
  }
  if (text->empty()) {
    ReportFileLoad(1, path);
    return std::nullopt;
  }
  ReportFileLoad(0, path);
  NVLog::Print("大厅资源下载 -- 加载成功: " + path);
  return ParseTownList(*text, play_time_items, plus_switch);
}

void ClientAssetsManager::LoadTownItemList() {
  TownListDataSource& source = TownListDataSource::Instance();
  // Makes repeated calls harmless once towns are loaded. If an earlier call accepted none, the
  // lists are read again.
  if (!source.TownItems().empty()) return;

  json packagedTimes;
  std::int32_t packagedSwitch = 1;
  const std::optional<Items> packaged =
      LoadTownListFrom(PackagedListPath(), PackagedListKey().value_or(""), packagedTimes, packagedSwitch);
  std::map<std::string, std::shared_ptr<TownItem>> packagedByCode;
  if (packaged) {
    // If a code occurs twice in the packaged list, the later item is the one kept for lending its
    // bundle.
    for (const std::shared_ptr<TownItem>& item : *packaged) packagedByCode[item->game_code] = item;
  }

  json cachedTimes;
  std::int32_t cachedSwitch = 1;
  const std::optional<Items> cached =
      LoadTownListFrom(AppRunningEnvironment::GetLobbyListCachePath(), CachedListKey().value_or(""),
                       cachedTimes, cachedSwitch);

  const auto bundleOpens = [this](TownItem& item) {
    // With bundles switched off, CheckCartoonAb is not called and each item passes.
    return !_shouldDownloadCartoonBundles || item.CheckCartoonAb();
  };
  Items accepted;
  if (cached) {
    for (const std::shared_ptr<TownItem>& item : *cached) {
      if (bundleOpens(*item)) {
        accepted.push_back(item);
        continue;
      }
      const auto fallback = packagedByCode.find(item->game_code);
      if (fallback == packagedByCode.end()) continue;
      // Digest, size and address are borrowed together because they describe one bundle. The town
      // keeps its other cached fields and is checked again with the borrowed bundle; if that fails
      // too, it is left out.
      item->cartoon_resource_md5 = fallback->second->cartoon_resource_md5;
      item->cartoon_resource_size = fallback->second->cartoon_resource_size;
      item->cartoon_resource_url = fallback->second->cartoon_resource_url;
      if (bundleOpens(*item)) accepted.push_back(item);
    }
  }

  // Status 2 means cached towns, 0 packaged towns, 1 a packaged list in which no bundle opens, and
  // 3 that neither list supplied anything. The lists are not merged: if 3 of 5 cached towns open
  // and 1 more does with a borrowed bundle, those 4 are the result, even when the packaged list
  // holds others.
  int status = 3;
  std::int32_t plus_switch = 1;
  if (!accepted.empty()) {
    status = 2;
    // The switch belongs to the list that supplied the towns.
    plus_switch = cachedSwitch;
  } else if (packaged) {
    plus_switch = packagedSwitch;
    for (const std::shared_ptr<TownItem>& item : *packaged) {
      if (bundleOpens(*item)) accepted.push_back(item);
    }
    status = accepted.empty() ? 1 : 0;
  }

  Ext::LogAction("town_hall_res_load", json{{"status", status}});
  source.SetTownItems(accepted, plus_switch);
  // Called after the data source is filled, so a companion that looks there finds the same towns.
  // It is also called when the list is empty.
  if (setupCompanionTownItems) setupCompanionTownItems(accepted);
}

// --- Art bundles.

std::vector<DownloadInfo> ClientAssetsManager::MissingLobbyAssetBundles(const Items& items) const {
  std::vector<DownloadInfo> infos;
  if (!_shouldDownloadCartoonBundles) return infos;
  const bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
  for (const std::shared_ptr<TownItem>& item : items) {
    if (!item || item->CartoonIsDownloaded()) continue;
    // No destination for an item that names no bundle, or names it unsafely (logged by the builder).
    const std::optional<std::string> dest = item->CartoonCachePath();
    if (!dest) continue;
    // The exact size is left out, so the finished file is judged by its digest and the size given
    // here serves the progress display.
    infos.emplace_back(item->cartoon_resource_url, item->cartoon_resource_md5, *dest,
                       item->cartoon_resource_size, android);
  }
  return infos;
}

void ClientAssetsManager::DownloadLobbyAssetBundles(const Items& items) {
  if (!_shouldDownloadCartoonBundles) return;
  DownloadManager::Instance()->DownloadGameRes(MissingLobbyAssetBundles(items));
}

// --- Panels and toasts.

bool ClientAssetsManager::IsToastShown() {
  // However the toast went (its layer cleared, a scene change), it is no longer up.
  if (m_ToastIsShow && !m_Toast) m_ToastIsShow = false;
  return m_ToastIsShow;
}

GeneralToastUI* ClientAssetsManager::OpenToastUI(const std::string& warningText, const std::string& btnText,
                                                 Action onClickOK, Action onClickClose, bool autoDismiss,
                                                 const std::string& source) {
  if (IsToastShown()) return nullptr;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (!source.empty()) {
    const auto it = timeForToastSource.find(source);
    // Suppression extends itself. After a dismissal at 10.0, a call at 10.6 is suppressed and
    // moves the stamp to 10.6, so a call at 11.2 is suppressed as well. A call exactly one second
    // after the stamp is shown.
    if (it != timeForToastSource.end() && now - it->second < kToastSourceWindow) {
      // Stamped before the handler runs, because the handler may call ResetToastUISource and erase
      // the entry that the iterator points to.
      it->second = now;
      if (onClickClose) onClickClose();
      return nullptr;
    }
  }
  GeneralToastUI* toast = OpenUI<GeneralToastUI>({warningText, btnText, autoDismiss});
  // When the panel cannot be made, the shown state and the source's time stay as they were and
  // neither handler runs.
  if (toast == nullptr) return nullptr;
  m_ToastIsShow = true;
  m_Toast = toast;
  // The buttons are pressed after this call has returned, so the source is copied and the handlers
  // are moved into the callbacks instead of being held by reference.
  toast->SetBtnCallBack(
      [this, source, onClickOK = std::move(onClickOK)] { EndToast(source, onClickOK); },
      [this, source, onClickClose = std::move(onClickClose)] { EndToast(source, onClickClose); });
  return toast;
}

// The state is cleared before the handler runs so that the handler can open the next toast; the
// other way round, OpenToastUI would still see this one and return null. A follow-up from the same
// non-empty source still meets the fresh stamp unless ResetToastUISource is called first.
void ClientAssetsManager::EndToast(const std::string& source, const Action& handler) {
  m_ToastIsShow = false;
  m_Toast.reset();
  if (!source.empty()) timeForToastSource[source] = engine::Time::realtimeSinceStartupAsDouble();
  if (handler) handler();
}

void ClientAssetsManager::ResetToastUISource(const std::string& source) {
  // Erasing a source that has no entry does nothing, so this may be called before its first toast.
  if (!source.empty()) timeForToastSource.erase(source);
}

}  // namespace NV::GameLobby
