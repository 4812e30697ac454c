#include "platform/engine/bundle/detail/bundle_registry.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_document.h"

namespace engine::detail {
namespace {

// The registry of the current run; the async-work hook holds the only strong reference.
std::weak_ptr<BundleRegistry>& CurrentSlot() {
  static std::weak_ptr<BundleRegistry> current;
  return current;
}

}  // namespace

void FileReadQueue::Push(FileReadResult result) {
  std::lock_guard lock(mutex_);
  results_.push_back(std::move(result));
}

std::vector<FileReadResult> FileReadQueue::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(results_, {});
}

std::string FileKey(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return fs::path(path).lexically_normal().string();
  const fs::path canonical = fs::weakly_canonical(p, ec);
  return (ec ? p.lexically_normal() : canonical).string();
}

BundleRegistry* BundleRegistry::Current() {
  return CurrentSlot().lock().get();
}

BundleRegistry& BundleRegistry::Get() {
  if (auto current = CurrentSlot().lock()) return *current;
  auto registry = std::make_shared<BundleRegistry>();
  CurrentSlot() = registry;
  std::weak_ptr<BundleRegistry> weak = registry;
  Engine::Get().AddHook(FramePhase::AsyncWork, [registry] { AssetBundle::CompleteFileLoads(*registry); });

  // Scenes of loaded bundles, by name or path. Engine::Reset drops the source with the registry.
  SceneManager::AddSceneSource([weak](const std::string& name) -> std::optional<SceneBuilder> {
    auto self = weak.lock();
    if (!self) return std::nullopt;
    for (const auto& bundle : self->loaded) {
      for (const BundleSceneEntry& scene : bundle->contents_.scenes) {
        if (scene.name != name && scene.path != name) continue;
        std::weak_ptr<AssetBundle> holder = bundle;
        const std::string origin = bundle->name() + ":" + scene.path;
        return SceneBuilder([holder, scene, origin](const std::string& requested) {
          // The bundle may have been unloaded between the request and the activation.
          auto b = holder.lock();
          if (!b || !b->IsAlive()) {
            Debug::LogError("Scene '" + requested +
                            "' can't be built: the asset bundle that holds it was unloaded");
            return false;
          }
          const auto bytes = b->contents_.Payload(scene.offset, scene.size);
          const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
          auto doc = SceneDocument::Parse(text, origin);
          return doc && SceneDocument::Build(*doc, origin).has_value();
        });
      }
    }
    return std::nullopt;
  });

  // Asset references of documents resolve through the loaded bundles. Process-wide, like the sources
  // list itself; it finds the registry of whichever run is current.
  static const bool asset_source_added = [] {
    SceneDocument::AddAssetSource(
        [](const std::string& path, std::type_index type, std::shared_ptr<Object>& out, std::string& error) {
          BundleRegistry* self = Current();
          if (!self) return false;
          const AssetType* at = Resources::FindAssetType(type);
          if (!at) return false;
          for (const auto& bundle : self->loaded) {
            const BundleAssetEntry* entry = bundle->FindAsset(path);
            if (!entry || std::find(entry->types.begin(), entry->types.end(), at->name) == entry->types.end())
              continue;
            out = bundle->LoadEntry(*entry, at->name);
            if (!out) error = "failed to load from asset bundle '" + bundle->name() + "'";
            return true;
          }
          return false;
        });
    return true;
  }();
  (void)asset_source_added;
  return *registry;
}

BundleRegistry::BundleRegistry() = default;

BundleRegistry::~BundleRegistry() {
  // The engine run ended: every bundle goes with its assets. Nothing here may call into the engine, which
  // is tearing down.
  for (auto& bundle : loaded) bundle->Release(true);
}

std::shared_ptr<AssetBundle> BundleRegistry::FindByFile(const std::string& file_key) const {
  if (file_key.empty()) return nullptr;
  for (const auto& b : loaded)
    if (b->file_key_ == file_key) return b;
  return nullptr;
}

void BundleRegistry::Remove(const AssetBundle* bundle) {
  std::erase_if(loaded, [&](const std::shared_ptr<AssetBundle>& b) { return b.get() == bundle; });
}

}  // namespace engine::detail
