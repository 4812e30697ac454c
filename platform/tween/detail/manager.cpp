/*
 * Keeps the top-level tweens in one list and advances them from two engine hooks, one per update
 * phase. Add makes sure the hooks exist and Run steps the tweens of its phase. Tweens that were
 * killed or moved into a sequence stay in the list until Sweep removes them at the end of a run.
 * Both hooks share one HookLife object, so the engine dropping them is what triggers DropAll.
 */
#include "platform/tween/detail/manager.h"

#include <algorithm>
#include <exception>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace tween::detail {

// Shared by the two hooks; the engine destroys it when it drops its hooks (a reset, or shutdown).
struct Manager::HookLife {
  ~HookLife() { Manager::Get().DropAll(); }
};

Manager& Manager::Get() {
  // Never destroyed: the engine's own teardown at exit still reaches it through HookLife.
  static Manager* manager = new Manager();
  return *manager;
}

void Manager::EnsureHooks() {
  if (!hooks_.expired()) return;
  auto life = std::make_shared<HookLife>();
  // A weak reference: it expires once the engine has dropped both hooks, and the next call then
  // adds them again.
  hooks_ = life;
  engine::Engine& e = engine::Engine::Get();
  e.AddHook(engine::FramePhase::Update, [life] { Get().Run(UpdateType::Normal); });
  e.AddHook(engine::FramePhase::LateUpdate, [life] { Get().Run(UpdateType::Late); });
}

void Manager::Add(const std::shared_ptr<TweenCore>& t) {
  EnsureHooks();
  t->created_frame = engine::Time::frameCount();
  tweens_.push_back(t);
}

void Manager::set_timeScale(float scale) {
  EnsureHooks();  // so that an engine reset sets it back
  time_scale_ = scale < 0 ? 0 : scale;
}

void Manager::Run(UpdateType phase) {
  const int frame = engine::Time::frameCount();
  const double game_dt = engine::Time::deltaTime();
  const double real_dt = engine::Time::unscaledDeltaTime();
  ++running_;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Reached by index and held by a shared copy, because a callback may add tweens and reallocate
    // the vector; the new ones lie beyond n and wait.
    const std::shared_ptr<TweenCore> t = tweens_[i];
    if (!t->active || t->parent || t->update_type != phase || t->created_frame == frame) continue;
    // A tween whose target is gone is killed before it can touch it.
    if (!t->TargetsAlive()) {
      t->Kill();
      continue;
    }
    const double dt = (t->ignore_time_scale ? real_dt : game_dt) * time_scale_ * t->time_scale;
    try {
      t->Update(dt);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e, "tween update");
      // Killed so that it does not throw again next frame.
      t->Kill();
    } catch (...) {
      engine::Debug::LogException("unknown exception", "tween update");
      t->Kill();
    }
  }
  --running_;
  // A run nested in another leaves the sweep to the outer one, whose indexes must stay valid.
  if (running_ == 0) Sweep();
}

void Manager::Sweep() {
  std::vector<std::shared_ptr<TweenCore>> dead;
  // Nested tweens leave the list but keep their functions, which their sequence still needs.
  auto keep = std::stable_partition(tweens_.begin(), tweens_.end(),
                                    [](const auto& t) { return t->active && !t->parent; });
  for (auto it = keep; it != tweens_.end(); ++it)
    if (!(*it)->parent) dead.push_back(*it);
  tweens_.erase(keep, tweens_.end());
  for (auto& t : dead) t->ReleaseFunctions();
}

void Manager::DropAll() {
  time_scale_ = 1.0f;
  std::vector<std::shared_ptr<TweenCore>> dropped;
  // Emptied first, because destroying callbacks can run code that reaches this list.
  dropped.swap(tweens_);
  for (auto& t : dropped) {
    t->Deactivate();
    if (!t->parent) t->ReleaseFunctions();
  }
}

int Manager::ForEach(const std::function<bool(const TweenCore&)>& match,
                     const std::function<void(TweenCore&)>& action) {
  const std::vector<std::shared_ptr<TweenCore>> snapshot = tweens_;
  int count = 0;
  for (const auto& t : snapshot) {
    // Tested at its turn, so a tween that an earlier action killed is neither counted nor touched.
    if (!t->active || t->parent || !match(*t)) continue;
    ++count;
    action(*t);
  }
  return count;
}

}  // namespace tween::detail
