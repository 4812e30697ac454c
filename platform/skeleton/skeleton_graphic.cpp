/*
 * Drives the shared player from the engine's callbacks: Awake initialises it, Update advances it
 * by the frame time, LateUpdate rebuilds its mesh.
 */
#include "platform/skeleton/skeleton_graphic.h"

#include "platform/engine/time.h"

namespace skeleton {

void SkeletonGraphic::Awake() {
  Initialize(false);
}

void SkeletonGraphic::Update() {
  Advance(engine::Time::deltaTime());
}

void SkeletonGraphic::LateUpdate() {
  LateAdvance();
}

void SkeletonGraphic::Fields(engine::FieldList<SkeletonGraphic>& f) {
  f.Inherit<engine::Graphic>();
  PlayerFields(f);
}

}  // namespace skeleton
