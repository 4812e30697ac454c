#pragma once
// One clip's playing state inside a legacy Animation: whether it plays, where, how fast and how much it
// counts in the blend. States belong to their Animation and live as long as its clip entry.
#include <memory>
#include <string>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/math/wrap_mode.h"

namespace engine {

class Animation;

class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
      : name_(std::move(name)), clip_(std::move(clip)) {}
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const std::string& name() const { return name_; }
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }

  // An enabled state plays: its time advances every frame by the game delta x `speed`.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Share in the blend of the states that play, normally 0 to 1.
  float weight() const { return weight_; }
  void set_weight(float weight);
  // Seconds since the state started, growing past the clip's length while it loops.
  float time() const { return time_; }
  void set_time(float seconds) { time_ = seconds; }
  float normalizedTime() const { return length() > 0 ? time_ / length() : 0.0f; }
  void set_normalizedTime(float t) { time_ = t * length(); }
  // 1 plays forward at normal speed, 0 holds, negative plays backward.
  float speed() const { return speed_; }
  void set_speed(float speed) { speed_ = speed; }
  float length() const { return clip_ ? clip_->length() : 0.0f; }
  // Default follows the clip's own mode, then the Animation's. Once (and Default left unresolved) stops
  // the state at the clip's end and rewinds it; ClampForever holds the last pose and keeps playing.
  WrapMode wrapMode() const { return wrap_mode_; }
  void set_wrapMode(WrapMode mode) { wrap_mode_ = mode; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

 private:
  friend class Animation;
  // Starts playing from time 0 (when stopped) with full weight, or keeps playing where it is.
  void Start();
  void StopAndRewind();
  // Moves the weight to `target` at `rate` per second; `stop_at_zero` stops the state once it is out.
  void FadeTo(float target, float seconds, bool stop_at_zero);

  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
  bool enabled_ = false;
  float weight_ = 1.0f;
  float time_ = 0.0f;
  float speed_ = 1.0f;
  WrapMode wrap_mode_ = WrapMode::Default;
  int layer_ = 0;
  bool fresh_ = false;  // just started: an event at the start time fires on the next advance
  float fade_target_ = 1.0f;
  float fade_rate_ = 0.0f;  // weight per second; 0: no fade
  bool stop_at_zero_ = false;
};

}  // namespace engine
