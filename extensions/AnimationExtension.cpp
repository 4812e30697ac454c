/*
 * Pauses and resumes by writing one speed to each state of the animation; no earlier speeds are
 * stored.
 */
#include "extensions/AnimationExtension.h"

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animation_state.h"

namespace NV::Third::Extension {
namespace {

void SetEverySpeed(engine::Animation& anim, float speed) {
  for (engine::AnimationState* state : anim.states()) state->set_speed(speed);
}

}  // namespace

void AnimationExtension::pause_animation(engine::Animation* anim) {
  if (engine::IsAlive(anim) && anim->isPlaying()) SetEverySpeed(*anim, 0.0f);
}

void AnimationExtension::resume_animation(engine::Animation* anim) {
  // Without a playing test, states set to 0 by a pause regain speed even if playback has ended
  // since.
  if (engine::IsAlive(anim)) SetEverySpeed(*anim, 1.0f);
}

}  // namespace NV::Third::Extension
