/*
 * Takes a fetched list through two stages: pending in _updateAppItems, with its raw array beside
 * it, then current in _appItems. The constructor opens the encrypted cache and makes the stored
 * list current. RequestAll fetches a new list, a coroutine downloads the icon files it lacks, and
 * Finish decodes them and swaps the list in once it is complete. _loading covers the whole chain
 * from request to last icon, and each way out of the chain clears it. A failed download leaves the
 * list pending, so the next request picks it up again.
 */
#include "parents/PlusVipManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "lobby/NetworkManager.h"
#include "platform/engine/application.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/md5.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/settings.h"
#include "platform/engine/text_case.h"
#include "platform/engine/web/download_handler_file.h"
#include "platform/engine/web/web_request.h"
#include "platform/savestore/save_store.h"
#include "towns/FileManager.h"

namespace NV::GameLobby {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::Game::Core::NVLog;
using Ext = NV::Third::Native::AppNativeCommunicatorExtension;

constexpr const char* kTag = "PlusVipManager: ";
// A different seed gives the list file a different name, so a list stored under the old name is no
// longer read, replaced or deleted.
constexpr const char* kListFileSeed = "info";
// The error text in OpenCache spells out these two lengths, so they change together with it.
constexpr std::size_t kKeyWordLength = 13;
constexpr std::size_t kP1WordLength = 11;

// The length is tested first, then each byte against plain a to z: for length 3, "abc" passes
// while "abC" and "ab1" fail.
bool IsLowerWord(const std::string& word, std::size_t length) {
  return word.size() == length &&
         std::all_of(word.begin(), word.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}

// A JSON number as a 64-bit integer, truncated toward zero and held to the range; nothing for any other
// JSON type.
std::optional<std::int64_t> AsInt64(const json& value) {
  // Unsigned has to come first: is_number_integer is true for unsigned values too, and 2^63 read
  // that way would turn negative.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(u, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    // Truncation comes before the range tests: 12.9 gives 12 and -2.7 gives -2. The next test is
    // negated so that a NaN, for which each comparison is false, also ends at the maximum and does
    // not reach the cast, which is undefined for it.
    const double d = std::trunc(value.get<double>());
    // 2^63 is exactly representable; everything at or above it is held to the maximum.
    if (!(d < 9223372036854775808.0)) return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself fits the type, so only values below it are held to the minimum.
    if (d < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// Icons come from the server's list; only web addresses are fetched, never local files.
bool IsWebUrl(const std::string& url) {
  // A bare scheme is no address.
  const auto startsWith = [&](std::string_view prefix) {
    return url.size() > prefix.size() && engine::StartsWithNoCase(url, prefix);
  };
  return startsWith("http://") || startsWith("https://");
}

// An empty file gives an empty vector. Nothing is returned only when the file cannot be opened or
// the stream breaks while reading.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

// Paths.

std::string PlusVipManager::BasePath() {
  return engine::JoinPath(engine::JoinPath(engine::Application::persistentDataPath(), "AppData"), "PlusVip");
}

std::string PlusVipManager::ListFilePath() {
  return engine::JoinPath(BasePath(), engine::Md5Hex(kListFileSeed));
}

// The name depends on the URL alone. A new URL gets a new file, but a picture that changes behind
// the same URL is not fetched again while its file is there.
std::string PlusVipManager::IconFilePath(const std::string& url) {
  // A digest is always a safe name.
  return engine::JoinPath(BasePath(), engine::Md5Hex(url));
}

// The cache.

PlusVipManager::PlusVipManager() : _basePath(BasePath()) {
  std::error_code ec;
  // The error_code form keeps a failure from throwing out of the constructor; it is logged and the
  // start goes on.
  fs::create_directories(_basePath, ec);
  if (ec) NVLog::Error(std::string(kTag) + "cannot make the folder " + _basePath + ": " + ec.message());
  // This must run before the read: ReadCachedList dereferences _settings, which is filled only
  // when OpenCache gets a password.
  OpenCache();
  if (_settings) ReadCachedList();
}

PlusVipManager::~PlusVipManager() {
  StopDownloads();
}

// Fills _settings completely or not at all. Each early return leaves it empty, and that alone
// makes the constructor skip the read and Finish skip the write.
void PlusVipManager::OpenCache() {
  const std::optional<std::string> key = engine::Settings::GetString(kKeyWordSetting);
  const std::optional<std::string> p1 = engine::Settings::GetString(kP1WordSetting);
  if (!key || !p1 || !IsLowerWord(*key, kKeyWordLength) || !IsLowerWord(*p1, kP1WordLength)) {
    NVLog::Error(std::string(kTag) + "the settings " + kKeyWordSetting + " and " + kP1WordSetting +
                 " must hold 13 and 11 lower-case letters; the family-app list is not cached this session");
    return;
  }
  std::string password;
  try {
    password = Ext::NukoKeyP1(*key, *p1);
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    // No reply and an empty reply are the same case from here on.
    password.clear();
  }
  if (password.empty()) {
    // The file may be fine: it is kept for a start that gets the key.
    NVLog::Error(std::string(kTag) + "the host gave no key; the family-app list is not cached this session");
    return;
  }
  _settings = savestore::Settings{
      .path = ListFilePath(),
      .location = savestore::Location::File,
      .encryption = savestore::Encryption::Aes,
      .password = std::move(password),
  };
}

// Needs _settings. A stored array becomes the current list; a file that fails to load or holds
// something else is deleted, so the next complete list starts a new one.
void PlusVipManager::ReadCachedList() {
  const savestore::Result<savestore::Bytes> bytes = savestore::LoadRawBytes(*_settings);
  // No file yet, as on a first start: _appItems stays empty and there is nothing to delete.
  if (bytes.notFound()) return;
  if (bytes.ok()) {
    const savestore::Bytes& raw = bytes.value();
    // Invalid UTF-8 is refused by the parser like any other text that is not JSON.
    const json parsed =
        engine::ReadJsonOrDiscarded(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    if (parsed.is_array()) {
      // The stored list becomes current even when some icon files are gone; CheckDataReady then
      // answers false for it.
      _appItems = ParseAppItemsFrom(parsed);
      LoadImagesIfNeeded(*_appItems);
      return;
    }
  }
  // The store has logged why it could not read the file; a file it read but that holds no list is ours
  // to report.
  if (bytes.ok()) NVLog::Warning(std::string(kTag) + "the cached family-app list is not a JSON array");
  if (!savestore::DeleteFile(*_settings)) {
    NVLog::Error(std::string(kTag) + "cannot delete the unreadable family-app list file");
  }
}

// Parsing.

PlusVipManager::AppItemList PlusVipManager::ParseAppItemsFrom(const json& array) {
  AppItemList items;
  if (!array.is_array()) return items;
  for (const json& element : array) {
    if (!element.is_object()) continue;
    const auto appId = element.find("app_id");
    const auto appName = element.find("app_name");
    const auto icon = element.find("icon");
    const auto scheme = element.find("scheme");
    if (appId == element.end() || !appId->is_number() || appName == element.end() || !appName->is_string() ||
        icon == element.end() || !icon->is_string() || scheme == element.end() || !scheme->is_string()) {
      continue;
    }
    auto item = std::make_shared<AppItem>();
    // AsInt64 has a value here because is_number passed above. An id of 12.9 becomes "12".
    item->AppId = std::to_string(*AsInt64(*appId));
    item->AppName = appName->get<std::string>();
    item->Icon = icon->get<std::string>();
    item->Scheme = scheme->get<std::string>();
    // This field cannot disqualify an entry: the number 77 gives "77", while the string "77" or a
    // null gives "0".
    if (const auto appleId = element.find("apple_id"); appleId != element.end()) {
      item->AppleId = std::to_string(AsInt64(*appleId).value_or(0));
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Fetching.

void PlusVipManager::RequestAll() {
  if (_loading) return;
  RequestData();
}

void PlusVipManager::RequestData() {
  // Raised before the post, so that a second RequestAll is ignored while the reply is awaited.
  _loading = true;
  const std::weak_ptr<int> alive = _alive;
  NetworkManager::PostApi(
      nullptr, kListApi, json::object(),
      [this, alive](const json& result) {
        // The handler holds a bare `this`. _alive goes with the manager, so an expired pointer
        // means that no member may be touched.
        if (alive.expired()) return;
        OnListReply(result);
      },
      [this, alive](std::int32_t code, const std::string& message, const std::string& domain) {
        if (alive.expired()) return;
        NVLog::Warning(std::string(kTag) + "the family-app list request failed: " + std::to_string(code) +
                       " " + message + " " + domain);
        // Cleared for the case that nothing is pending; DownloadAppIcons raises it again when an
        // earlier list still lacks icons.
        _loading = false;
        DownloadAppIcons();
      });
}

// A usable reply replaces any list still pending. After an unusable one, an earlier pending list
// gets another try at its icons.
void PlusVipManager::OnListReply(const json& result) {
  const auto apps = result.is_object() ? result.find("apps") : result.end();
  if (result.is_object() && apps != result.end() && apps->is_array()) {
    _updateAppItems = ParseAppItemsFrom(*apps);
    // The array is kept as received because it is what Finish writes to the cache. It must always
    // belong to the same reply as _updateAppItems.
    _updateAppArray = *apps;
  } else {
    NVLog::Warning(std::string(kTag) + "the family-app list reply has no \"apps\" array; the list is kept");
  }
  DownloadAppIcons();
}

// Downloads only what is not on disk. With three apps, two of them sharing an icon, and no files
// yet, it makes two tasks.
void PlusVipManager::DownloadAppIcons() {
  if (!_updateAppItems) {
    _loading = false;
    return;
  }
  std::vector<DownloadAppIconTask> tasks;
  std::set<std::string> paths;
  for (const std::shared_ptr<AppItem>& item : *_updateAppItems) {
    std::string path = IconFilePath(item->Icon);
    // Apps that share an icon share its file: one download, never two writers of one file.
    if (FileManager::FileExists(path) || !paths.insert(path).second) continue;
    tasks.push_back({item->Icon, std::move(path)});
  }
  // Reached when all files are there, and also for an empty list, which counts as ready and
  // replaces the current one.
  if (tasks.empty()) {
    Finish();
    return;
  }
  // Also after a failed fetch: a second request must not start while these downloads run.
  _loading = true;
  CoroutineAgent* agent = CoroutineAgent::Instance();
  _downloadAgent = agent;
  _download = agent->StartCoroutine(DownloadImages(std::move(tasks)));
}

// Takes the tasks by value so that they live in the coroutine's frame across the waits. `next`
// counts tasks taken and `done` those ended in any way, so next - done requests are running. With
// five tasks, three start; when two of them end in one frame, the last two start in that same
// frame.
engine::Routine PlusVipManager::DownloadImages(std::vector<DownloadAppIconTask> tasks) {
  std::vector<std::shared_ptr<engine::WebRequest>> running;
  std::size_t next = 0;
  std::size_t done = 0;
  bool failed = false;
  while (done < tasks.size()) {
    while (running.size() < static_cast<std::size_t>(kMaxConcurrentDownloads) && next < tasks.size()) {
      const DownloadAppIconTask& task = tasks[next++];
      if (!IsWebUrl(task.url)) {
        NVLog::Error(std::string(kTag) + "refused the icon address " + task.url);
        failed = true;
        // A refused address counts as done, or the outer loop would never end, and as failed, so
        // that the list stays pending.
        ++done;
        continue;
      }
      auto request =
          std::make_shared<engine::WebRequest>(task.url, engine::WebRequest::kHttpVerbGET,
                                               std::make_shared<engine::DownloadHandlerFile>(task.path));
      request->timeout = kIconTimeoutSeconds;
      request->SendWebRequest();
      running.push_back(std::move(request));
    }
    // True when the last tasks were refused and nothing is running; there is no frame to wait for.
    if (done >= tasks.size()) break;
    co_await engine::WaitForNextFrame{};
    for (auto it = running.begin(); it != running.end();) {
      const std::shared_ptr<engine::WebRequest>& request = *it;
      if (!request->isDone()) {
        ++it;
        continue;
      }
      if (request->result() != engine::WebRequestResult::Success) {
        NVLog::Warning(std::string(kTag) + "icon download failed: " + request->url() + ": " +
                       request->error());
        failed = true;
      }
      // Failures count too; one bad icon does not stop the others. The `request` reference points
      // into the vector and is invalid after the erase below.
      ++done;
      it = running.erase(it);
    }
  }
  OnDownloadsEnded(!failed);
}

void PlusVipManager::OnDownloadsEnded(bool success) {
  _download = {};
  _downloadAgent.reset();
  if (success) {
    Finish();
  } else {
    // The pending list stays pending; the next request downloads what is still missing.
    _loading = false;
  }
}

// Needs a pending list. If an icon turns out not to decode, its file is deleted, the check fails
// and the list stays pending for the next request.
void PlusVipManager::Finish() {
  LoadImagesIfNeeded(*_updateAppItems);
  // The pending list is passed explicitly, since a null pointer would test the current list
  // instead.
  if (CheckDataReady(&*_updateAppItems)) {
    if (_settings) {
      std::string text;
      try {
        // dump throws on strings that are not valid UTF-8. The list then goes unsaved but still
        // becomes current.
        text = _updateAppArray.dump();
      } catch (const json::exception&) {
        text.clear();
      }
      // A failed write is logged by the store; the list is still complete in memory.
      if (!text.empty()) (void)savestore::SaveRaw(text, *_settings);
    }
    _appItems = std::move(_updateAppItems);
    // Moving from an optional leaves it engaged. Without the reset, a later failed fetch would
    // find an emptied list here, treat it as ready and replace the current list with it.
    _updateAppItems.reset();
    _updateAppArray = json();
  }
  _loading = false;
}

// Can be repeated at will, as items that have a sprite are skipped. Apps that share an icon each
// decode the file for themselves.
void PlusVipManager::LoadImagesIfNeeded(const AppItemList& items) {
  for (const std::shared_ptr<AppItem>& item : items) {
    if (item->Sprite) continue;
    const std::string path = IconFilePath(item->Icon);
    if (!FileManager::FileExists(path)) continue;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    std::string error;
    // A file that cannot be read takes the same path, with an empty reason in the log.
    if (!bytes || !texture->LoadImage(*bytes, false, &error)) {
      // A file that does not decode would otherwise count as downloaded for ever and keep the list from
      // ever becoming ready; without it the next request fetches the icon again.
      NVLog::Warning(std::string(kTag) + "the icon of " + item->Icon + " does not decode (" + error +
                     "); its file is deleted");
      std::error_code ec;
      fs::remove(path, ec);
      continue;
    }
    // The rectangle covers the whole picture, so the size is read only after the image has been
    // loaded.
    item->Sprite = engine::Sprite::Create(
        texture,
        engine::Rect{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        engine::Vector2{0.5f, 0.5f});
  }
}

bool PlusVipManager::CheckDataReady(const AppItemList* items) const {
  if (items == nullptr) {
    if (!_appItems) return false;
    items = &*_appItems;
  }
  return std::all_of(items->begin(), items->end(),
                     [](const std::shared_ptr<AppItem>& item) { return item->Sprite != nullptr; });
}

// The coroutine works on this manager's members, so it must be stopped before the manager goes.
// With the agent already gone, only the handles are cleared.
void PlusVipManager::StopDownloads() {
  if (CoroutineAgent* agent = _downloadAgent.get()) agent->StopCoroutine(_download);
  _download = {};
  _downloadAgent.reset();
}

}  // namespace NV::GameLobby
