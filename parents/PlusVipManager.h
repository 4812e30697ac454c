#pragma once
// The family-app list: the maker's other apps, shown as a strip of icons in the lobby.
//
// The manager fetches the list from the content server through the host, downloads the icons itself
// with plain web requests (at most `kMaxConcurrentDownloads` at a time), and keeps the last complete list
// on local storage so that the strip can show at once at the next start. A fetched list becomes current
// only when every one of its icons is on disk and decodes; until then the previous list stays current.
//
// Files, in P/"AppData"/"PlusVip":
// - the list file, named by the lower-case MD5 of "info": the last complete "apps" array as compact JSON
//   text, stored encrypted through the save store. Its password is the host's "nuko_key_p1" key for the
//   two purpose words of the settings (`kKeyWordSetting`, `kP1WordSetting`), asked each time a manager
//   is made and never stored or logged. Without a password the manager keeps no cache for the session
//   and leaves any file as it is; a file that cannot be read with the password is deleted.
// - one image file per icon, named by the lower-case MD5 of its URL, holding the bytes as downloaded.
//   A download goes to a temporary file beside it and is moved into place only when complete; an icon
//   file that does not decode is deleted, so that the next request downloads it again.
//
// One manager lives as long as the town catalogue that makes it. Main thread only: replies arrive
// through the bridge's pump and downloads are polled once a frame on `CoroutineAgent`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lobby/CoroutineAgent.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savestore/settings.h"

namespace NV::GameLobby {

class PlusVipManager {
 public:
  // One family app.
  struct AppItem {
    std::string AppId{};       // the server's "app_id", in decimal
    std::string AppName{};     // "app_name"
    std::string Icon{};        // "icon": the icon's URL
    std::string Scheme{};      // "scheme": the lobby opens Scheme + "://"
    std::string AppleId{"0"};  // "apple_id" in decimal; "0" when absent
    // The icon, once its file is loaded; null before.
    std::shared_ptr<engine::Sprite> Sprite{};
  };
  using AppItemList = std::vector<std::shared_ptr<AppItem>>;

  // One icon to fetch: its URL and the file it goes to.
  struct DownloadAppIconTask {
    std::string url{};
    std::string path{};
  };

  static constexpr const char* kListApi = "/client/plus/v1/app/list";
  // The settings that hold the two fixed purpose words of the list file's password: 13 and 11 lower-case
  // letters, handed to the host as the key and the first part.
  static constexpr const char* kKeyWordSetting = "words.plus_vip_cache_key";
  static constexpr const char* kP1WordSetting = "words.plus_vip_cache_p1";
  static constexpr int kMaxConcurrentDownloads = 3;
  // Seconds of real time an icon download may take; a stalled one then fails instead of holding the list
  // in loading for the rest of the session.
  static constexpr int kIconTimeoutSeconds = 30;

  // Opens the cache: asks the host for the password, reads the list file and loads the icons already on
  // disk. Makes the folder when missing.
  PlusVipManager();
  // Stops a running icon download; replies that arrive later are dropped.
  ~PlusVipManager();
  PlusVipManager(const PlusVipManager&) = delete;
  PlusVipManager& operator=(const PlusVipManager&) = delete;

  // The current list; none until a list is known.
  const std::optional<AppItemList>& AppItems() const { return _appItems; }

  // Fetches the list, then downloads the icons still missing; nothing while a fetch or a download runs.
  // A failed fetch still downloads the icons of a list left pending by an earlier fetch.
  void RequestAll();
  // Whether every item of `items` (null: the current list) has its icon; false when there is no list.
  // An empty list is ready.
  bool CheckDataReady(const AppItemList* items = nullptr) const;
  // A fetch or an icon download runs.
  bool IsLoading() const { return _loading; }
  // The password is known: the list file is read and written.
  bool HasCache() const { return _settings.has_value(); }

  // The entries of a server "apps" array that qualify, in order: an element must be an object whose
  // "app_id" is a number and whose "app_name", "icon" and "scheme" are strings. Numbers become 64-bit
  // integers truncated toward zero (held to the range); an "apple_id" that is missing or not a number
  // reads as "0". Anything but an array gives an empty list.
  static AppItemList ParseAppItemsFrom(const nlohmann::json& array);

  // P/"AppData"/"PlusVip", the list file in it, and an icon's file.
  static std::string BasePath();
  static std::string ListFilePath();
  static std::string IconFilePath(const std::string& url);

 private:
  void OpenCache();
  void ReadCachedList();
  void RequestData();
  void OnListReply(const nlohmann::json& result);
  void DownloadAppIcons();
  engine::Routine DownloadImages(std::vector<DownloadAppIconTask> tasks);
  void OnDownloadsEnded(bool success);
  void Finish();
  void LoadImagesIfNeeded(const AppItemList& items);
  void StopDownloads();

  std::optional<AppItemList> _appItems{};
  std::optional<AppItemList> _updateAppItems{};
  nlohmann::json _updateAppArray{};
  // None without a password: no cache this session.
  std::optional<savestore::Settings> _settings{};
  std::string _basePath{};
  bool _loading = false;
  engine::Coroutine _download{};
  engine::Ref<CoroutineAgent> _downloadAgent{};
  // Reply handlers hold it weakly, so that a reply after the manager is gone does nothing.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace NV::GameLobby
