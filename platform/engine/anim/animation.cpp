/*
 * Keeps a list of uniquely named states and turns the playing ones into property values and
 * events. Play, CrossFade, Blend, Stop and Rewind change a state's flags, time, weight and fade,
 * and write nothing to the object. Advance, called by AnimStep with the frame's delta time, moves
 * fades and times, gathers weighted values in a sink, flushes them, stops finished states and
 * hands out events last, because a receiver may change the states or destroy the component.
 */
#include "platform/engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/anim/detail/anim_events.h"
#include "platform/engine/anim/detail/anim_state.h"
#include "platform/engine/anim/detail/property_sink.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {

// --- AnimationState -------------------------------------------------------------------------------------

void AnimationState::set_enabled(bool on) {
  // Marked only on the change from stopped to playing, so enabling a running state does not count
  // as a new start when events are collected.
  if (on && !enabled_) fresh_ = true;
  enabled_ = on;
}

void AnimationState::set_weight(float weight) {
  weight_ = weight;
  // Ends a running fade; otherwise the next advance would move the weight away from the value just
  // set.
  fade_rate_ = 0.0f;
}

// Leaves the time alone: StopAndRewind has already set it to 0, and a state that is playing goes
// on from where it is.
void AnimationState::Start() {
  if (!enabled_) {
    enabled_ = true;
    fresh_ = true;
  }
  weight_ = 1.0f;
  fade_rate_ = 0.0f;
  stop_at_zero_ = false;
}

void AnimationState::StopAndRewind() {
  enabled_ = false;
  time_ = 0.0f;
  fresh_ = false;
  fade_rate_ = 0.0f;
  stop_at_zero_ = false;
}

void AnimationState::FadeTo(float target, float seconds, bool stop_at_zero) {
  fade_target_ = target;
  stop_at_zero_ = stop_at_zero;
  if (seconds <= 0.0f) {
    weight_ = target;
    fade_rate_ = 0.0f;
    return;
  }
  // The rate is weight per second, so the fade takes the whole time from any starting weight: 0.25
  // to 1 over 0.3 s gives 2.5.
  fade_rate_ = std::abs(target - weight_) / seconds;
  if (fade_rate_ == 0.0f) fade_rate_ = 1.0f / seconds;  // already there: finishes on the next advance
}

// --- Animation ------------------------------------------------------------------------------------------

void Animation::set_clip(std::shared_ptr<AnimationClip> clip) {
  clip_ = std::move(clip);
  if (!clip_) return;
  // A clip that already has a state keeps it, with its time and name; adding it again could
  // replace that state.
  for (const auto& s : states_)
    if (s->clip() == clip_) return;
  AddClip(clip_, clip_->name());
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled(); });
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s && s->enabled();
}

AnimationState* Animation::operator[](std::string_view name) const {
  return Find(name);
}

AnimationState* Animation::Find(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

std::vector<AnimationState*> Animation::states() const {
  std::vector<AnimationState*> out;
  for (const auto& s : states_) out.push_back(s.get());
  return out;
}

bool Animation::Play(PlayMode mode) {
  if (!clip_) return false;
  // Matches the clip itself, not its name, because AddClip may have stored it under another name.
  for (const auto& s : states_)
    if (s->clip() == clip_) return Play(s->name(), mode);
  return false;
}

bool Animation::Play(std::string_view name, PlayMode mode) {
  AnimationState* s = Find(name);
  if (!s) {
    Debug::LogWarning("[Animation] " + ToString() + ": no state '" + std::string(name) + "' to play");
    return false;
  }
  StopOthers(*s, mode);
  s->Start();
  return true;
}

void Animation::StopOthers(const AnimationState& keep, PlayMode mode) {
  for (const auto& s : states_)
    if (s.get() != &keep && (mode == PlayMode::StopAll || s->layer() == keep.layer())) s->StopAndRewind();
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
  AnimationState* target = Find(name);
  if (!target) {
    Debug::LogWarning("[Animation] " + ToString() + ": no state '" + std::string(name) +
                      "' to cross-fade to");
    return;
  }
  // FadeTo with no duration would leave the others enabled at weight 0; Play stops them at once.
  if (fadeLength <= 0.0f) {
    Play(name, mode);
    return;
  }
  for (const auto& s : states_)
    if (s.get() != target && s->enabled() && (mode == PlayMode::StopAll || s->layer() == target->layer()))
      s->FadeTo(0.0f, fadeLength, true);
  // A stopped state keeps its old weight, so it is set to 0 first. One already playing fades on
  // from its present weight, without a jump.
  if (!target->enabled()) {
    target->set_enabled(true);
    target->weight_ = 0.0f;
  }
  // Passing false also cancels the stop that an earlier fade-out of this state had pending.
  target->FadeTo(1.0f, fadeLength, false);
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
  AnimationState* s = Find(name);
  if (!s) {
    Debug::LogWarning("[Animation] " + ToString() + ": no state '" + std::string(name) + "' to blend");
    return;
  }
  if (!s->enabled()) {
    s->set_enabled(true);
    s->weight_ = 0.0f;
  }
  // A state blended to 0 stays enabled and its time runs on, unlike one faded out by CrossFade.
  s->FadeTo(targetWeight, fadeLength, false);
}

void Animation::Stop() {
  for (const auto& s : states_) s->StopAndRewind();
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = Find(name)) s->StopAndRewind();
}

void Animation::Rewind() {
  for (const auto& s : states_) {
    s->time_ = 0.0f;
    s->fresh_ = s->enabled();
  }
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = Find(name)) {
    s->time_ = 0.0f;
    s->fresh_ = s->enabled();
  }
}

void Animation::Sample() {
  detail::PropertySink sink("Animation");
  for (const auto& s : states_)
    if (s->enabled() && s->clip())
      sink.AddClip(gameObject(), *s->clip(),
                   static_cast<float>(detail::ClipTime(EffectiveWrap(*s), s->length(), s->time())),
                   s->weight());
  sink.Flush();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string newName) {
  if (!clip) return;
  // Removing first keeps names unique, which Find relies on as it returns the first match; the
  // replacement goes to the end of the order.
  RemoveClip(newName);
  states_.push_back(std::make_unique<AnimationState>(std::move(newName), std::move(clip)));
}

void Animation::RemoveClip(std::string_view name) {
  for (auto it = states_.begin(); it != states_.end(); ++it)
    if ((*it)->name() == name) {
      // A state removed while its events are being handed out stays valid until the next advance.
      retired_.push_back(std::move(*it));
      states_.erase(it);
      // The erase has invalidated the iterator, so the loop must end here.
      return;
    }
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s ? s->clip() : nullptr;
}

std::vector<std::shared_ptr<AnimationClip>> Animation::clipList() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  for (const auto& s : states_) out.push_back(s->clip());
  return out;
}

void Animation::set_clipList(std::vector<std::shared_ptr<AnimationClip>> clips) {
  states_.clear();
  for (auto& c : clips)
    if (c) AddClip(c, c->name());
  // Gives the default clip a state again when the new list does not hold it.
  if (clip_) set_clip(clip_);
}

// The first mode that is not Default wins: the state's, then the clip's, then the component's, and
// Once if all are Default.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
  WrapMode m = s.wrapMode();
  if (m == WrapMode::Default && s.clip()) m = s.clip()->wrapMode();
  if (m == WrapMode::Default) m = wrap_mode_;
  return m == WrapMode::Default ? WrapMode::Once : m;
}

void Animation::OnEnable() {
  detail::Enlist(detail::Anim().animations, this);
  if (play_automatically_ && clip_ && !isPlaying()) Play();
}

void Animation::Advance(float dt) {
  retired_.clear();
  // Holds a copy of the event and a share of the clip, so both outlive a receiver that removes the
  // state.
  struct Fired {
    AnimationEvent event;
    std::shared_ptr<AnimationClip> clip;
  };
  std::vector<Fired> fired;
  std::vector<AnimationState*> ended;
  detail::PropertySink sink("Animation");
  for (const auto& owned : states_) {
    AnimationState& s = *owned;
    if (!s.enabled_) continue;
    if (s.fade_rate_ != 0.0f) {
      const float step = s.fade_rate_ * dt;
      // Lands on the target instead of overshooting: at weight 0.9, target 1 and rate 2, a dt of
      // 0.1 gives a step of 0.2, so the weight becomes 1.
      if (std::abs(s.fade_target_ - s.weight_) <= step) {
        s.weight_ = s.fade_target_;
        s.fade_rate_ = 0.0f;
        if (s.stop_at_zero_ && s.fade_target_ <= 0.0f) {
          // Leaves before the time moves, so a state that has just faded out adds no values and no
          // events in this frame.
          s.StopAndRewind();
          continue;
        }
      } else {
        s.weight_ += s.fade_target_ > s.weight_ ? step : -step;
      }
    }
    const WrapMode wrap = EffectiveWrap(s);
    const float length = s.length();
    const float before = s.time_;
    // The time runs on unwrapped, past the length or below 0; ClipTime maps it to a place in the
    // clip when values are taken.
    s.time_ += dt * s.speed_;
    if (s.clip()) {
      std::vector<const AnimationEvent*> passed;
      detail::CollectEvents(*s.clip(), wrap, before, s.time_, s.fresh_, passed);
      for (const AnimationEvent* e : passed) {
        Fired f{*e, s.clip()};
        f.event.animationState = &s;
        f.event.isFiredByLegacy = true;
        fired.push_back(std::move(f));
      }
    }
    s.fresh_ = false;
    const bool stops_at_end = wrap == WrapMode::Once;
    // The end depends on direction: with length 1, time 1.05 ends forward play, and time 0 or less
    // ends backward play.
    const bool at_end = (s.speed_ >= 0 && s.time_ >= length) || (s.speed_ < 0 && s.time_ <= 0);
    if (s.clip() && s.weight_ > 0)
      sink.AddClip(gameObject(), *s.clip(), static_cast<float>(detail::ClipTime(wrap, length, s.time_)),
                   s.weight_);
    // A state that did not move, with speed or dt 0, is not stopped even when it stands at its
    // end.
    if (stops_at_end && at_end && dt * s.speed_ != 0) ended.push_back(&s);
  }
  sink.Flush();
  // Stops come before the events, so a receiver may play the same state again from 0; a later stop
  // would undo that.
  for (AnimationState* s : ended) s->StopAndRewind();
  const Ref<Animation> self(this);
  for (const auto& f : fired) {
    // Checked before each dispatch, since the previous receiver may have destroyed this component
    // and gameObject() is needed again.
    if (!self) return;
    detail::DispatchAnimationEvent(gameObject(), f.event, f.clip.get());
  }
}

void Animation::Fields(FieldList<Animation>& f) {
  f("clips", &Animation::clipList, &Animation::set_clipList);
  f("clip", &Animation::clip, &Animation::set_clip);
  f("playAutomatically", &Animation::playAutomatically, &Animation::set_playAutomatically);
  f("wrapMode", &Animation::wrapMode, &Animation::set_wrapMode);
}

namespace detail {
void AnimStep::Advance(Animation& a) {
  a.Advance(Time::deltaTime());
}
}  // namespace detail

}  // namespace engine
