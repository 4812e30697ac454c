#pragma once
// The engine asset of a skeleton: its data and the mix times shared by every component that shows it.
// Registered as "SkeletonDataAsset" (skeleton_types.h): Resources loads "Skeletons/nuko" from
// "Skeletons/nuko.skeleton.json", and asset bundles decode it from the same bytes. An asset always holds
// valid data; a bad file loads as null with the reason logged.
//
// Art of region attachments. An attachment read from a skeleton file names its art by `path`, an asset
// path without extension; `FindArt` finds it by where the skeleton itself came from:
//   - a skeleton Resources loaded (a packaged "Skeletons/x.skeleton.json") finds its art in the packaged
//     resources: "Skeletons/x/body" is the Sprite "Skeletons/x/body" (the file "Skeletons/x/body.png");
//   - a skeleton decoded from an asset bundle finds its art in the loaded bundles, never in the packaged
//     resources (the art ships in the skeleton's own bundle): first relative to the skeleton file's
//     folder in its own bundle ("body" beside "Assets/Town/x.skeleton.json" is "Assets/Town/body.png"),
//     then as a whole asset path in any loaded bundle, the most recently loaded first; either with or
//     without the image's extension;
//   - a skeleton made in code has no art source: its attachments carry their textures.
// A path is looked up once: what it found, or that it found nothing (then a single warning names the
// skeleton and the path, and the attachment is drawn as a plain quad), is kept by the asset.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/media/texture2d.h"

#include "platform/engine/object.h"
#include "platform/skeleton/animation_state_data.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

// The art a region's path names: a texture and the part of it, in normalised texture coordinates.
struct RegionArt {
  std::shared_ptr<engine::Texture2D> texture{};
  engine::Rect uvs{0.0f, 0.0f, 1.0f, 1.0f};
};

enum class ArtSource { None, Resources, Bundles };

class SkeletonDataAsset final : public engine::Object {
  struct Passkey {};

 public:
  // The asset of a skeleton data file's text (skeleton_json.h); null with `error` set when it is not valid.
  static std::shared_ptr<SkeletonDataAsset> FromJson(std::string_view text, std::string name,
                                                     std::string& error);
  // An asset over data made in code.
  static std::shared_ptr<SkeletonDataAsset> FromData(std::shared_ptr<const SkeletonData> data,
                                                     std::string name);

  SkeletonDataAsset(Passkey, std::shared_ptr<const SkeletonData> data, std::string name);

  std::string_view TypeName() const override { return "SkeletonDataAsset"; }

  const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }
  const std::shared_ptr<AnimationStateData>& stateData() const { return state_data_; }

  // Where region paths are looked up (see the file comment). The asset types set it as they load.
  ArtSource artSource() const { return art_source_; }
  void set_artSource(ArtSource source) { art_source_ = source; }

  // The art `path` names; nullopt when it names none (one warning the first time). Main thread.
  std::optional<RegionArt> FindArt(const std::string& path);

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<AnimationStateData> state_data_;
  ArtSource art_source_ = ArtSource::None;
  std::map<std::string, std::optional<RegionArt>, std::less<>> art_{};
};

}  // namespace skeleton
