#pragma once
// The animation step of the frame and this run's animation players. Internal to platform/engine/anim.
//
// One hook in the Update phase (after every component's Update, before routines and LateUpdate) advances,
// in this order, every enabled animator, legacy animation and timeline player whose object is active, in
// the order they were first enabled. Players enlist when enabled; destroyed ones drop out. The state is
// made on first use and dropped with the rest of the run by an engine reset.
#include <set>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace engine {
class Animation;
class Animator;
class PlayableDirector;
}  // namespace engine

namespace engine::detail {

struct AnimState {
  AnimState();
  std::vector<Ref<Animator>> animators;
  std::vector<Ref<Animation>> animations;
  std::vector<Ref<PlayableDirector>> directors;
  std::set<std::string> warned;
};

AnimState& Anim();

// Adds `player` to `list` unless it is already there.
template <typename T>
void Enlist(std::vector<Ref<T>>& list, T* player) {
  for (const auto& r : list)
    if (r.get() == player) return;
  list.emplace_back(player);
}

// Writes `text` as a warning the first time `key` is seen in this run.
void WarnOnce(const std::string& key, const std::string& text);

// Advance steps of the players, called by the animation step.
struct AnimStep {
  static void Advance(Animator& a);
  static void Advance(Animation& a);
  static void Advance(PlayableDirector& d);
};

}  // namespace engine::detail
