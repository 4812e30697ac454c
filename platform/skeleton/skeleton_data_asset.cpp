/*
 * Builds skeleton assets and resolves a region's art path to a texture and a part of it. FromJson
 * parses and hands over to FromData, which refuses null, so both reach the constructor with data
 * present. FindArt answers from art_ first; otherwise it searches where art_source_ points, passes
 * what it loads through ArtOf and stores the outcome, failures included.
 */
#include "platform/skeleton/skeleton_data_asset.h"

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/log.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_json.h"

namespace skeleton {
namespace {

std::optional<RegionArt> ArtOf(const std::shared_ptr<engine::Sprite>& sprite,
                               const std::shared_ptr<engine::Texture2D>& texture) {
  if (sprite && sprite->texture()) {
    // The sprite's rectangle is in pixels and is divided by the texture's size: (64, 32, 128, 64)
    // in a 256 by 128 texture gives (0.25, 0.25, 0.5, 0.5).
    const auto& t = sprite->texture();
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    const engine::Rect r = sprite->textureRect();
    return RegionArt{t, engine::Rect{r.x / w, r.y / h, r.width / w, r.height / h}};
  }
  if (texture) return RegionArt{texture, {}};
  return std::nullopt;
}

}  // namespace

std::optional<RegionArt> SkeletonDataAsset::FindArt(const std::string& path) {
  // The stored answer wins even if the art source has changed or a further bundle has been loaded
  // since.
  if (auto it = art_.find(path); it != art_.end()) return it->second;
  std::optional<RegionArt> found;
  switch (art_source_) {
    case ArtSource::Resources:
      if (auto sprite = engine::Resources::Load<engine::Sprite>(path)) {
        found = ArtOf(sprite, nullptr);
      } else {
        found = ArtOf(nullptr, engine::Resources::Load<engine::Texture2D>(path));
      }
      break;
    case ArtSource::Bundles: {
      const auto bundles = engine::AssetBundle::GetAllLoadedAssetBundles();
      // A bundle's asset paths keep the file's extension; the path may leave it out.
      auto lookIn = [&found](engine::AssetBundle& bundle, const std::string& full) {
        // The bare path is tried first, so a path that already has its extension matches as it
        // stands. A match that yields no sprite with a texture leaves found empty, and the next
        // extension is tried.
        for (const char* ext : {"", ".png", ".jpg", ".jpeg"})
          if (!found && bundle.Contains(full + ext))
            found = ArtOf(bundle.LoadAsset<engine::Sprite>(full + ext), nullptr);
      };
      // First beside the skeleton in its own bundle, then as a whole asset path in any loaded bundle.
      for (const auto& bundle : bundles) {
        if (found) break;
        if (auto own = bundle->PathOfLoadedAsset(this)) {
          const std::size_t slash = own->rfind('/');
          if (slash != std::string::npos) lookIn(*bundle, own->substr(0, slash + 1) + path);
        }
      }
      for (auto b = bundles.rbegin(); b != bundles.rend() && !found; ++b) lookIn(**b, path);
      break;
    }
    case ArtSource::None:
      break;
  }
  if (!found && art_source_ != ArtSource::None)
    engine::Debug::LogWarning(
        "Skeleton '" + name() + "': no art '" + path + "' in " +
        (art_source_ == ArtSource::Resources ? "the packaged resources" : "the loaded asset bundles") +
        "; its attachments draw as plain quads");
  // Storing an empty result as well is what limits the warning to one for each path.
  art_.emplace(path, found);
  return found;
}

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromJson(std::string_view text, std::string name,
                                                               std::string& error) {
  auto data = ReadSkeletonJson(text, name, error);
  return data ? FromData(std::move(data), std::move(name)) : nullptr;
}

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromData(std::shared_ptr<const SkeletonData> data,
                                                               std::string name) {
  if (!data) return nullptr;
  return std::make_shared<SkeletonDataAsset>(Passkey{}, std::move(data), std::move(name));
}

// data_ is declared before state_data_ and so is initialised first; the parameter has been moved
// from by then, hence the mix times are built over data_.
SkeletonDataAsset::SkeletonDataAsset(Passkey, std::shared_ptr<const SkeletonData> data, std::string name)
    : engine::Object(std::move(name)),
      data_(std::move(data)),
      state_data_(std::make_shared<AnimationStateData>(data_)) {}

}  // namespace skeleton
