#pragma once
// The legacy animation component: named clips, each with a state, played, cross-faded and stopped by
// name. The states that play are blended by weight and written to the object and its descendants in the
// frame's animation step (after every component's Update), on game time; their events then go to the
// object's animation-event receivers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/anim/animation_state.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

namespace detail {
struct AnimStep;
}

// Which other states a Play or CrossFade stops: those of the same layer, or all.
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

class Animation final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "Animation"; }

  // The default clip: what Play() plays and what plays on enable with `playAutomatically`. Setting it adds
  // a state for it when it has none.
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  void set_clip(std::shared_ptr<AnimationClip> clip);
  bool playAutomatically() const { return play_automatically_; }
  void set_playAutomatically(bool on) { play_automatically_ = on; }
  // The mode of states whose clip has none.
  WrapMode wrapMode() const { return wrap_mode_; }
  void set_wrapMode(WrapMode mode) { wrap_mode_ = mode; }

  // True while any state is enabled.
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  // The state named `name`, or null.
  AnimationState* operator[](std::string_view name) const;
  // Every state, in the order its clip was added. Valid until a clip is added or removed.
  std::vector<AnimationState*> states() const;

  // Plays the default clip; false when there is none.
  bool Play(PlayMode mode = PlayMode::StopSameLayer);
  // Plays the state: from its start when it was stopped, on from where it is when it already plays. The
  // other states of its layer (or all) stop. False, with a warning, for an unknown name.
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  // Fades the state in over `fadeLength` seconds and the others of its layer (or all) out; a state that
  // has faded out stops.
  void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  // Fades the state's weight to `targetWeight`, leaving the others alone.
  void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
  // Stops (and rewinds) every state, or one.
  void Stop();
  void Stop(std::string_view name);
  // Sends every state, or one, back to time 0.
  void Rewind();
  void Rewind(std::string_view name);
  // Writes the playing states' current values now, without advancing them or firing events.
  void Sample();

  // Adds `clip` under `newName`, replacing a clip of that name.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string newName);
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;

  // Fields for documents: "clip", "clips" (states named after their clips), "playAutomatically",
  // "wrapMode".
  static void Fields(FieldList<Animation>& f);

  void OnEnable() override;

 private:
  friend struct detail::AnimStep;
  std::vector<std::shared_ptr<AnimationClip>> clipList() const;
  void set_clipList(std::vector<std::shared_ptr<AnimationClip>> clips);
  AnimationState* Find(std::string_view name) const;
  WrapMode EffectiveWrap(const AnimationState& s) const;
  void StopOthers(const AnimationState& keep, PlayMode mode);
  void Advance(float dt);

  std::shared_ptr<AnimationClip> clip_;
  bool play_automatically_ = true;
  WrapMode wrap_mode_ = WrapMode::Default;
  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<std::unique_ptr<AnimationState>> retired_;  // removed, kept until the next advance
};

}  // namespace engine
