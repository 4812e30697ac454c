#pragma once
// One entry of the town catalogue: a town (a downloadable game) or a sister-app promotion item, with
// the members of its town-list element, the download figures the lobby copies in, and the paths of its
// art bundle. Items are made from the town list, shared by every screen through `std::shared_ptr` and
// live for the process. Main thread only.
//
// Everything here comes from the server: the code and the digests name local files only through the
// checked path builders, so a hostile name gives no path rather than one outside the app's folders.
//
// The art bundle. Several lobby features use a town's art bundle at once; each holds it under a tag
// ("TownListMono", "ParentsCenter", "Companion", see `TownListDataSource`), and the bundle is unloaded,
// with every asset loaded from it, when the last tag lets go. A release asked for while asynchronous
// asset loads run waits for them (a deferred unload on `CoroutineAgent`); a new load stops a waiting
// release, whose tag then keeps its hold.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/IDisposable.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class AssetBundle;
}

namespace NV::GameLobby {

class GameManifest;

class TownItem : public RLFramework::IDisposable, public std::enable_shared_from_this<TownItem> {
 public:
  // What `item_type` says.
  static constexpr std::int32_t kTown = 0;
  static constexpr std::int32_t kPromotion = 1;

  struct IntroductionVideo {
    std::int32_t show = 0;  // 1: show the video
    std::string url{};      // its web address
    std::string fileUrl{};  // the packaged copy's address, or ""
    bool HasVideo() const { return show == 1 && !url.empty(); }
  };

  // The outcome of reading one town-list element: an item, or why there is none.
  struct Parsed {
    std::shared_ptr<TownItem> item{};
    std::string refusal{};
  };

  // Reads one element of the town list's "game_items". An element that is not an object, or whose
  // "game_code" is missing or empty, gives no item. Members are read only with their own JSON type: a
  // text member of another type reads as "", a number member as 0 (numbers are truncated toward zero
  // and held to the field's range), "introduction_video" only when it is an object. "app_version"
  // becomes `version`; whether the app is new enough for the item is the catalogue's decision.
  static Parsed FromListElement(const nlohmann::json& element);

  // The folder of the town's assets inside its art bundle: "Assets/App/res/game_list/" + code.
  const std::string& asset_base_path() const;
  // The art bundle's file in the cache (P/"CartoonDatas"/md5) and in the package (S/...); nothing when
  // the item names no bundle or its name is not a safe file name.
  std::optional<std::string> CartoonCachePath() const;
  std::optional<std::string> CartoonBundlePath() const;
  // The art bundle is in the cache or in the package.
  bool CartoonIsDownloaded() const;

  // State queries: each asks the download manager or the installed-town cache at the moment of the call.
  //
  // The head task of the town is queued, or its package task is queued and not yet downloading.
  bool IsGameHeadRequesting() const;
  // The package task downloads. When it does not, the download figures are set back to 0.
  bool IsGameDownloading();
  bool IsGameDownloadPostProcessing() const;
  // The current head (`game_json_md5`) is in neither the download folder nor the package.
  bool GameNeedUpdate() const;
  // The remote head is the town's and every file it lists is present (this records the installed flag).
  bool GameIsComplete();
  // The recorded installed flag, else `GameIsComplete`.
  bool GameIsCompleteFromCached();

  // The remote head ("sublist"/`game_json_md5`) and the installed head ("sublist"/code".json"): the
  // value read before, else the download folder's file, else the package's. Null when no file gives a
  // head; nothing is remembered then, so the next read looks again.
  std::shared_ptr<const GameManifest> Manifest();
  std::shared_ptr<const GameManifest> LocalManifest();
  // Forget a head read before, so that the next read loads the file again (after a new head or an
  // install changed the files).
  void ResetManifest() { _manifest.reset(); }
  void ResetLocalManifest() { _localManifest.reset(); }
  void ClearExtra() {
    ResetManifest();
    ResetLocalManifest();
  }
  void LoadExtra() {}

  // Raised by the asset operations when the town's art bundle opens from neither file.
  class MissingBundleError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // One asynchronous asset load (`LoadAssetAsync`): a routine can wait on it. Once done it holds the
  // asset, or null with `error()` set when the load failed, or null without an error when a release of
  // the bundle was asked for while it ran.
  class AssetLoad : public engine::AsyncOperation {
   public:
    const std::shared_ptr<engine::Object>& asset() const { return asset_; }
    template <typename T>
    std::shared_ptr<T> GetAsset() const {
      return std::dynamic_pointer_cast<T>(asset_);
    }
    const std::string& error() const { return error_; }

   private:
    friend class TownItem;
    std::shared_ptr<engine::Object> asset_{};
    std::string error_{};
  };

  // The art bundle, opened when not loaded (the cache file first, then the packaged file). When it is
  // loaded `tag` is recorded as a holder (an empty tag holds nothing). Null, recording nothing, when
  // neither file opens.
  std::shared_ptr<engine::AssetBundle> LoadCartoonAb(const std::string& tag);
  // Whether the bundle opens; it stays loaded (without a holder) when it does.
  bool CheckCartoonAb();
  // Whether the bundle holds `asset_base_path() + "/" + assetName`. Throws `MissingBundleError` when
  // the bundle does not open.
  bool ContainsAsset(const std::string& assetName, const std::string& tag);
  // The asset at that path as T (null when the bundle has no such asset of that type). Throws
  // `MissingBundleError` when the bundle does not open. While an asynchronous load of the same asset is
  // pending this loads it from the open bundle at once, which gives the same asset object.
  template <typename T>
  std::shared_ptr<T> LoadAsset(const std::string& assetName, const std::string& tag) {
    return std::dynamic_pointer_cast<T>(LoadAssetOfType(assetName, tag, typeid(T)));
  }
  // The same asset loaded over frames. Concurrent loads of one asset share one bundle request; each
  // caller gets its own operation. Needs the item to be held by a `std::shared_ptr` (as every catalogue
  // item is): the load ends with an error otherwise.
  template <typename T>
  std::shared_ptr<AssetLoad> LoadAssetAsync(const std::string& assetName, const std::string& tag) {
    return LoadAssetAsyncOfType(assetName, tag, typeid(T));
  }
  // Releases `tag`'s hold on the bundle: now, or once the asynchronous loads in flight have finished.
  void Unload(const std::string& tag);
  // The bundle is loaded now.
  bool IsCartoonAbLoaded() const;
  // A release is waiting for asynchronous loads to finish.
  bool IsUnloadDeferred() const { return !_coUnload.IsDone(); }

  void Dispose() override {}

  // List fields, in the order of the catalogue's record.
  std::string game_code{};
  std::int32_t item_type = kTown;
  std::string diverted_store_id{};
  std::string diverted_app_bundle_id{};
  std::int64_t cartoon_resource_size = 0;  // bytes
  std::string cartoon_resource_url{};
  std::string cartoon_resource_md5{};  // the art bundle's file name
  std::string game_resource_url{};     // base URL of the town package
  std::string game_json_md5{};         // file name of the current remote manifest (head)
  std::optional<IntroductionVideo> introduction_video{};
  std::int32_t order_number = 0;  // stored only; the list keeps the document's order
  // Position in the shown list (0-based) and that position + 1, set when the shown list is built.
  std::int32_t index = 0;
  std::int32_t showIndex = 0;
  // The lowest resource version that shows the item ("app_version"); "" for every version.
  std::string version{};
  // The promotion art variant: "1" selects the item's "_b" art.
  std::string divert_res_ab{};
  // The running package download, copied in by the lobby.
  double TotalBytes = 0;
  double DownloadedBytes = 0;
  float DownloadProgress = 0;  // 0..1

 private:
  // The asset path of `assetName` inside the bundle.
  std::string AssetPath(const std::string& assetName) const;
  std::shared_ptr<engine::Object> LoadAssetOfType(const std::string& assetName, const std::string& tag,
                                                  std::type_index type);
  std::shared_ptr<AssetLoad> LoadAssetAsyncOfType(const std::string& assetName, const std::string& tag,
                                                  std::type_index type);
  // Stops a waiting deferred release; its tag keeps its hold, queued tags stay queued.
  void StopDeferredUnload();
  // Starts the shared load of `path`; it completes every waiting caller's operation.
  void _LoadAssetAsync(const std::string& path, const std::string& tag, std::type_index type);
  static engine::Routine DeferredUnload(std::weak_ptr<TownItem> self, std::string tag);
  void FinishLoad(const std::string& path, std::shared_ptr<engine::Object> asset, const std::string& error);
  void UnloadCartoonAb(const std::string& tag);

  mutable std::string _asset_base_path{};
  std::shared_ptr<const GameManifest> _manifest{};
  std::shared_ptr<const GameManifest> _localManifest{};
  std::shared_ptr<engine::AssetBundle> _cartoon_ab{};
  // Asynchronous loads in flight, by asset path: the callers' operations waiting for each.
  std::map<std::string, std::vector<std::shared_ptr<AssetLoad>>> _tasks{};
  engine::Coroutine _coUnload{};
  std::vector<std::string> _unloadingTagList{};
};

}  // namespace NV::GameLobby
