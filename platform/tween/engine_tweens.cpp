/*
 * Builds tweens that read and write one property of an engine object. The property makers give
 * PropertyTween a getter and a setter; it refuses a missing object, guards both functions with a
 * Ref and makes the object the tween's target. ShakePosition follows the same steps around Shake,
 * which takes a strength instead of an end value. Nothing is read from the property while the
 * tween is being made: the getter runs when the tween starts, so changes made before then count.
 */
#include "platform/tween/engine_tweens.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace tween {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// The object behind a maker, or null (with a warning) when there is none to tween.
template <typename T>
bool Present(T* obj, const char* maker) {
  // A destroyed object can still have a non-null pointer, so a plain null test would not do.
  if (engine::IsAlive(obj)) return true;
  engine::Debug::LogWarning(std::string("[tween] ") + maker + ": no object to tween");
  return false;
}

// A tween of one property of `obj`: `get` and `set` run only while it lives.
template <typename V, typename T, typename Get, typename Set>
Tweener PropertyTween(T* obj, const char* maker, V end, float duration, Get get, Set set) {
  // The empty handle goes back through the maker, so a chained SetSnapping is called on it too.
  if (!Present(obj, maker)) return Tweener();
  // The functions outlive this call and the object may be destroyed before they run, so they hold
  // a Ref and not the raw pointer.
  Ref<T> ref(obj);
  return To<V>(
             [ref, get]() -> V {
               T* o = ref.get();
               // A dead object reads as a default value, which never reaches it because the setter
               // then skips its write.
               return o ? get(*o) : V{};
             },
             [ref, set](V v) {
               if (T* o = ref.get()) set(*o, v);
             },
             end, duration)
      .SetTarget(obj);
}

}  // namespace

Tweener MoveTo(engine::Transform* t, Vector3 end, float duration, bool snapping) {
  return PropertyTween<Vector3>(
             t, "MoveTo", end, duration, [](engine::Transform& x) { return x.position(); },
             [](engine::Transform& x, Vector3 v) { x.set_position(v); })
      .SetSnapping(snapping);
}

Tweener LocalMoveTo(engine::Transform* t, Vector3 end, float duration, bool snapping) {
  return PropertyTween<Vector3>(
             t, "LocalMoveTo", end, duration, [](engine::Transform& x) { return x.localPosition(); },
             [](engine::Transform& x, Vector3 v) { x.set_localPosition(v); })
      .SetSnapping(snapping);
}

Tweener ScaleTo(engine::Transform* t, Vector3 end, float duration) {
  return PropertyTween<Vector3>(
      t, "ScaleTo", end, duration, [](engine::Transform& x) { return x.localScale(); },
      [](engine::Transform& x, Vector3 v) { x.set_localScale(v); });
}

// One factor for all three axes: 2 becomes (2, 2, 2).
Tweener ScaleTo(engine::Transform* t, float end, float duration) {
  return ScaleTo(t, Vector3{end, end, end}, duration);
}

Tweener RotateTo(engine::Transform* t, Vector3 endEuler, float duration) {
  // The angles become a rotation once, here, so whole turns are lost: 370 degrees about one axis
  // ends at the same rotation as 10.
  return PropertyTween<Quaternion>(
      t, "RotateTo", Quaternion::Euler(endEuler), duration, [](engine::Transform& x) { return x.rotation(); },
      [](engine::Transform& x, Quaternion q) { x.set_rotation(q); });
}

Tweener LocalRotateTo(engine::Transform* t, Vector3 endEuler, float duration) {
  return PropertyTween<Quaternion>(
      t, "LocalRotateTo", Quaternion::Euler(endEuler), duration,
      [](engine::Transform& x) { return x.localRotation(); },
      [](engine::Transform& x, Quaternion q) { x.set_localRotation(q); });
}

Tweener ShakePosition(engine::Transform* t, float duration, Vector3 strength, const ShakeSettings& settings) {
  // Tested here because this maker does not go through PropertyTween.
  if (!Present(t, "ShakePosition")) return Tweener();
  Ref<engine::Transform> ref(t);
  // Read once, when the shake starts, as the centre of the swings. Moving the object by other
  // means during the shake has no lasting effect, since each step writes centre plus offset.
  return Shake([ref] { return ref ? ref->localPosition() : Vector3::zero(); },
               [ref](Vector3 v) {
                 if (ref) ref->set_localPosition(v);
               },
               duration, strength, settings)
      .SetTarget(t);
}

// Writes both axes from its own start and end, so a tween of a single axis on the same object
// would be overwritten or overwrite it, depending on which runs later in the frame.
Tweener AnchorPosTo(engine::RectTransform* t, Vector2 end, float duration, bool snapping) {
  return PropertyTween<Vector2>(
             t, "AnchorPosTo", end, duration, [](engine::RectTransform& x) { return x.anchoredPosition(); },
             [](engine::RectTransform& x, Vector2 v) { x.set_anchoredPosition(v); })
      .SetSnapping(snapping);
}

Tweener AnchorPosXTo(engine::RectTransform* t, float end, float duration, bool snapping) {
  return PropertyTween<float>(
             t, "AnchorPosXTo", end, duration,
             [](engine::RectTransform& x) { return x.anchoredPosition().x; },
             [](engine::RectTransform& x, float v) {
               // y is read afresh at each write and not kept from the start, so AnchorPosXTo and
               // AnchorPosYTo can run on one object at the same time.
               x.set_anchoredPosition({v, x.anchoredPosition().y});
             })
      .SetSnapping(snapping);
}

Tweener AnchorPosYTo(engine::RectTransform* t, float end, float duration, bool snapping) {
  return PropertyTween<float>(
             t, "AnchorPosYTo", end, duration,
             [](engine::RectTransform& x) { return x.anchoredPosition().y; },
             [](engine::RectTransform& x, float v) {
               // Likewise, x is whatever it is at the moment of the write.
               x.set_anchoredPosition({x.anchoredPosition().x, v});
             })
      .SetSnapping(snapping);
}

// The FadeTo overloads are told apart by pointer type alone, so a bare nullptr does not compile.
// Nothing clamps the value here: from 0 to 1, the default OutBack passes about 1.1 to set_alpha on
// its way.
Tweener FadeTo(engine::CanvasGroup* group, float alpha, float duration) {
  return PropertyTween<float>(
      group, "FadeTo", alpha, duration, [](engine::CanvasGroup& g) { return g.alpha(); },
      [](engine::CanvasGroup& g, float v) { g.set_alpha(v); });
}

// Drives alpha along with the other channels, so it competes with a FadeTo on the same graphic.
Tweener ColorTo(engine::Graphic* graphic, Color end, float duration) {
  return PropertyTween<Color>(
      graphic, "ColorTo", end, duration, [](engine::Graphic& g) { return g.color(); },
      [](engine::Graphic& g, Color c) { g.set_color(c); });
}

Tweener FadeTo(engine::Graphic* graphic, float alpha, float duration) {
  return PropertyTween<float>(
      graphic, "FadeTo", alpha, duration, [](engine::Graphic& g) { return g.color().a; },
      [](engine::Graphic& g, float a) {
        // The colour is fetched again for each write, so that changes made to red, green and blue
        // during the fade survive.
        Color c = g.color();
        c.a = a;
        g.set_color(c);
      });
}

// Only the volume is written; a fade to 0 does not stop the source from here.
Tweener FadeTo(engine::AudioSource* source, float volume, float duration) {
  return PropertyTween<float>(
      source, "FadeTo", volume, duration, [](engine::AudioSource& s) { return s.volume(); },
      [](engine::AudioSource& s, float v) { s.set_volume(v); });
}

}  // namespace tween
