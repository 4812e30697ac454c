#pragma once
// Tweens of engine objects: transforms, UI elements and sound sources.
//
// Each maker tweens from the value the object has when the tween starts, and makes the object the
// tween's target, so that Kill/Complete by target (control.h) find it and the tween dies with the
// object. A null or destroyed object gives an empty handle and a warning.
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/tween/shake.h"
#include "platform/tween/tweener.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;
}  // namespace engine

namespace tween {

// World position, local position, local scale.
Tweener MoveTo(engine::Transform* t, engine::Vector3 end, float duration, bool snapping = false);
Tweener LocalMoveTo(engine::Transform* t, engine::Vector3 end, float duration, bool snapping = false);
Tweener ScaleTo(engine::Transform* t, engine::Vector3 end, float duration);
Tweener ScaleTo(engine::Transform* t, float end, float duration);
// World or local rotation to the given Euler angles (degrees), along the shortest arc.
Tweener RotateTo(engine::Transform* t, engine::Vector3 endEuler, float duration);
Tweener LocalRotateTo(engine::Transform* t, engine::Vector3 endEuler, float duration);
// Shakes the local position (see shake.h).
Tweener ShakePosition(engine::Transform* t, float duration, engine::Vector3 strength,
                      const ShakeSettings& settings = {});

// The anchored position, or one axis of it (the other stays as it is as the tween runs).
Tweener AnchorPosTo(engine::RectTransform* t, engine::Vector2 end, float duration, bool snapping = false);
Tweener AnchorPosXTo(engine::RectTransform* t, float end, float duration, bool snapping = false);
Tweener AnchorPosYTo(engine::RectTransform* t, float end, float duration, bool snapping = false);

// A canvas group's alpha; a graphic's colour, or only its alpha.
Tweener FadeTo(engine::CanvasGroup* group, float alpha, float duration);
Tweener ColorTo(engine::Graphic* graphic, engine::Color end, float duration);
Tweener FadeTo(engine::Graphic* graphic, float alpha, float duration);

// A sound source's volume.
Tweener FadeTo(engine::AudioSource* source, float volume, float duration);

}  // namespace tween
