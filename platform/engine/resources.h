#pragma once
// Assets from the packaged resources folder (`Application::streamingAssetsPath()`).
//
// A resource path is relative to that folder, uses "/" and has no extension: the asset type decides which
// files it may be ("UI/Toast" is "UI/Toast.prefab.json" for a Prefab, "Config/x" is "Config/x.txt",
// ".json", ".csv", ... for a TextAsset). Paths are checked: an empty or absolute path, a ".." segment or
// a file that resolves outside the folder (through a link) is refused with an error line. A path with no
// file is not an error: Load returns null without a line and the caller decides.
//
// Loaded assets are cached per folder, path and type: loading again returns the same asset. Main thread
// only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/object.h"

namespace engine {

// A kind of asset Resources can load. TextAsset and Prefab are built in; other parts of the engine
// register theirs (clips, textures) with RegisterAssetType.
struct AssetType {
  std::string name;
  std::type_index type = typeid(void);
  // Suffixes tried in order after the resource path, with their dot (".prefab.json").
  std::vector<std::string> extensions;
  // Makes the asset from its file; null with `error` set when the file is not a valid asset.
  std::function<std::shared_ptr<Object>(const std::filesystem::path& file, std::string& error)> load;
  // Makes the asset from a file's bytes already in memory (an asset bundle's payload), named `name`; null
  // with `error` set when the bytes are not a valid asset. Empty for kinds that only load from files.
  std::function<std::shared_ptr<Object>(std::span<const std::uint8_t> bytes, const std::string& name,
                                        std::string& error)>
      decode;
};

// The operation of LoadAsync: the load runs in the async-work step of the next frame.
class ResourceRequest : public AsyncOperation {
 public:
  // The loaded asset once done; null before, and when there was nothing to load.
  const std::shared_ptr<Object>& asset() const { return asset_; }
  template <typename T>
  std::shared_ptr<T> GetAsset() const {
    return std::dynamic_pointer_cast<T>(asset_);
  }

 private:
  friend class Resources;
  std::shared_ptr<Object> asset_;
};

class Resources {
 public:
  // The asset of type T at `path`, or null (see the header comment for when a line is logged).
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, typeid(T)));
  }
  // The same by type. `error`, when given, receives the reason of a null result ("not found", ...).
  static std::shared_ptr<Object> Load(std::string_view path, std::type_index type,
                                      std::string* error = nullptr);

  template <typename T>
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
    return LoadAsync(path, typeid(T));
  }
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type);

  // Drops the cache's hold on every asset. Assets still held elsewhere stay alive and a later Load returns
  // them again; the others are freed.
  static void UnloadUnusedAssets();
  // Keeps `asset` alive until the next UnloadUnusedAssets, for an owner that lets go of assets others may
  // still use (an asset bundle unloaded without its objects).
  static void HoldUntilUnloadUnused(std::shared_ptr<Object> asset);

  // Adds an asset kind; false (with an error line) when its name or type is already registered.
  static bool RegisterAssetType(AssetType type);
  static const AssetType* FindAssetType(std::type_index type);
  static const AssetType* FindAssetType(std::string_view name);

  // The resource path `asset` was loaded from, while it is alive; nullopt for assets made in code.
  static std::optional<std::string> PathOf(const Object& asset);

  // Whether `path` is a well-formed resource path; `why` receives the reason when not.
  static bool IsValidPath(std::string_view path, std::string* why = nullptr);
  // The first existing file of `path` + one of `extensions` under the packaged folder. Refused paths get
  // an error line; a missing file does not.
  static std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                       const std::vector<std::string>& extensions);
};

// Serves scenes from the packaged resources: scene "Lobby" is "Scenes/Lobby.scene.json". Returns the
// SceneManager source token. Engine::Reset drops scene sources, so callers register again after a reset.
int RegisterPackagedSceneSource();

}  // namespace engine
