#include "platform/engine/anim/detail/anim_state.h"

#include <algorithm>

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine::detail {
namespace {

// Advances the live, enabled players of `list` (a snapshot: players may enlist or be destroyed on the
// way), then drops the destroyed ones.
template <typename T>
void RunAll(std::vector<Ref<T>>& list) {
  const auto snapshot = list;
  for (const auto& r : snapshot) {
    T* p = r.get();
    if (p && p->isActiveAndEnabled()) InvokeShielded(p, "animation step", [p] { AnimStep::Advance(*p); });
  }
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

void RunAnimationStep() {
  AnimState& s = Anim();
  RunAll(s.animators);
  RunAll(s.animations);
  RunAll(s.directors);
}

}  // namespace

AnimState::AnimState() {
  Engine::Get().AddHook(FramePhase::Update, [] { RunAnimationStep(); });
}

AnimState& Anim() {
  return LayerState<AnimState>();
}

void WarnOnce(const std::string& key, const std::string& text) {
  if (Anim().warned.insert(key).second) Debug::LogWarning(text);
}

}  // namespace engine::detail
