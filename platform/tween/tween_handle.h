#pragma once
// Handles to tweens.
//
// A tween animates over `duration` seconds per loop, after an optional delay, on game time (or on real
// time with SetUpdate(true)), advanced once a frame by the engine after the components' Update (or
// LateUpdate). It plays as soon as it is made; its start values are read when it first moves, after its
// delay. Callbacks run in this order: OnStart (the first time it moves), OnUpdate (every time it moves),
// OnStepComplete (each loop finished), OnComplete (once, at the end), OnKill (when it leaves play). A
// completed tween is killed unless SetAutoKill(false); a killed tween never plays again.
//
// A handle is a small value: copy it freely. An empty handle (default-made, or from a maker that had
// nothing to animate) and a handle to a killed tween accept every call and do nothing. A tween placed in
// a sequence belongs to it: its own Kill, Complete and play controls do nothing, and the global
// functions of control.h do not see it. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/math/animation_curve.h"
#include "platform/engine/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_types.h"

namespace tween {

namespace detail {
class TweenCore;
struct Access;
}  // namespace detail

class Tween {
 public:
  Tween() = default;

  explicit operator bool() const { return core_ != nullptr; }
  friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

  // Not killed.
  bool IsActive() const;
  // Active, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const;
  // Placed in a sequence.
  bool IsNested() const;

  // Seconds of one loop, or of every loop (+infinity for endless loops). The delay is not included.
  float Duration(bool includeLoops = true) const;
  // Seconds played, in the current loop or across loops; the delay is not included.
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const;
  float Delay() const;

  // A multiplier of this tween's time, on top of the global one (control.h); negative counts as 0.
  float timeScale() const;
  void set_timeScale(float scale);

  // Kills the tween, first sending it to its end (with its callbacks) when `complete`.
  void Kill(bool complete = false);
  // Sends the tween to its end at once: the last update runs, then OnStepComplete and OnComplete. A tween
  // that loops forever ends at the end of the loop it is in.
  void Complete();
  void Pause();
  // Resumes a paused tween; a completed one stays complete (use Restart).
  void Play();
  void TogglePause();
  // Back to the start values and time 0, then plays (Restart) or stays paused (Rewind). With
  // `includeDelay` the delay runs again.
  void Restart(bool includeDelay = true);
  void Rewind(bool includeDelay = true);
  // Shows the tween at `seconds` across loops; it plays on from there when `andPlay`, else pauses.
  void Goto(float seconds, bool andPlay = false);

 protected:
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  void DoSetId(int id);
  void DoSetId(std::string id);
  void DoSetTarget(const engine::Object* target);
  void DoSetDelay(float seconds);
  void DoSetLoops(int loops);
  void DoSetLoops(int loops, LoopType type);
  void DoSetEase(Ease ease);
  void DoSetEase(Ease ease, float overshoot);
  void DoSetEase(Ease ease, float amplitude, float period);
  void DoSetEase(EaseFunction ease);
  void DoSetAutoKill(bool autoKill);
  void DoSetUpdate(UpdateType type, bool ignoreTimeScale);
  void DoOnStart(std::function<void()> fn);
  void DoOnUpdate(std::function<void()> fn);
  void DoOnStepComplete(std::function<void()> fn);
  void DoOnComplete(std::function<void()> fn);
  void DoOnKill(std::function<void()> fn);

  std::shared_ptr<detail::TweenCore> core_;

  friend class Sequence;
  friend struct detail::Access;
};

// The settings every tween kind shares, returning the handle's own kind so that calls chain.
template <typename Self>
class TweenSettings : public Tween {
 public:
  // Ids and targets name tweens for the global controls. The target is held weakly: once it is
  // destroyed the tween is killed (OnKill runs) before it moves again.
  Self& SetId(int id) {
    DoSetId(id);
    return self();
  }
  Self& SetId(std::string id) {
    DoSetId(std::move(id));
    return self();
  }
  Self& SetTarget(const engine::Object* target) {
    DoSetTarget(target);
    return self();
  }
  // Seconds before the first loop starts; not repeated between loops.
  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return self();
  }
  // `loops` -1 loops forever; 0 counts as 1.
  Self& SetLoops(int loops) {
    DoSetLoops(loops);
    return self();
  }
  Self& SetLoops(int loops, LoopType type) {
    DoSetLoops(loops, type);
    return self();
  }
  Self& SetEase(Ease ease) {
    DoSetEase(ease);
    return self();
  }
  // Back eases: how far they swing past their ends.
  Self& SetEase(Ease ease, float overshoot) {
    DoSetEase(ease, overshoot);
    return self();
  }
  // Elastic eases: the size and spacing of their swings.
  Self& SetEase(Ease ease, float amplitude, float period) {
    DoSetEase(ease, amplitude, period);
    return self();
  }
  // A caller's ease: time fraction in [0, 1] to value fraction.
  Self& SetEase(EaseFunction ease) {
    DoSetEase(std::move(ease));
    return self();
  }
  // A curve read over [0, 1].
  Self& SetEase(const engine::AnimationCurve& curve) {
    DoSetEase([curve](float t) { return curve.Evaluate(t); });
    return self();
  }
  Self& SetAutoKill(bool autoKill = true) {
    DoSetAutoKill(autoKill);
    return self();
  }
  // true: real time, unaffected by the engine's time scale.
  Self& SetUpdate(bool ignoreTimeScale) {
    DoSetUpdate(UpdateType::Normal, ignoreTimeScale);
    return self();
  }
  Self& SetUpdate(UpdateType type, bool ignoreTimeScale = false) {
    DoSetUpdate(type, ignoreTimeScale);
    return self();
  }
  Self& OnStart(std::function<void()> fn) {
    DoOnStart(std::move(fn));
    return self();
  }
  Self& OnUpdate(std::function<void()> fn) {
    DoOnUpdate(std::move(fn));
    return self();
  }
  Self& OnStepComplete(std::function<void()> fn) {
    DoOnStepComplete(std::move(fn));
    return self();
  }
  Self& OnComplete(std::function<void()> fn) {
    DoOnComplete(std::move(fn));
    return self();
  }
  Self& OnKill(std::function<void()> fn) {
    DoOnKill(std::move(fn));
    return self();
  }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace tween
