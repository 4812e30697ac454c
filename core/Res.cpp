#include "core/Res.h"

#include <filesystem>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/safe_path.h"

namespace NV::Game::Core {

namespace {

constexpr const char* kHostName = "[NV.Core.Res]";

// Loads one bundle file over frames and hands it over at the end of the frame in which it arrived.
engine::Routine LoadBundleRoutine(std::string path, Res::BundleCallback funcOnLoaded,
                                  Res::ProgressCallback funcOnProgress) {
  std::shared_ptr<engine::AssetBundleCreateRequest> request = engine::AssetBundle::LoadFromFileAsync(path);
  if (request && !request->isDone()) {
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    if (funcOnProgress) funcOnProgress(request->progress());
  }
  if (funcOnProgress) funcOnProgress(1.0f);
  co_await engine::WaitForEndOfFrame{};
  if (funcOnLoaded) funcOnLoaded(request ? request->assetBundle() : nullptr);
}

// Puts the result of a typed load of `res` from `bundle` into the asset cache. A miss because the path
// holds an asset of another type is not cached: a null there would hide that asset from every later load
// of its own type until the cache is cleared. The caller still answers null; whatever the cache holds
// for the path stays.
void CacheLoaded(const engine::AssetBundle& bundle, const std::string& res, std::type_index type,
                 const std::shared_ptr<engine::Object>& asset) {
  if (!asset && type != typeid(engine::Object) && bundle.Contains(res)) return;
  Res::afCache[res] = asset;
}

}  // namespace

Res* Res::_GetInstance() {
  if (Res* res = _INSTANCE.get()) return res;
  engine::GameObject* host = engine::GameObject::Find(kHostName);
  if (!host) host = engine::GameObject::Create(kHostName);
  engine::Object::DontDestroyOnLoad(host);
  Res* res = host->GetComponent<Res>();
  if (!res) res = host->AddComponent<Res>();
  _INSTANCE = res;
  return res;
}

void Res::Init(std::string cachePath, std::string bundlePath) {
  resCachePath = std::move(cachePath);
  resBundlePath = std::move(bundlePath);
}

void Res::SetResHash(const AssetsBundleTable& hash) {
  for (const auto& [path, info] : hash) reshash[path] = info;
}

std::optional<std::string> Res::GetDllWithPath(const std::string& name) {
  const auto it = reshash.find(name);
  if (it == reshash.end()) return std::nullopt;
  return it->second.name;
}

AssetsBundleInfo Res::GetABInfo(const std::string& res) {
  const auto it = reshash.find(res);
  return it == reshash.end() ? AssetsBundleInfo{} : it->second;
}

std::optional<std::string> Res::BundleFile(const std::string& abfile) {
  std::optional<std::string> installed =
      engine::SafePath(resCachePath, "town bundle").Relative(abfile).Build();
  if (!installed) return std::nullopt;
  std::error_code ec;
  const bool present =
      FileExistsDelegate ? FileExistsDelegate(*installed) : std::filesystem::is_regular_file(*installed, ec);
  if (present) return installed;
  return engine::SafePath(resBundlePath, "town bundle").Relative(abfile).Build();
}

std::shared_ptr<engine::AssetBundle> Res::LoadAssetBundleSingle(const std::string& abfile) {
  if (const auto it = abCache.find(abfile); it != abCache.end()) return it->second;
  const std::optional<std::string> file = BundleFile(abfile);
  std::shared_ptr<engine::AssetBundle> bundle = file ? engine::AssetBundle::LoadFromFile(*file) : nullptr;
  abCache[abfile] = bundle;
  return bundle;
}

std::shared_ptr<engine::AssetBundle> Res::LoadAssetBundle(const AssetsBundleInfo& abinfo) {
  if (abinfo.deps)
    for (const std::string& dep : *abinfo.deps) LoadAssetBundleSingle(dep);
  return LoadAssetBundleSingle(abinfo.name);
}

void Res::LoadAssetBundleSingleAsync(const AssetsBundleInfo& abinfo, BundleCallback funcOnLoaded,
                                     ProgressCallback funcOnProgress) {
  if (const auto it = abCache.find(abinfo.name); it != abCache.end()) {
    if (funcOnLoaded) funcOnLoaded(it->second);
    return;
  }
  const std::optional<std::string> file = BundleFile(abinfo.name);
  if (!file) {
    if (funcOnLoaded) funcOnLoaded(nullptr);
    return;
  }
  _GetInstance()->StartCoroutine(
      LoadBundleRoutine(*file, std::move(funcOnLoaded), std::move(funcOnProgress)));
}

std::shared_ptr<engine::Object> Res::LoadTyped(const std::string& res, std::type_index type) {
  if (const auto it = afCache.find(res); it != afCache.end()) {
    const std::shared_ptr<engine::Object>& asset = it->second;
    // A destroyed asset reads as none, as every engine handle does.
    if (!engine::IsAlive(asset.get())) return nullptr;
    // Whether it is of the type asked for is decided by the typed callers' cast.
    return asset;
  }
  return LoadSingleTyped(res, type);
}

std::shared_ptr<engine::Object> Res::LoadSingleTyped(const std::string& res, std::type_index type) {
  const AssetsBundleInfo info = GetABInfo(res);
  if (info.name.empty()) return nullptr;
  const std::shared_ptr<engine::AssetBundle> bundle = LoadAssetBundle(info);
  if (!bundle) {
    engine::Debug::LogError("[Res] the bundle " + info.name + " of " + res + " could not be loaded");
    return nullptr;
  }
  std::shared_ptr<engine::Object> asset = bundle->LoadAsset(res, type);
  CacheLoaded(*bundle, res, type, asset);
  return asset;
}

void Res::LoadAsyncTyped(const std::string& res, std::type_index type, AssetCallback complete,
                         ProgressCallback funcOnProgress, bool useCache) {
  if (useCache) {
    if (const auto it = afCache.find(res); it != afCache.end()) {
      if (funcOnProgress) funcOnProgress(1.0f);
      if (complete) complete(engine::IsAlive(it->second.get()) ? it->second : nullptr);
      return;
    }
  }
  const AssetsBundleInfo info = GetABInfo(res);
  if (info.name.empty()) {
    if (complete) complete(nullptr);
    return;
  }
  LoadAssetBundleSingleAsync(
      info,
      [res, type, name = info.name,
       complete = std::move(complete)](std::shared_ptr<engine::AssetBundle> bundle) {
        // A bundle that failed to load still ends the request, with no asset (its error is logged by the
        // bundle loader).
        if (!bundle || !bundle->isLoaded()) {
          if (complete) complete(nullptr);
          return;
        }
        std::shared_ptr<engine::Object> asset = bundle->LoadAsset(res, type);
        CacheLoaded(*bundle, res, type, asset);
        abCache[name] = bundle;
        if (complete) complete(std::move(asset));
      },
      std::move(funcOnProgress));
}

void Res::UnLoadAssetBundleSingle(const std::string& abname) {
  if (abname.empty()) return;
  const auto it = abCache.find(abname);
  if (it == abCache.end()) return;
  if (it->second) it->second->Unload(false);
  abCache.erase(it);
}

void Res::UnLoadAssetBundle(const std::string& abname) {
  if (const auto it = reshash.find(abname); it != reshash.end() && it->second.deps) {
    const std::vector<std::string> deps = *it->second.deps;
    for (const std::string& dep : deps) UnLoadAssetBundleSingle(dep);
  }
  UnLoadAssetBundleSingle(abname);
}

void Res::UnLoadAsset(const std::string& res, bool destroy) {
  const auto it = afCache.find(res);
  if (it == afCache.end() || !it->second) return;
  std::shared_ptr<engine::Object> asset = std::move(it->second);
  afCache.erase(it);
  if (destroy) engine::Object::DestroyImmediate(asset.get());
}

void Res::Clear(bool force) {
  // Taken out first: unloading may run engine callbacks, and the caches must be empty whatever they do.
  auto bundles = std::exchange(abCache, {});
  afCache.clear();
  reshash.clear();
  for (auto& [name, bundle] : bundles)
    if (bundle) bundle->Unload(force);
  bundles.clear();
  engine::Resources::UnloadUnusedAssets();
}

}  // namespace NV::Game::Core
