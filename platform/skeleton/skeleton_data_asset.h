#pragma once
// The engine asset of a skeleton: its data and the mix times shared by every component that shows it.
// Registered as "SkeletonDataAsset" (skeleton_types.h): Resources loads "Skeletons/nuko" from
// "Skeletons/nuko.skeleton.json", and asset bundles decode it from the same bytes. An asset always holds valid
// data; a bad file loads as null with the reason logged.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/skeleton/animation_state_data.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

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

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<AnimationStateData> state_data_;
};

}  // namespace skeleton
