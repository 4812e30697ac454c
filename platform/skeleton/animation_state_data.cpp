/*
 * Keeps mix durations in a map keyed by the addresses of an ordered pair of animations, so a mix
 * from A to B says nothing about B to A. The keys point into the skeleton data, which the shared
 * pointer keeps alive.
 */
#include "platform/skeleton/animation_state_data.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace skeleton {

// Reads go through data_ because the parameter has already been moved from; each mix's from and to
// must be valid indices into animations.
AnimationStateData::AnimationStateData(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  default_mix_ = std::max(0.0f, data_->defaultMix);
  for (const MixData& m : data_->mixes)
    SetMix(data_->animations[m.from], data_->animations[m.to], m.duration);
}

void AnimationStateData::set_defaultMix(float seconds) {
  // NaN also becomes 0, since std::max keeps its first argument when the comparison is false.
  default_mix_ = std::max(0.0f, seconds);
}

bool AnimationStateData::SetMix(std::string_view from, std::string_view to, float seconds) {
  const Animation* a = data_->FindAnimation(from);
  const Animation* b = data_->FindAnimation(to);
  if (!a || !b) {
    engine::Debug::LogError("Skeleton '" + data_->name + "': can't set a mix from '" + std::string(from) +
                            "' to '" + std::string(to) + "': no animation '" + std::string(a ? to : from) +
                            "'");
    return false;
  }
  SetMix(*a, *b, seconds);
  return true;
}

void AnimationStateData::SetMix(const Animation& from, const Animation& to, float seconds) {
  mixes_[{&from, &to}] = std::max(0.0f, seconds);
}

float AnimationStateData::GetMix(const Animation& from, const Animation& to) const {
  const auto it = mixes_.find({&from, &to});
  return it == mixes_.end() ? default_mix_ : it->second;
}

}  // namespace skeleton
