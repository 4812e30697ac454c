#pragma once
// Mix times between the animations of one skeleton data: how long a track entry that is replaced keeps
// playing under its successor (see AnimationState). Starts from the data file's "mix" section; code may
// change it, and every animation state made from it sees the change for entries made afterwards.
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/skeleton/animation.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class AnimationStateData {
 public:
  explicit AnimationStateData(std::shared_ptr<const SkeletonData> data);

  const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }

  // Seconds, for pairs without a mix of their own. Negative values count as 0.
  float defaultMix() const { return default_mix_; }
  void set_defaultMix(float seconds);

  // False, with an error line, when either animation is not in the data.
  bool SetMix(std::string_view from, std::string_view to, float seconds);
  void SetMix(const Animation& from, const Animation& to, float seconds);
  // The mix from `from` to `to`: their own, else the default.
  float GetMix(const Animation& from, const Animation& to) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  float default_mix_ = 0.0f;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

}  // namespace skeleton
