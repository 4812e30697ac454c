/*
 * Each public control or query builds a match (by int id, string id, target or everything) and
 * hands it with a small action to the manager's ForEach, which walks the active top-level tweens
 * and returns how many matched. The actions go through the Tween handle's own methods, so a bulk
 * call does what the same call on one handle does. Queries take the same path with an empty action
 * and use only the count. No state is kept here: the tween list and the library's time scale
 * belong to the manager.
 */
#include "platform/tween/control.h"

#include <functional>
#include <string>

#include "platform/tween/detail/manager.h"
#include "platform/tween/detail/tween_core.h"
#include "platform/tween/tween_handle.h"

namespace tween {
namespace {

using detail::Manager;
using detail::TweenCore;
using Match = std::function<bool(const TweenCore&)>;

Match ById(int id) {
  return [id](const TweenCore& t) { return t.int_id && *t.int_id == id; };
}
Match ById(std::string_view id) {
  // Holds its own copy of the text, so the match does not depend on the caller's buffer.
  return [id = std::string(id)](const TweenCore& t) { return t.string_id && *t.string_id == id; };
}
Match ByTarget(const engine::Object* target) {
  return [target](const TweenCore& t) {
    // A null target matches nothing, not even tweens without a target. The address alone is not
    // enough, as a new object may reuse that of a destroyed one.
    return target != nullptr && t.target_ptr == target && t.target.get() != nullptr;
  };
}
Match Any() {
  return [](const TweenCore&) { return true; };
}

// The handle operations, applied to a core the manager found.
struct Ops : Tween {
  // shared_from_this needs a core owned by a shared_ptr, as those in the manager's list are.
  explicit Ops(TweenCore& t) : Tween(t.shared_from_this()) {}
};

int KillWhere(const Match& m, bool complete) {
  return Manager::Get().ForEach(m, [complete](TweenCore& t) { Ops(t).Kill(complete); });
}
int CompleteWhere(const Match& m) {
  return Manager::Get().ForEach(m, [](TweenCore& t) { Ops(t).Complete(); });
}
int PauseWhere(const Match& m) {
  return Manager::Get().ForEach(m, [](TweenCore& t) { Ops(t).Pause(); });
}
int PlayWhere(const Match& m) {
  return Manager::Get().ForEach(m, [](TweenCore& t) { Ops(t).Play(); });
}
int RestartWhere(const Match& m, bool include_delay) {
  // A tween killed on completion is no longer active and so is not found; only one kept in play
  // can start again.
  return Manager::Get().ForEach(m, [include_delay](TweenCore& t) { Ops(t).Restart(include_delay); });
}
int RewindWhere(const Match& m, bool include_delay) {
  return Manager::Get().ForEach(m, [include_delay](TweenCore& t) { Ops(t).Rewind(include_delay); });
}
bool TweeningWhere(const Match& m, bool only_playing) {
  const Match both = [&m, only_playing](const TweenCore& t) {
    // complete is set before on_complete runs but playing is cleared after it, so a tween asked
    // about from its own on_complete does not count as playing.
    return m(t) && (!only_playing || (t.playing && !t.complete));
  };
  return Manager::Get().ForEach(both, [](TweenCore&) {}) > 0;
}

}  // namespace

int Kill(int id, bool complete) {
  return KillWhere(ById(id), complete);
}
int Kill(std::string_view id, bool complete) {
  return KillWhere(ById(id), complete);
}
int Kill(const engine::Object* target, bool complete) {
  return KillWhere(ByTarget(target), complete);
}
int KillAll(bool complete) {
  // Tweens made by callbacks during this call are not in ForEach's snapshot and survive it.
  return KillWhere(Any(), complete);
}

int Complete(int id) {
  return CompleteWhere(ById(id));
}
int Complete(std::string_view id) {
  return CompleteWhere(ById(id));
}
int Complete(const engine::Object* target) {
  return CompleteWhere(ByTarget(target));
}
int CompleteAll() {
  return CompleteWhere(Any());
}

int Pause(int id) {
  return PauseWhere(ById(id));
}
int Pause(std::string_view id) {
  return PauseWhere(ById(id));
}
int Pause(const engine::Object* target) {
  return PauseWhere(ByTarget(target));
}
int PauseAll() {
  return PauseWhere(Any());
}

int Play(int id) {
  return PlayWhere(ById(id));
}
int Play(std::string_view id) {
  return PlayWhere(ById(id));
}
int Play(const engine::Object* target) {
  return PlayWhere(ByTarget(target));
}
int PlayAll() {
  return PlayWhere(Any());
}

int Restart(int id, bool includeDelay) {
  return RestartWhere(ById(id), includeDelay);
}
int Restart(std::string_view id, bool includeDelay) {
  return RestartWhere(ById(id), includeDelay);
}
int Restart(const engine::Object* target, bool includeDelay) {
  return RestartWhere(ByTarget(target), includeDelay);
}

int Rewind(int id, bool includeDelay) {
  return RewindWhere(ById(id), includeDelay);
}
int Rewind(std::string_view id, bool includeDelay) {
  return RewindWhere(ById(id), includeDelay);
}
int Rewind(const engine::Object* target, bool includeDelay) {
  return RewindWhere(ByTarget(target), includeDelay);
}

bool IsTweening(int id, bool onlyPlaying) {
  return TweeningWhere(ById(id), onlyPlaying);
}
bool IsTweening(std::string_view id, bool onlyPlaying) {
  return TweeningWhere(ById(id), onlyPlaying);
}
bool IsTweening(const engine::Object* target, bool onlyPlaying) {
  return TweeningWhere(ByTarget(target), onlyPlaying);
}

int TotalActiveTweens() {
  // Counts paused, waiting and finished but unkilled tweens too; a sequence counts as one.
  return Manager::Get().ForEach(Any(), [](TweenCore&) {});
}
int TotalPlayingTweens() {
  // A tween still waiting out its delay counts as playing.
  return Manager::Get().ForEach([](const TweenCore& t) { return t.playing && !t.complete; },
                                [](TweenCore&) {});
}

float TimeScale() {
  return Manager::Get().timeScale();
}
void SetTimeScale(float scale) {
  Manager::Get().set_timeScale(scale);
}

}  // namespace tween
