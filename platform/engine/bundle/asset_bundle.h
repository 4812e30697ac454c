#pragma once
// Asset bundles: files of assets and scenes made by the bundle packer (bundle_packer.h).
//
// A bundle is loaded from a file or from bytes in memory, serves its assets by path (the path the packer
// gave, compared ignoring ASCII case) and type, and makes its scenes loadable through SceneManager by name
// ("Main") or path ("Scenes/Main.scene") while it is loaded. Asset payloads are decoded by the asset
// types registered with Resources (their `decode`): "Prefab", "TextAsset" and the media kinds.
//
// One file is loaded at most once: loading a file again while its bundle is loaded fails with an error
// line, but asynchronous loads of a file that is still being read share one request and one bundle (and
// a synchronous load during the read gives that request its bundle). Asset references of prefabs and scenes
// ({"$asset": path}) resolve through every loaded bundle, in load order, before the packaged resources: a
// bundle whose assets refer to another bundle's lists it among its dependencies, and whoever loads it loads
// those first (nothing is loaded implicitly).
//
// A loaded bundle holds every asset loaded from it. Unload(false) hands those assets to
// Resources::UnloadUnusedAssets, which frees the ones nothing else holds; Unload(true) destroys them at
// once, so every weak handle to them reads null. Scenes already built from a bundle and objects made from
// its prefabs are scene objects and stay. Engine::Reset unloads every bundle with its assets.
//
// Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/bundle/bundle_requests.h"
#include "platform/engine/bundle/detail/bundle_format.h"
#include "platform/engine/object.h"

namespace engine {

namespace detail {
class BundleRegistry;
}

class AssetBundle final : public Object, public std::enable_shared_from_this<AssetBundle> {
 public:
  std::string_view TypeName() const override { return "AssetBundle"; }

  // The bundle in `path`; null with an error line when the file can't be read, is not a valid bundle, or
  // is loaded already.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  // The same, read on a worker thread; the request completes in the async-work step of a later frame.
  // While a file is being read, further calls for it return the same request. A file that is loaded
  // already fails in the next async-work step (null bundle, error line).
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // A bundle from a whole file's bytes; null with an error line when they are not a valid bundle.
  // `origin` names it in error lines. Memory bundles are never the "same file" as another bundle.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string origin = "memory");

  // The loaded bundles, in load order.
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // False once unloaded; every other call then fails or returns nothing.
  bool isLoaded() const { return IsAlive(); }
  // The file the bundle was loaded from, as given; empty for memory bundles.
  const std::string& filePath() const { return file_path_; }
  // Names of the bundles this one needs loaded, as its table lists them.
  const std::vector<std::string>& GetAllDependencies() const { return contents_.dependencies; }

  // Whether the bundle has an asset at `path` (ignoring ASCII case).
  bool Contains(std::string_view path) const;
  // Asset paths and scene paths, in table order.
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  // Whether one of the bundle's scenes has this name or path.
  bool ContainsScene(std::string_view name_or_path) const;
  // The asset path of `asset` when this bundle loaded it and still holds it; nothing otherwise. Lets an
  // asset find its neighbours (a skeleton its art) by paths relative to its own folder.
  std::optional<std::string> PathOfLoadedAsset(const Object* asset) const;

  // The asset at `path` as `type` (typeid(Object): its main type). Null without a line when the bundle has
  // no such path or the asset is not of that type; null with an error line when it fails to decode.
  // Loading again returns the same asset while the bundle is loaded and the asset is not destroyed (an
  // asset destroyed on its own is decoded afresh).
  std::shared_ptr<Object> LoadAsset(std::string_view path, std::type_index type = typeid(Object));
  // The same by registered asset type name ("Prefab", "TextAsset", "Texture2D", ...).
  std::shared_ptr<Object> LoadAsset(std::string_view path, std::string_view type_name);
  template <typename T>
  std::shared_ptr<T> LoadAsset(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path, typeid(T)));
  }

  // LoadAsset in the async-work step of the next frame.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view path,
                                                     std::type_index type = typeid(Object));
  template <typename T>
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view path) {
    return LoadAssetAsync(path, typeid(T));
  }

  // Every asset of `type` (typeid(Object): every asset as its main type), in table order. Assets that fail
  // to decode are left out, with their error lines.
  std::vector<std::shared_ptr<Object>> LoadAllAssets(std::type_index type = typeid(Object));
  template <typename T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllAssets(typeid(T)))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
    return out;
  }
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type = typeid(Object));

  // Unloads the bundle (see the header comment for what happens to its assets). Unloading again does
  // nothing.
  void Unload(bool unloadAllLoadedObjects);
  // Unload in the async-work step of the next frame; the operation completes there.
  std::shared_ptr<AsyncOperation> UnloadAsync(bool unloadAllLoadedObjects);

 protected:
  // Destroying a bundle object unloads it, keeping its assets.
  void DestroyNow() override;

 private:
  friend class detail::BundleRegistry;
  AssetBundle(detail::BundleContents contents, std::string file_key, std::string file_path,
              std::string origin);

  // Makes and registers a bundle; the registry must not hold one for `file_key` (when not empty).
  static std::shared_ptr<AssetBundle> Register(detail::BundleContents contents, std::string file_key,
                                               std::string file_path, std::string origin);
  // Finishes the file loads whose reading has ended; runs in the async-work step.
  static void CompleteFileLoads(detail::BundleRegistry& registry);

  const detail::BundleAssetEntry* FindAsset(std::string_view path) const;
  std::shared_ptr<Object> LoadEntry(const detail::BundleAssetEntry& entry, const std::string& type_name);
  // The type name asked for by `type`; empty (with an error line) when no asset type is registered for it.
  std::string TypeNameFor(std::type_index type) const;
  // Drops the contents and the asset holds; with `destroy_objects` destroys the assets. No registry work.
  void Release(bool destroy_objects);
  std::string Prefix() const;

  detail::BundleContents contents_;
  std::string file_key_;
  std::string file_path_;
  // Assets loaded so far, by table index and type name.
  std::map<std::pair<std::size_t, std::string>, std::shared_ptr<Object>> loaded_;
};

}  // namespace engine
