/*
 * Turns an entry's track time into a time within the played part of its animation, and into the
 * track time of its next completion.
 */
#include "platform/skeleton/track_entry.h"

#include <algorithm>
#include <cmath>

namespace skeleton {

TrackEntry::TrackEntry(Passkey, std::shared_ptr<const Animation> animation, int trackIndex, bool loop)
    : animation_(std::move(animation)), track_index_(trackIndex), loop_(loop) {
  animation_end_ = animation_->duration;
}

float TrackEntry::animationTime() const {
  const float duration = animation_end_ - animation_start_;
  if (duration <= 0) return animation_start_;
  if (loop_) {
    // Wraps backwards too, for entries played with a negative time scale.
    float t = std::fmod(track_time_, duration);
    // fmod keeps the sign: in a 2 s part, -0.5 stays -0.5 and becomes 1.5 here.
    if (t < 0) t += duration;
    return animation_start_ + t;
  }
  return std::clamp(animation_start_ + track_time_, animation_start_, animation_end_);
}

float TrackEntry::trackComplete() const {
  const float duration = animation_end_ - animation_start_;
  if (duration > 0) {
    // Exactly on a loop's end this gives the next one: duration 2 at track time 2 gives 4.
    if (loop_) return duration * (std::floor(track_time_ / duration) + 1.0f);
    if (track_time_ < duration) return duration;
  }
  return track_time_;
}

}  // namespace skeleton
