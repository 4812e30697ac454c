// The names the skeleton layer is looked up by:
//
//   asset type            C++ type             files
//   "SkeletonDataAsset"   SkeletonDataAsset    .skeleton.json (skeleton_json.h)
//
//   component             C++ type
//   "SkeletonAnimation"   SkeletonAnimation
//   "SkeletonGraphic"     SkeletonGraphic
#include "platform/skeleton/skeleton_types.h"

#include "platform/skeleton/skeleton_drawing.h"

#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/skeleton/skeleton_json.h"

namespace skeleton {
namespace {

std::shared_ptr<SkeletonDataAsset> Decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                          std::string& error) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string why;
  auto asset = SkeletonDataAsset::FromJson(text, name, why);
  if (!asset) error = "skeleton data '" + name + "': " + why;
  return asset;
}

// Bytes from an asset bundle: the art is in the loaded bundles (skeleton_data_asset.h).
std::shared_ptr<engine::Object> DecodeFromBundle(std::span<const std::uint8_t> bytes, const std::string& name,
                                                 std::string& error) {
  auto asset = Decode(bytes, name, error);
  if (asset) asset->set_artSource(ArtSource::Bundles);
  return asset;
}

std::shared_ptr<engine::Object> Load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "can't read " + file.string();
    return nullptr;
  }
  if (size > kMaxSkeletonFileBytes) {
    error = file.string() + ": " + std::to_string(size) + " bytes, more than the limit of " +
            std::to_string(kMaxSkeletonFileBytes);
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "can't read " + file.string();
    return nullptr;
  }
  // The asset is named after the file without its extensions, as the other kinds are.
  std::string name = file.filename().string();
  if (const auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  auto asset = Decode(bytes, name, error);
  // A packaged skeleton: its art is in the packaged resources.
  if (asset) asset->set_artSource(ArtSource::Resources);
  return asset;
}

bool RegisterAll() {
  bool ok = engine::Resources::RegisterAssetType(engine::AssetType{.name = "SkeletonDataAsset",
                                                                   .type = typeid(SkeletonDataAsset),
                                                                   .extensions = {".skeleton.json"},
                                                                   .load = Load,
                                                                   .decode = DecodeFromBundle});
  ok = engine::ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation") && ok;
  ok = engine::ComponentRegistry::Register<SkeletonGraphic>("SkeletonGraphic") && ok;
  RegisterSkeletonDrawing();
  return ok;
}

}  // namespace

bool RegisterSkeletonTypes() {
  // The static runs RegisterAll once, on the first call; later calls return that first result,
  // even if it was false.
  static const bool registered = RegisterAll();
  return registered;
}

}  // namespace skeleton
