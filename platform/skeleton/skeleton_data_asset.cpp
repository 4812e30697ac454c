/*
 * Makes skeleton assets from JSON text or from ready data; the text route parses first and then
 * joins the other. Null data yields a null asset, so no asset is made without data.
 */
#include "platform/skeleton/skeleton_data_asset.h"

#include "platform/skeleton/skeleton_json.h"

namespace skeleton {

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

// The mix times are built from data_ because the parameter has been moved from by then; data_ must
// stay declared before state_data_.
SkeletonDataAsset::SkeletonDataAsset(Passkey, std::shared_ptr<const SkeletonData> data, std::string name)
    : engine::Object(std::move(name)),
      data_(std::move(data)),
      state_data_(std::make_shared<AnimationStateData>(data_)) {}

}  // namespace skeleton
