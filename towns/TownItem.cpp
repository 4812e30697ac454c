/*
 * Reads a town-list element into an item, answers questions about the town's package, and manages
 * the item's art bundle. The package questions go to the download manager and the installed-town
 * cache; the two heads are kept once read. For art, a load opens the bundle and records the
 * caller's tag in `TownListDataSource`, and a release drops the tag and unloads the bundle once no
 * tag is left. Asynchronous loads wait in `_tasks` by asset path, and while that map is not empty
 * a release waits in `_coUnload`, with further tags queued in `_unloadingTagList`.
 */
#include "towns/TownItem.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/CoroutineAgent.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_requests.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/GameManifest.h"
#include "towns/TownListDataSource.h"
#include "towns/detail/download_town_heads.h"

namespace NV::GameLobby {
namespace {

using nlohmann::json;
using NV::Game::Core::NVLog;

std::string Text(const json& object, const char* member) {
  const auto it = object.find(member);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number member truncated toward zero and held to T's range; 0 when missing or not a number.
template <typename T>
T Number(const json& object, const char* member) {
  const auto it = object.find(member);
  if (it == object.end() || !it->is_number()) return 0;
  // Tested before the signed case because nlohmann's `is_number_integer` is true for unsigned
  // values too: 18446744073709551615 read as a signed 64-bit number would turn into -1. Here it is
  // held to the maximum, so an `item_type` of 3000000000 gives 2147483647.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    return v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                         : static_cast<T>(v);
  }
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }
  // Truncated before the range tests, so 2.9 gives 2 and -2.9 gives -2.
  const double v = std::trunc(it->get<double>());
  // Compared as doubles: the bounds of a 64-bit T are not all representable, so stay strictly inside.
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

}  // namespace

TownItem::Parsed TownItem::FromListElement(const json& element) {
  if (!element.is_object()) return {.refusal = "the element is not an object"};
  auto item = std::make_shared<TownItem>();
  item->game_code = Text(element, "game_code");
  if (item->game_code.empty()) return {.refusal = "the element has no game_code"};
  item->item_type = Number<std::int32_t>(element, "item_type");
  item->diverted_store_id = Text(element, "diverted_store_id");
  item->diverted_app_bundle_id = Text(element, "diverted_app_bundle_id");
  item->cartoon_resource_size = Number<std::int64_t>(element, "cartoon_resource_size");
  item->cartoon_resource_url = Text(element, "cartoon_resource_url");
  item->cartoon_resource_md5 = Text(element, "cartoon_resource_md5");
  item->game_resource_url = Text(element, "game_resource_url");
  item->game_json_md5 = Text(element, "game_json_md5");
  item->order_number = Number<std::int32_t>(element, "order_number");
  item->version = Text(element, "app_version");
  // An absent or non-object member leaves the optional empty. `fileUrl` is not read from the
  // element and stays "".
  if (const auto video = element.find("introduction_video"); video != element.end() && video->is_object()) {
    item->introduction_video = IntroductionVideo{
        .show = Number<std::int32_t>(*video, "show"),
        .url = Text(*video, "url"),
    };
  }
  return {.item = std::move(item)};
}

// Built on the first call and kept, so a later change of `game_code` does not reach the path.
const std::string& TownItem::asset_base_path() const {
  if (_asset_base_path.empty()) _asset_base_path = "Assets/App/res/game_list/" + game_code;
  return _asset_base_path;
}

std::optional<std::string> TownItem::CartoonCachePath() const {
  if (cartoon_resource_md5.empty()) return std::nullopt;
  return AppRunningEnvironment::GetCartoonCachePath(cartoon_resource_md5);
}

std::optional<std::string> TownItem::CartoonBundlePath() const {
  if (cartoon_resource_md5.empty()) return std::nullopt;
  return AppRunningEnvironment::GetCartoonBundlePath(cartoon_resource_md5);
}

// Tests only that a file is present; whether it opens as a bundle shows in `LoadCartoonAb`.
bool TownItem::CartoonIsDownloaded() const {
  const std::optional<std::string> cached = CartoonCachePath();
  if (cached && FileManager::FileExists(*cached)) return true;
  const std::optional<std::string> packaged = CartoonBundlePath();
  return packaged && FileManager::FileExists(*packaged);
}

// --- State of the town's package.

bool TownItem::IsGameHeadRequesting() const {
  return DownloadManager::Instance()->IsGameRequesting(game_code);
}

bool TownItem::IsGameDownloading() {
  const bool downloading = DownloadManager::Instance()->IsGameDownloading(game_code);
  if (!downloading) {
    DownloadProgress = 0;
    TotalBytes = 0;
    DownloadedBytes = 0;
  }
  return downloading;
}

bool TownItem::IsGameDownloadPostProcessing() const {
  return DownloadManager::Instance()->IsGamePostProcessing(game_code);
}

// The digest is the head's file name, so a list that brings a new `game_json_md5` makes the town
// need an update until that head is stored.
bool TownItem::GameNeedUpdate() const {
  return !ClientAssetsManager::Instance().GameCache->IsGameHeadExists(game_code, game_json_md5);
}

bool TownItem::GameIsComplete() {
  return ClientAssetsManager::Instance().GameCache->IsDownloaded(*this) != nullptr;
}

bool TownItem::GameIsCompleteFromCached() {
  return ClientAssetsManager::Instance().GameCache->IsDownloadedFromCache(*this);
}

// The kept head is not tied to `game_json_md5`: after that digest changes, `ResetManifest` must
// run before this reads the new file.
std::shared_ptr<const GameManifest> TownItem::Manifest() {
  if (!_manifest) _manifest = detail::RemoteHeadOf(*this);
  return _manifest;
}

std::shared_ptr<const GameManifest> TownItem::LocalManifest() {
  if (!_localManifest) _localManifest = detail::InstalledHeadOf(*this);
  return _localManifest;
}

// --- The art bundle.

std::shared_ptr<engine::AssetBundle> TownItem::LoadCartoonAb(const std::string& tag) {
  if (_cartoon_ab && !_cartoon_ab->isLoaded()) _cartoon_ab.reset();  // unloaded behind the item's back
  if (!_cartoon_ab) {
    // The cache holds the newer download; the packaged copy serves until one has arrived.
    for (const std::optional<std::string>& path : {CartoonCachePath(), CartoonBundlePath()}) {
      // A missing file, or one that exists but does not open, moves the search on to the next
      // path.
      if (!path || !FileManager::FileExists(*path)) continue;
      _cartoon_ab = engine::AssetBundle::LoadFromFile(*path);
      if (_cartoon_ab) break;
    }
  }
  if (!_cartoon_ab) return nullptr;
  // Recorded only after the bundle is open, so a failed open leaves no hold behind. Tags form a
  // set: loading ten assets under one tag still needs just one release.
  TownListDataSource::Instance().UseAb(game_code, tag);
  return _cartoon_ab;
}

bool TownItem::CheckCartoonAb() {
  return LoadCartoonAb("") != nullptr;
}

bool TownItem::IsCartoonAbLoaded() const {
  return _cartoon_ab && _cartoon_ab->isLoaded();
}

std::string TownItem::AssetPath(const std::string& assetName) const {
  return asset_base_path() + "/" + assetName;
}

bool TownItem::ContainsAsset(const std::string& assetName, const std::string& tag) {
  const std::shared_ptr<engine::AssetBundle> bundle = LoadCartoonAb(tag);
  if (!bundle) throw MissingBundleError("the art bundle of " + game_code + " is missing");
  return bundle->Contains(AssetPath(assetName));
}

std::shared_ptr<engine::Object> TownItem::LoadAssetOfType(const std::string& assetName,
                                                          const std::string& tag, std::type_index type) {
  // A release still waiting would unload the bundle, and the asset returned here with it, once the
  // pending loads end.
  StopDeferredUnload();
  const std::shared_ptr<engine::AssetBundle> bundle = LoadCartoonAb(tag);
  if (!bundle) throw MissingBundleError("the art bundle of " + game_code + " is missing");
  return bundle->LoadAsset(AssetPath(assetName), type);
}

std::shared_ptr<TownItem::AssetLoad> TownItem::LoadAssetAsyncOfType(const std::string& assetName,
                                                                    const std::string& tag,
                                                                    std::type_index type) {
  const std::string path = AssetPath(assetName);
  StopDeferredUnload();
  auto load = std::make_shared<AssetLoad>();
  // `first` is true only when no load of this path is in flight; later callers just join the
  // waiting list.
  auto [entry, first] = _tasks.try_emplace(path);
  // Must precede the start: `_LoadAssetAsync` can fail at once, and `FinishLoad` completes only
  // the operations it finds in the list. In that case the entry is already erased when the call
  // returns, so `entry` must not be used after it, and the caller receives an operation that is
  // already done.
  entry->second.push_back(load);
  if (first) _LoadAssetAsync(path, tag, type);
  return load;
}

void TownItem::_LoadAssetAsync(const std::string& path, const std::string& tag, std::type_index type) {
  // The listener below holds the item weakly, so a pending request does not keep it alive.
  std::weak_ptr<TownItem> self = weak_from_this();
  if (self.expired()) {
    FinishLoad(path, nullptr, "the item of " + game_code + " is not shared; it cannot load over frames");
    return;
  }
  const std::shared_ptr<engine::AssetBundle> bundle = LoadCartoonAb(tag);
  if (!bundle) {
    FinishLoad(path, nullptr, "the art bundle of " + game_code + " is missing");
    return;
  }
  const std::shared_ptr<engine::AssetBundleRequest> request = bundle->LoadAssetAsync(path, type);
  // The request completes in the async-work step of a later frame, on the main thread.
  request->AddCompletedListener([self, path, request](engine::AsyncOperation&) {
    if (std::shared_ptr<TownItem> item = self.lock()) item->FinishLoad(path, request->asset(), "");
  });
}

void TownItem::FinishLoad(const std::string& path, std::shared_ptr<engine::Object> asset,
                          const std::string& error) {
  const auto it = _tasks.find(path);
  if (it == _tasks.end()) return;
  // The list is taken out and its entry erased before any operation completes. Code that runs on
  // completion can then ask for the same path again and start a fresh request, without changing
  // the list being walked.
  std::vector<std::shared_ptr<AssetLoad>> waiting = std::move(it->second);
  _tasks.erase(it);
  // A release asked for while the load ran wins: the asset is about to go with its bundle.
  const bool released = IsUnloadDeferred();
  for (const std::shared_ptr<AssetLoad>& load : waiting) {
    // Result and error are set before `Complete`, so whoever wakes on it reads final values.
    load->asset_ = released ? nullptr : asset;
    load->error_ = error;
    load->Complete();
  }
}

void TownItem::StopDeferredUnload() {
  // An empty handle stands for no waiting release.
  if (_coUnload.IsDone()) return;
  if (CoroutineAgent* agent = CoroutineAgent::Instance()) agent->StopCoroutine(_coUnload);
  _coUnload = {};
}

// Takes one of three ways: joins a release that already waits, releases at once when no load is in
// flight, or starts a coroutine that waits for the loads.
void TownItem::Unload(const std::string& tag) {
  if (IsUnloadDeferred()) {
    // One coroutine serves all releases asked for during the wait; `UnloadCartoonAb` drops the
    // queued tags together with its own.
    _unloadingTagList.push_back(tag);
    return;
  }
  if (_tasks.empty()) {
    UnloadCartoonAb(tag);
    return;
  }
  std::weak_ptr<TownItem> self = weak_from_this();
  if (self.expired()) {
    // Nothing can be waited for on an item nobody shares; its loads cannot be in flight.
    UnloadCartoonAb(tag);
    return;
  }
  _coUnload = CoroutineAgent::Instance()->StartCoroutine(DeferredUnload(std::move(self), tag));
}

engine::Routine TownItem::DeferredUnload(std::weak_ptr<TownItem> self, std::string tag) {
  while (true) {
    {
      // The strong reference lives only inside this block. Held across the wait below, it would
      // keep the item alive for as long as loads are pending.
      std::shared_ptr<TownItem> item = self.lock();
      if (!item) co_return;
      if (item->_tasks.empty()) {
        // Cleared first, so the item no longer reports a deferred release once the bundle goes.
        item->_coUnload = {};
        item->UnloadCartoonAb(tag);
        co_return;
      }
    }
    co_await engine::WaitForNextFrame{};
  }
}

void TownItem::UnloadCartoonAb(const std::string& tag) {
  TownListDataSource& source = TownListDataSource::Instance();
  // Tags can also be left here by a deferred release that was stopped; they are dropped by the
  // next release that gets this far. A tag queued twice does no harm, as erasing an absent tag
  // changes nothing.
  for (const std::string& queued : _unloadingTagList) source.ReleaseAb(game_code, queued);
  _unloadingTagList.clear();
  source.ReleaseAb(game_code, tag);
  // With "TownListMono" and "Companion" both holding, releasing "Companion" leaves one tag and the
  // bundle stays open; releasing "TownListMono" next empties the set and unloads it.
  if (source.CanReleaseAb(game_code) && _cartoon_ab) {
    // `Unload(true)` destroys the assets loaded from the bundle too, so none may still be in use
    // under a released tag. A bundle already unloaded elsewhere is only forgotten.
    if (_cartoon_ab->isLoaded()) _cartoon_ab->Unload(true);
    _cartoon_ab.reset();
    NVLog::Print("TownItem: the art bundle of " + game_code + " is unloaded");
  }
}

}  // namespace NV::GameLobby
