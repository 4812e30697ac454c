/*
 * Serves the assets of a parsed bundle and ends its life. The load calls settle on a table entry
 * and a type name, then LoadEntry returns the cached object or decodes the payload and caches it
 * in loaded_. The async forms post the synchronous calls to the engine and hold the bundle by
 * shared_ptr until they have run. Unloading passes through Release, which marks the bundle
 * destroyed before it lets go of assets and contents; lookups test IsAlive first, so an unloaded
 * bundle finds nothing.
 */
#include "platform/engine/bundle/asset_bundle.h"

#include <exception>

#include "platform/engine/bundle/detail/bundle_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace engine {
namespace {

// An asset's name: the last segment of its path without its extension ("Art/hero.prefab" -> "hero").
std::string AssetNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last extension goes ("a.tar.gz" gives "a.tar"), and a leaf whose only dot comes first
  // stays whole (".config"), so the name doesn't end up empty.
  if (const auto dot = leaf.rfind('.'); dot != std::string_view::npos && dot > 0) leaf = leaf.substr(0, dot);
  return std::string(leaf);
}

bool Offers(const detail::BundleAssetEntry& entry, const std::string& type_name) {
  for (const auto& t : entry.types)
    if (t == type_name) return true;
  return false;
}

}  // namespace

// The base is initialised before the members, so contents.name is read while `contents` is still
// intact; contents_ takes it over afterwards.
AssetBundle::AssetBundle(detail::BundleContents contents, std::string file_key, std::string file_path,
                         std::string origin)
    : Object(contents.name.empty() ? std::move(origin) : contents.name),
      contents_(std::move(contents)),
      file_key_(std::move(file_key)),
      file_path_(std::move(file_path)) {}

std::shared_ptr<AssetBundle> AssetBundle::Register(detail::BundleContents contents, std::string file_key,
                                                   std::string file_path, std::string origin) {
  // The shared_ptr is built here because the constructor is private, and Unload and the async
  // calls need it for shared_from_this. The registry's copy keeps the bundle loaded even when the
  // caller drops the returned pointer.
  std::shared_ptr<AssetBundle> bundle(
      new AssetBundle(std::move(contents), std::move(file_key), std::move(file_path), std::move(origin)));
  detail::BundleRegistry::Get().loaded.push_back(bundle);
  return bundle;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  detail::BundleRegistry* registry = detail::BundleRegistry::Current();
  return registry ? registry->loaded : std::vector<std::shared_ptr<AssetBundle>>{};
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Walks a copy of the list, since each Unload asks the registry to remove that bundle.
  for (auto& bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllObjects);
}

std::string AssetBundle::Prefix() const {
  return "AssetBundle '" + name() + "': ";
}

// The result points into contents_.assets, so it holds only until Release empties the contents.
const detail::BundleAssetEntry* AssetBundle::FindAsset(std::string_view path) const {
  if (!IsAlive()) return nullptr;
  // Tables are small (tens of assets), and a bundle is asked a path at a time.
  const std::string want = detail::LowerAscii(path);
  for (const auto& entry : contents_.assets)
    if (entry.path.size() == want.size() && detail::LowerAscii(entry.path) == want) return &entry;
  return nullptr;
}

bool AssetBundle::Contains(std::string_view path) const {
  return FindAsset(path) != nullptr;
}

std::optional<std::string> AssetBundle::PathOfLoadedAsset(const Object* asset) const {
  if (asset == nullptr || !IsAlive()) return std::nullopt;
  // Matches by address in the cache, so an object that LoadEntry has since replaced with a fresh
  // decode is no longer found.
  for (const auto& [key, object] : loaded_)
    if (object.get() == asset && key.first < contents_.assets.size()) return contents_.assets[key.first].path;
  return std::nullopt;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (!IsAlive()) return out;
  for (const auto& e : contents_.assets) out.push_back(e.path);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  if (!IsAlive()) return out;
  for (const auto& e : contents_.scenes) out.push_back(e.path);
  return out;
}

bool AssetBundle::ContainsScene(std::string_view name_or_path) const {
  if (!IsAlive()) return false;
  for (const auto& e : contents_.scenes)
    if (e.name == name_or_path || e.path == name_or_path) return true;
  return false;
}

// An empty result has two meanings: typeid(Object) gives it silently, an unregistered type with an
// error line. Callers therefore check for Object themselves before they treat empty as failure.
std::string AssetBundle::TypeNameFor(std::type_index type) const {
  if (type == typeid(Object)) return {};
  if (const AssetType* at = Resources::FindAssetType(type)) return at->name;
  Debug::LogError(Prefix() + "no asset type is registered for the type asked for");
  return {};
}

std::shared_ptr<Object> AssetBundle::LoadEntry(const detail::BundleAssetEntry& entry,
                                               const std::string& type_name) {
  // The index comes from the entry's address, so `entry` must be an element of contents_.assets
  // and not a copy; the third one gives 2. With the type name in the key, one asset loaded as two
  // types is cached as two objects.
  const std::size_t index = static_cast<std::size_t>(&entry - contents_.assets.data());
  const auto key = std::make_pair(index, type_name);
  if (auto it = loaded_.find(key); it != loaded_.end()) {
    if (it->second->IsAlive()) return it->second;
    // Destroyed by its user (an asset unloaded on its own): decode it afresh.
    loaded_.erase(it);
  }

  const AssetType* at = Resources::FindAssetType(type_name);
  std::string error;
  std::shared_ptr<Object> asset;
  if (!at) {
    error = "no asset type '" + type_name + "' is registered";
  } else if (!at->decode) {
    error = "asset type '" + type_name + "' can't be decoded from a bundle";
  } else {
    const std::string name = AssetNameOf(entry.path);
    // A decoder that throws ends in the same error line and null result as one that returns null.
    try {
      asset = at->decode(contents_.Payload(entry.offset, entry.size), name, error);
    } catch (const std::exception& e) {
      asset.reset();
      error = e.what();
    }
    if (asset && asset->name().empty()) asset->set_name(name);
  }
  if (!asset) {
    Debug::LogError(Prefix() + type_name + " '" + entry.path +
                    "' failed to load: " + (error.empty() ? std::string("no reason given") : error));
    return nullptr;
  }
  // Cached only on success, so a failed asset is decoded again at the next request.
  loaded_[key] = asset;
  return asset;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view path, std::type_index type) {
  if (!IsAlive()) {
    Debug::LogError("AssetBundle: can't load '" + std::string(path) + "' from an unloaded bundle");
    return nullptr;
  }
  const bool any = type == typeid(Object);
  const std::string type_name = TypeNameFor(type);
  if (!any && type_name.empty()) return nullptr;
  const detail::BundleAssetEntry* entry = FindAsset(path);
  if (!entry) return nullptr;
  // The first listed type is the main one; this relies on the entry listing at least one.
  if (any) return LoadEntry(*entry, entry->types.front());
  return Offers(*entry, type_name) ? LoadEntry(*entry, type_name) : nullptr;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view path, std::string_view type_name) {
  if (!IsAlive()) {
    Debug::LogError("AssetBundle: can't load '" + std::string(path) + "' from an unloaded bundle");
    return nullptr;
  }
  const detail::BundleAssetEntry* entry = FindAsset(path);
  // A type the entry doesn't list gives null silently, while one it lists but nobody registered
  // gets its error line from LoadEntry.
  if (!entry || !Offers(*entry, std::string(type_name))) return nullptr;
  return LoadEntry(*entry, std::string(type_name));
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(std::type_index type) {
  std::vector<std::shared_ptr<Object>> out;
  if (!IsAlive()) {
    Debug::LogError("AssetBundle: can't load assets from an unloaded bundle");
    return out;
  }
  const bool any = type == typeid(Object);
  const std::string type_name = TypeNameFor(type);
  if (!any && type_name.empty()) return out;
  for (const auto& entry : contents_.assets) {
    if (!any && !Offers(entry, type_name)) continue;
    // For typeid(Object) an asset that lists several types appears once, as its first.
    if (auto asset = LoadEntry(entry, any ? entry.types.front() : type_name)) out.push_back(std::move(asset));
  }
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view path, std::type_index type) {
  auto request = std::make_shared<AssetBundleRequest>();
  auto self = shared_from_this();
  // The path is copied because the caller's view may be gone when this runs. `self` keeps the
  // object alive but not loaded: if Unload comes first, LoadAsset logs an error and the request
  // still completes, with null. Results are stored before Complete so that whoever sees the
  // request done finds them.
  Engine::Get().Post([self, request, path = std::string(path), type] {
    request->asset_ = self->LoadAsset(path, type);
    if (request->asset_) request->all_.push_back(request->asset_);
    request->Complete();
  });
  return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
  auto request = std::make_shared<AssetBundleRequest>();
  auto self = shared_from_this();
  Engine::Get().Post([self, request, type] {
    request->all_ = self->LoadAllAssets(type);
    if (!request->all_.empty()) request->asset_ = request->all_.front();
    request->Complete();
  });
  return request;
}

void AssetBundle::Release(bool destroy_objects) {
  if (!IsAlive()) return;
  // Marked first, so anything that calls back into the bundle while its assets are destroyed finds
  // it unloaded, and a nested Release returns at once.
  MarkDestroyed();
  // The loop runs over a local map that callbacks can't reach, and that keeps each asset's memory
  // valid during DestroyImmediate. A moved-from map has unspecified contents, hence the clear.
  auto loaded = std::move(loaded_);
  loaded_.clear();
  for (auto& [key, asset] : loaded) {
    if (destroy_objects)
      Object::DestroyImmediate(asset.get());
    else
      Resources::HoldUntilUnloadUnused(std::move(asset));
  }
  // The file's bytes go now; scenes and assets already made don't need them.
  contents_ = {};
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!IsAlive()) return;
  // Held across the registry's release of its reference.
  auto keep = shared_from_this();
  Release(unloadAllLoadedObjects);
  if (detail::BundleRegistry* registry = detail::BundleRegistry::Current()) registry->Remove(this);
}

std::shared_ptr<AsyncOperation> AssetBundle::UnloadAsync(bool unloadAllLoadedObjects) {
  auto op = std::make_shared<AsyncOperation>();
  auto self = shared_from_this();
  // If the bundle has been unloaded by then, Unload returns at once and the operation still
  // completes.
  Engine::Get().Post([self, op, unloadAllLoadedObjects] {
    self->Unload(unloadAllLoadedObjects);
    op->Complete();
  });
  return op;
}

void AssetBundle::DestroyNow() {
  Unload(false);
}

}  // namespace engine
