#pragma once
// The list of top-level tweens and the engine hooks that advance them. Internal to platform/tween.
//
// The hooks are added when the first tween is made and again after an engine reset, which drops every
// hook: the reset also drops every tween then in play, without callbacks, as it drops routines, and
// sets the library's time scale back to 1. A tween
// starts counting time in the first frame that starts after it was made, so a tween made inside a frame
// does not eat that frame's delta. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/detail/tween_core.h"

namespace tween::detail {

class Manager {
 public:
  static Manager& Get();

  // Takes `t` into play.
  void Add(const std::shared_ptr<TweenCore>& t);
  // Runs `action` on every active top-level tween for which `match` holds; returns how many matched.
  // Works on a snapshot, so actions may kill, complete or make tweens.
  int ForEach(const std::function<bool(const TweenCore&)>& match,
              const std::function<void(TweenCore&)>& action);

  float timeScale() const { return time_scale_; }
  void set_timeScale(float scale);

 private:
  struct HookLife;
  Manager() = default;
  void EnsureHooks();
  void Run(UpdateType phase);
  void Sweep();
  void DropAll();

  std::vector<std::shared_ptr<TweenCore>> tweens_;
  std::weak_ptr<HookLife> hooks_;
  int running_ = 0;
  float time_scale_ = 1.0f;
};

}  // namespace tween::detail
