/*
 * Finds, loads and caches assets from the packaged folder through a registry of asset kinds. A
 * load picks the kind by C++ type, tries the cache, checks the path, looks for a file with one of
 * the kind's suffixes, runs the kind's loader and stores the result. The cache holds an asset
 * strongly until an unload and weakly after that, so one still in use elsewhere is found again
 * instead of being loaded twice. Registry, cache and released assets share one state object that
 * has no lock. Packaged scenes use the same file lookup but bypass the cache.
 */
#include "platform/engine/resources.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/anim/detail/anim_types.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/media/detail/media_types.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_document.h"
#include "platform/engine/text_asset.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// out changes only on success. An empty file succeeds with an empty string: the insertion that
// copies nothing sets the fail flag on ss, while in, the stream tested afterwards, is not marked
// bad.
bool ReadWhole(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

// The last segment of a resource path: the asset's name.
std::string LeafName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct CacheEntry {
  std::string path;
  std::shared_ptr<Object> held;  // dropped by UnloadUnusedAssets
  std::weak_ptr<Object> alive;   // finds the asset again while someone else holds it
};

struct State {
  std::deque<AssetType> types;  // few, searched linearly; a deque keeps handed-out pointers valid
  // Key: packaged folder, path and type name. The folder is part of the key because an engine reset may
  // point the packaged path elsewhere.
  std::map<std::string, CacheEntry> cache;
  // Assets handed over by their owner (a bundle unloaded without its objects) until UnloadUnusedAssets.
  std::vector<std::shared_ptr<Object>> released;
};

std::shared_ptr<Object> LoadTextAsset(const fs::path& file, std::string& error) {
  std::string data;
  if (!ReadWhole(file, data)) {
    error = "can't read " + file.string();
    return nullptr;
  }
  return std::make_shared<TextAsset>(std::string(), std::move(data));
}

std::shared_ptr<Object> LoadPrefab(const fs::path& file, std::string& error) {
  std::string text;
  if (!ReadWhole(file, text)) {
    error = "can't read " + file.string();
    return nullptr;
  }
  auto prefab = Prefab::FromText(text, file.filename().string());
  if (!prefab) error = "not a valid prefab document";
  return prefab;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::shared_ptr<Object> DecodeTextAsset(std::span<const std::uint8_t> bytes, const std::string& name,
                                        std::string&) {
  return std::make_shared<TextAsset>(name, std::string(AsText(bytes)));
}

std::shared_ptr<Object> DecodePrefab(std::span<const std::uint8_t> bytes, const std::string& name,
                                     std::string& error) {
  auto prefab = Prefab::FromText(AsText(bytes), name);
  if (!prefab) error = "not a valid prefab document";
  return prefab;
}

State& Instance() {
  // Allocated once and never deleted, so cached assets are not destroyed during static destruction
  // at exit, when things they depend on may be gone already.
  static State* state = [] {
    auto* s = new State();
    s->types.push_back({"TextAsset",
                        typeid(TextAsset),
                        {".txt", ".json", ".csv", ".bytes", ".xml", ".html", ".htm", ".yaml", ".fnt"},
                        LoadTextAsset,
                        DecodeTextAsset});
    s->types.push_back({"Prefab", typeid(Prefab), {".prefab.json"}, LoadPrefab, DecodePrefab});
    // The media layer's kinds (textures, sprites, clips, mixers) are built in too, so that every reader
    // of the registry (asset bundles included) finds them without a start-up call.
    for (auto& t : detail::MediaAssetTypes()) s->types.push_back(std::move(t));
    // The animation layer's documents: clips, animator controllers, timelines.
    for (auto& t : detail::AnimAssetTypes()) s->types.push_back(std::move(t));
    return s;
  }();
  return *state;
}

// The newline keeps the three parts apart. With the type name in the key, one path can hold a
// TextAsset and a Prefab side by side.
std::string CacheKey(std::string_view path, const AssetType& type) {
  return Application::streamingAssetsPath() + '\n' + std::string(path) + '\n' + type.name;
}

}  // namespace

bool Resources::IsValidPath(std::string_view path, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (path.empty()) return refuse("empty path");
  if (path.front() == '/') return refuse("absolute path");
  if (path.find('\0') != std::string_view::npos) return refuse("NUL in path");
  // Segments are compared whole, so "a/../b" is refused and "a..b" passes. The loop runs while
  // start <= size because after a trailing slash start equals the size, which substr still accepts
  // and returns as an empty segment.
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto seg =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg == "..") return refuse("\"..\" segment");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<fs::path> Resources::FindFile(std::string_view path,
                                            const std::vector<std::string>& extensions) {
  std::string why;
  if (!IsValidPath(path, &why)) {
    Debug::LogError("Resources: refused path '" + std::string(path) + "': " + why);
    return std::nullopt;
  }
  const fs::path root = Application::streamingAssetsPath();
  for (const auto& ext : extensions) {
    const fs::path file = root / (std::string(path) + ext);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    // A link inside the folder may still lead out of it.
    const fs::path real_root = fs::weakly_canonical(root, ec);
    const fs::path real_file = fs::weakly_canonical(file, ec);
    // With links resolved, a root of /data/res and a file at /data/other/x give "../other/x",
    // whose first part shows that it lies outside. Where no relative path exists the result is
    // empty, which is refused as well.
    const auto rel = real_file.lexically_relative(real_root);
    if (ec || rel.empty() || *rel.begin() == "..") {
      Debug::LogError("Resources: refused path '" + std::string(path) + "': it leads outside the resources");
      return std::nullopt;
    }
    return file;
  }
  return std::nullopt;
}

std::shared_ptr<Object> Resources::Load(std::string_view path, std::type_index type, std::string* error) {
  auto set_error = [&](std::string e) {
    if (error) *error = std::move(e);
  };
  const AssetType* at = FindAssetType(type);
  if (!at) {
    Debug::LogError("Resources: no asset type is registered for the type asked for '" + std::string(path) +
                    "'");
    set_error("unregistered asset type");
    return nullptr;
  }
  auto& cache = Instance().cache;
  const std::string key = CacheKey(path, *at);
  // The cache can be asked before the path is checked because entries are added only for paths
  // that passed the checks below.
  if (auto it = cache.find(key); it != cache.end()) {
    // After an unload held is empty; if someone still owns the asset, alive gives it back and the
    // cache holds it again. If not, the load goes on and overwrites the entry.
    if (!it->second.held) it->second.held = it->second.alive.lock();
    if (it->second.held) return it->second.held;
  }
  std::string why;
  // FindFile makes this check too but returns nullopt for a refused path and a missing file alike;
  // checking here lets error name the refusal.
  if (!IsValidPath(path, &why)) {
    Debug::LogError("Resources: refused path '" + std::string(path) + "': " + why);
    set_error("refused path: " + why);
    return nullptr;
  }
  auto file = FindFile(path, at->extensions);
  if (!file) {
    set_error("no " + at->name + " at this path");
    return nullptr;
  }
  std::string load_error;
  std::shared_ptr<Object> asset = at->load(*file, load_error);
  if (!asset) {
    Debug::LogError("Resources: " + at->name + " '" + std::string(path) + "' failed to load: " + load_error);
    set_error(load_error);
    return nullptr;
  }
  if (asset->name().empty()) asset->set_name(LeafName(path));
  cache[key] = {std::string(path), asset, asset};
  return asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, std::type_index type) {
  auto op = std::make_shared<ResourceRequest>();
  // The path is copied because the caller's view may be gone when the posted work runs. asset_ is
  // set before Complete(), so whoever sees the operation done also sees the result; a failed load
  // completes too, with null.
  Engine::Get().Post([op, path = std::string(path), type] {
    op->asset_ = Load(path, type);
    op->Complete();
  });
  return op;
}

void Resources::UnloadUnusedAssets() {
  auto& cache = Instance().cache;
  // Assets flagged as never unloaded keep the cache's hold.
  for (auto& [key, entry] : cache)
    if (entry.held && !HasFlag(entry.held->hideFlags(), HideFlags::DontUnloadUnusedAsset)) entry.held.reset();
  // Runs after the holds are dropped: an entry whose weak pointer has expired by now had no other
  // owner and is removed, while one still in use stays to be found again.
  std::erase_if(cache, [](const auto& kv) { return kv.second.alive.expired(); });
  std::erase_if(Instance().released, [](const std::shared_ptr<Object>& asset) {
    return !HasFlag(asset->hideFlags(), HideFlags::DontUnloadUnusedAsset);
  });
}

void Resources::HoldUntilUnloadUnused(std::shared_ptr<Object> asset) {
  if (asset) Instance().released.push_back(std::move(asset));
}

bool Resources::RegisterAssetType(AssetType type) {
  auto& types = Instance().types;
  for (const auto& t : types) {
    // Lookups go by type or by name and return the first match, so both must be unique.
    if (t.name == type.name || t.type == type.type) {
      Debug::LogError("Resources: asset type '" + type.name + "' is already registered");
      return false;
    }
  }
  types.push_back(std::move(type));
  return true;
}

const AssetType* Resources::FindAssetType(std::type_index type) {
  for (const auto& t : Instance().types)
    if (t.type == type) return &t;
  return nullptr;
}

const AssetType* Resources::FindAssetType(std::string_view name) {
  for (const auto& t : Instance().types)
    if (t.name == name) return &t;
  return nullptr;
}

std::optional<std::string> Resources::PathOf(const Object& asset) {
  // alive is used rather than held, so an asset is still found after an unload as long as someone
  // owns it.
  for (const auto& [key, entry] : Instance().cache)
    if (auto p = entry.alive.lock(); p.get() == &asset) return entry.path;
  return std::nullopt;
}

int RegisterPackagedSceneSource() {
  return SceneManager::AddSceneSource([](const std::string& name) -> std::optional<SceneBuilder> {
    const std::string path = "Scenes/" + name;
    auto file = Resources::FindFile(path, {".scene.json"});
    if (!file) return std::nullopt;
    // The builder keeps the file found now but reads it each time it runs, so a changed document
    // shows on the next build.
    return SceneBuilder([file = *file, origin = path + ".scene.json"](const std::string&) {
      std::string text;
      if (!ReadWhole(file, text)) {
        Debug::LogError("Scene document '" + origin + "': can't read " + file.string());
        return false;
      }
      auto doc = SceneDocument::Parse(text, origin);
      return doc && SceneDocument::Build(*doc, origin).has_value();
    });
  });
}

}  // namespace engine
