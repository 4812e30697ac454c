/*
 * Hands the engine's callbacks to the player base: Awake initialises it, Update advances it by the
 * frame's delta time, LateUpdate calls LateAdvance.
 */
#include "platform/skeleton/skeleton_animation.h"

#include "platform/engine/time.h"

namespace skeleton {

void SkeletonAnimation::Awake() {
  Initialize(false);
}

void SkeletonAnimation::Update() {
  Advance(engine::Time::deltaTime());
}

void SkeletonAnimation::LateUpdate() {
  LateAdvance();
}

void SkeletonAnimation::Fields(engine::FieldList<SkeletonAnimation>& f) {
  PlayerFields(f);
  f("color", &SkeletonAnimation::color, &SkeletonAnimation::set_color);
}

}  // namespace skeleton
