#pragma once
// The process-wide owner of the town catalogue. It prepares the lobby's local folders (and moves towns
// of the older folder layout once), fetches the town list from the content server through the host,
// keeps an encrypted copy of it on local storage, reads the packaged and cached copies into `TownItem`s
// at start-up, asks the download manager for missing town art bundles, and is the one door through
// which the lobby opens panels (`OpenUI<T>`) and toasts (`OpenToastUI`: one toast at a time, with
// per-source suppression). Main thread only: the list reply arrives through the bridge's pump.
//
// The two copies of the town list hold the Base64 text of the `AES` cipher of its compact JSON text:
// S + "/game_config.txt" (packaged, key: the host's "nuko_key") and the cache
// P + "/App/res/game_list/game_config.txt" (key: the host's "nuko_key_p1" of the word in the setting
// `kTownListWordSetting` and `Config::Version::app_version`). Keys come from the host each time and are
// never stored or logged. A cached copy that no longer decrypts (the key follows the app version) yields
// no towns, and the packaged copy serves instead.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/IUIPanel.h"
#include "framework/Singleton.h"
#include "framework/UIManager.h"
#include "platform/engine/object.h"
#include "towns/DownloadInfo.h"
#include "towns/GameCache.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {

class GeneralToastUI;

class ClientAssetsManager : public RLFramework::Singleton<ClientAssetsManager> {
 public:
  using Items = std::vector<std::shared_ptr<TownItem>>;
  using Action = std::function<void()>;

  // The setting that holds the fixed word of the cached list's key: three ASCII letters.
  static constexpr const char* kTownListWordSetting = "words.town_list_word";
  // Toasts of one non-empty source within this many seconds of real time after the last one was
  // dismissed (or suppressed) are suppressed.
  static constexpr double kToastSourceWindow = 1.0;

  // The companion's model learns the accepted towns at the end of `LoadTownItemList`. Filled at start-up
  // by the companion, which this folder may not link; unfilled, nobody is told.
  static inline std::function<void(const Items& townItems)> setupCompanionTownItems;

  // The installed-town flags, made with the catalogue and handed to the download manager.
  std::shared_ptr<::NV::GameLobby::GameCache> GameCache;
  // Marks a build whose promotion items are shown as ordinary list entries; nothing in the lobby sets it.
  bool isSubpackage = false;
  // Raised after a downloaded list refreshed the towns already loaded (only while
  // `SetShouldUpdateDataSource(true)`).
  Action OnGameListUpdate;

  // Forces the singleton into being.
  void ForInitSingleton() {}
  // false: list items are accepted without their art bundle, and no bundle is fetched.
  void SetShouldDownloadCartoonBundles(bool should) { _shouldDownloadCartoonBundles = should; }
  // true: a downloaded list also refreshes the package fields of the towns already loaded.
  void SetShouldUpdateDataSource(bool should) { _shouldUpdateDatasource = should; }

  // Creates the catalogue's folders (through the host), builds the UI root, moves the older layout.
  void Init();
  void InitFolders();
  // Moves towns from P/"GameDatas" into P/"GameDataV2" once. Throws `IOException` when a move fails.
  void GameCachePathMigrationToV2();

  // Asks the content server for the town list (once, at start-up). A failed request changes nothing;
  // an accepted list replaces the cached copy, and the towns shown take it at the next start.
  void DownloadGameLobbyResIfNeeded();
  // The list reply's handling, given the request's result object.
  void OnGameConfigList(const nlohmann::json& result);

  // The towns of a town-list document, in its order: elements that are objects with a code that names a
  // folder safely, whose "app_version" is not newer than `Config::Version::resource_version`. Nothing
  // (with `play_time_items` null and `plus_switch` 1) for an empty text or a document without a
  // "game_items" array. `plus_switch` is the document's "plus_switch" as a 32-bit integer, 1 when absent
  // or not a number.
  static std::optional<Items> ParseTownList(const std::string& game_config, nlohmann::json& play_time_items,
                                            std::int32_t& plus_switch);
  // Whether `version1` is newer than `version2`: dotted decimal pieces compared in turn, a missing or
  // unreadable piece counting 0; empty texts are never newer.
  static bool IsVersionNewerThan(const std::string& version1, const std::string& version2);

  // Queues the download manager's task "LobbyList" (even when empty) with the art bundles of `items`
  // that are neither cached nor packaged; nothing at all while bundles are not required.
  void DownloadLobbyAssetBundles(const Items& items);
  // The art bundles `DownloadLobbyAssetBundles` asks for: into the item's cache path, checked against
  // its digest, over the host's full downloader on Android. Items that name no bundle, or name it
  // unsafely, are left out.
  std::vector<DownloadInfo> MissingLobbyAssetBundles(const Items& items) const;

  // The towns of one encrypted list file, reported as "town_hall_file_load". Nothing when the file is
  // missing, does not decrypt under `key`, decrypts to nothing or is no town list.
  std::optional<Items> LoadTownListFrom(const std::string& path, const std::string& key,
                                        nlohmann::json& play_time_items, std::int32_t& plus_switch);
  // Fills the data source once, before the first lobby: the cached towns whose art bundle opens
  // (borrowing the packaged item's bundle when theirs is missing), else the packaged towns; the
  // family-app switch comes from the list that supplied the towns. Reported as "town_hall_res_load".
  void LoadTownItemList();

  // The cached list's key, or nothing (logged) when the setting or the host gives none.
  std::optional<std::string> CachedListKey() const;
  // The packaged list's key, or nothing (logged) when the host gives none.
  std::optional<std::string> PackagedListKey() const;

  // A new panel of class T on its layer, opened with `args`; null when it cannot be made.
  template <typename T>
  T* OpenUI(const RLFramework::UIArgs& args = {}) {
    return RLFramework::UIManager::Instance().Open<T>(args);
  }
  // The lobby's toast with `warningText` and the caption `btnText`. Null, running nothing, while another
  // toast is up. Null, running `onClickClose`, when `source` is not empty and its last toast was
  // dismissed (or suppressed) less than `kToastSourceWindow` ago; the window then starts again. The
  // toast's confirm and close each end the shown state, stamp the source and run their handler; a toast
  // closed any other way (its layer cleared, its object destroyed) also ends the shown state.
  GeneralToastUI* OpenToastUI(const std::string& warningText, const std::string& btnText, Action onClickOK,
                              Action onClickClose, bool autoDismiss, const std::string& source);
  // The next toast of `source` shows at once.
  void ResetToastUISource(const std::string& source);
  // A toast opened through `OpenToastUI` is on screen.
  bool IsToastShown();

  void Dispose() override;

 private:
  friend class RLFramework::Singleton<ClientAssetsManager>;
  ClientAssetsManager();

  // Encrypts and stores the accepted list text as the new cache; the old cache stays on any failure.
  bool WriteCachedList(const std::string& text);
  // The toast's confirm or close: the shown state ends, the source is stamped, then `handler` runs.
  void EndToast(const std::string& source, const Action& handler);

  bool _shouldDownloadCartoonBundles = true;
  bool _shouldUpdateDatasource = false;
  bool m_ToastIsShow = false;
  // The toast on screen while `m_ToastIsShow`; reads null once it is gone by whatever path.
  engine::Ref<GeneralToastUI> m_Toast;
  // Per toast source: real time (seconds) at which its last toast was dismissed or suppressed.
  std::map<std::string, double> timeForToastSource;
};

}  // namespace NV::GameLobby
