#pragma once
// The running town's asset and scene loader over its asset-bundle files.
//
// The town's asset table (`reshash`, from its manifest) names for each asset path the bundle file that
// holds it and the bundles that file depends on. A bundle file is taken from the town's installed
// resource-file folder when `FileExistsDelegate` says it is there, else from the copy packed into the
// app; its name is checked with the engine's path builder first, so no name from a downloaded manifest
// reaches outside those folders (a refused name loads like a missing file). Each bundle is loaded once
// and held in `abCache` (a failed load holds null until the next `Clear`), each asset once and held in
// `afCache`.
//
// Every waiting routine runs on one host component on the scene object "[NV.Core.Res]", which survives
// scene loads. Completions of the asynchronous operations always run, on the main thread, also when a
// bundle fails to load (then with no asset or bundle). Desktop runs as a player: the editor's asset
// database is never used. Everything is static; main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "core/Manifest.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/scene.h"

namespace NV::Game::Core {

class Res : public engine::MonoBehaviour {
 public:
  Res() = default;
  std::string_view TypeName() const override { return "Res"; }

  using AssetCallback = std::function<void(std::shared_ptr<engine::Object>)>;
  using BundleCallback = std::function<void(std::shared_ptr<engine::AssetBundle>)>;
  using ProgressCallback = std::function<void(float)>;

  // The town's installed and packaged resource-file folders, each ending in "/".
  static inline std::string resCachePath;
  static inline std::string resBundlePath;
  // Loaded assets by asset path (an entry may hold null: the bundle had no such asset).
  static inline std::map<std::string, std::shared_ptr<engine::Object>> afCache;
  // Loaded bundles by bundle file name (null after a failed load).
  static inline std::map<std::string, std::shared_ptr<engine::AssetBundle>> abCache;
  // The asset table.
  static inline AssetsBundleTable reshash;
  // Whether a file (given by its full path) exists in the installed folder. The town loader sets it to
  // the lobby's file test; unset, the plain file-system test is used.
  static inline std::function<bool(const std::string& path)> FileExistsDelegate;

  // The host component, creating "[NV.Core.Res]" (or adopting an object of that name) on first use.
  static Res* _GetInstance();

  static void Init(std::string resCachePath, std::string resBundlePath);
  // Copies every entry into `reshash`, replacing entries of the same path; other entries stay.
  static void SetResHash(const AssetsBundleTable& hash);
  // The bundle file name recorded for the asset path; null when the path is not in the table.
  static std::optional<std::string> GetDllWithPath(const std::string& name);
  // The record of the asset path, or an empty record.
  static AssetsBundleInfo GetABInfo(const std::string& res);

  // The asset at `res` from `afCache`, else from its bundle (loaded with its dependencies). Null when the
  // path is not in the table, its bundle can't be loaded (logged), the bundle has no such asset, or the
  // cached asset is not a T or was destroyed.
  static std::shared_ptr<engine::Object> Load(const std::string& res) {
    return LoadTyped(res, typeid(engine::Object));
  }
  template <typename T>
  static std::shared_ptr<T> Load(const std::string& res) {
    return std::dynamic_pointer_cast<T>(LoadTyped(res, typeid(T)));
  }
  // As Load, without looking in `afCache` first.
  template <typename T>
  static std::shared_ptr<T> LoadAssetSingle(const std::string& res) {
    return std::dynamic_pointer_cast<T>(LoadSingleTyped(res, typeid(T)));
  }

  // The asset asynchronously. A cached asset is given at once after a progress of 1; otherwise only the
  // asset's own bundle is loaded (not its dependencies), `funcOnProgress` hears its progress, and
  // `complete` gets the asset, or null when the path is not in the table or the bundle failed to load.
  // Either callback may be empty.
  static void LoadAssetAsync(const std::string& res, AssetCallback complete,
                             ProgressCallback funcOnProgress = {}) {
    LoadAsyncTyped(res, typeid(engine::Object), std::move(complete), std::move(funcOnProgress), true);
  }
  template <typename T>
  static void LoadAssetAsync(const std::string& res, std::function<void(std::shared_ptr<T>)> complete,
                             ProgressCallback funcOnProgress = {}) {
    LoadAsyncTyped(res, typeid(T), Cast<T>(std::move(complete)), std::move(funcOnProgress), true);
  }
  template <typename T>
  static void LoadAssetAsyncSingle(const std::string& res, std::function<void(std::shared_ptr<T>)> complete,
                                   ProgressCallback funcOnProgress = {}) {
    LoadAsyncTyped(res, typeid(T), Cast<T>(std::move(complete)), std::move(funcOnProgress), false);
  }

  // The record's dependency bundles in order, then its own bundle, each through LoadAssetBundleSingle;
  // returns its own.
  static std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const AssetsBundleInfo& abinfo);
  // One bundle from `abCache`, else from disk (the result, null included, is cached).
  static std::shared_ptr<engine::AssetBundle> LoadAssetBundleSingle(const std::string& abfile);
  // One bundle asynchronously, without its dependencies; a cached one is given at once. The loaded bundle
  // is not put in `abCache`. `funcOnLoaded` gets null when the load fails.
  static void LoadAssetBundleSingleAsync(const AssetsBundleInfo& abinfo, BundleCallback funcOnLoaded,
                                         ProgressCallback funcOnProgress = {});
  // Unloads the dependency bundles of the table's record for `abname` (when it has one), then `abname`.
  static void UnLoadAssetBundle(const std::string& abname);
  // Unloads the bundle cached under the file name, keeping the objects loaded from it, and forgets it.
  static void UnLoadAssetBundleSingle(const std::string& abname);
  // Forgets a cached asset, destroying it first with `destroy`. An entry holding null stays.
  static void UnLoadAsset(const std::string& res, bool destroy);

  // Loads the scene of the table's path `scene` from its bundle (loaded with its dependencies). Without
  // `funcOnLoaded` the scene loads in this frame's scene step and nothing is reported. Otherwise it loads
  // asynchronously: `funcOnProgress` hears its progress each frame; with `funcOnPaused` its activation is
  // held until the progress stands still at 0.8 or more, then released and `funcOnPaused` called; the
  // last progress reported is 1, and `funcOnLoaded(true)` follows at the end of the frame after the
  // scene activated. `funcOnLoaded(false)` comes at the end of the frame when the path is not in the
  // table or the scene can't be started, and after activation when the scene was not built completely.
  static void LoadScene(const std::string& scene, bool isAdditive, ProgressCallback funcOnProgress = {},
                        std::function<void()> funcOnPaused = {}, std::function<void(bool)> funcOnLoaded = {});
  // The same; the player always loads scenes from bundles.
  static void LoadSceneFromInner(const std::string& scene, bool isAdditive,
                                 ProgressCallback funcOnProgress = {},
                                 std::function<void()> funcOnPaused = {},
                                 std::function<void(bool)> funcOnLoaded = {}) {
    LoadScene(scene, isAdditive, std::move(funcOnProgress), std::move(funcOnPaused), std::move(funcOnLoaded));
  }
  // The asynchronous scene load itself, from scenes the engine already knows.
  static void LoadSceneAsyncSingle(const std::string& scene, engine::LoadSceneMode mode,
                                   ProgressCallback funcOnProgress = {},
                                   std::function<void()> funcOnPaused = {},
                                   std::function<void(bool)> funcOnLoaded = {});
  // Starts unloading a loaded scene; nothing for an empty path.
  static void UnLoadScene(const std::string& path);
  // Runs `func` at the end of the current frame, on the host object.
  static void YieldCall(std::function<void()> func);

  // Unloads every cached bundle (with `force` also destroying every object loaded from them), empties
  // `abCache`, `afCache` and `reshash`, and frees the assets nothing references any more.
  static void Clear(bool force);

 private:
  template <typename T>
  static AssetCallback Cast(std::function<void(std::shared_ptr<T>)> complete) {
    if (!complete) return {};
    return [complete = std::move(complete)](std::shared_ptr<engine::Object> asset) {
      complete(std::dynamic_pointer_cast<T>(std::move(asset)));
    };
  }
  static std::shared_ptr<engine::Object> LoadTyped(const std::string& res, std::type_index type);
  static std::shared_ptr<engine::Object> LoadSingleTyped(const std::string& res, std::type_index type);
  static void LoadAsyncTyped(const std::string& res, std::type_index type, AssetCallback complete,
                             ProgressCallback funcOnProgress, bool useCache);
  // The file of bundle `abfile`: installed copy first, then the packaged one; null when the name is
  // refused.
  static std::optional<std::string> BundleFile(const std::string& abfile);

  static inline engine::Ref<Res> _INSTANCE;
};

}  // namespace NV::Game::Core
