// Internal calls of the tween shortcuts that work on one axis, on an image's fill, on an anchored
// position, and DOKill.
#include <string>

#include "lobby/detail/anim_calls.h"
#include "lobby/detail/anim_calls_support.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"

namespace NV::GameLobby::anim_calls {
namespace {

// A tween of one number of `obj`, from its value when the tween starts; `get` and `set` run only while
// the object lives, and the object is the tween's target (it dies with it, DOKill finds it). A missing
// object gives an empty tween and a warning, as the engine's own makers do.
template <typename T, typename Get, typename Set>
tween::Tweener NumberTween(T* obj, const char* maker, float end, float duration, Get get, Set set) {
  if (!engine::IsAlive(obj)) {
    engine::Debug::LogWarning(std::string("[tween] ") + maker + ": no object to tween");
    return tween::Tweener();
  }
  engine::Ref<T> ref(obj);
  return tween::To<float>(
             [ref, get]() -> float {
               T* o = ref.get();
               return o ? get(*o) : 0.0f;
             },
             [ref, set](float v) {
               if (T* o = ref.get()) set(*o, v);
             },
             end, duration)
      .SetTarget(obj);
}

float& Axis(engine::Vector3& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

// Which: 0 world position, 1 local position, 2 local scale; axis 0 x, 1 y, 2 z. The other axes stay
// as they are while the tween runs, so two tweens on different axes of one object run together.
std::int32_t ShortcutAxis(std::int32_t id, std::int32_t kind, std::int32_t axis, float end, float duration) {
  if (kind < 0 || kind > 2 || axis < 0 || axis > 2) {
    il::detail::RaiseArgument("unknown transform axis tween");
    return 0;
  }
  auto* t = Find<engine::Transform>(id);
  auto get = [kind, axis](engine::Transform& x) {
    engine::Vector3 v = kind == 0 ? x.position() : kind == 1 ? x.localPosition() : x.localScale();
    return Axis(v, axis);
  };
  auto set = [kind, axis](engine::Transform& x, float value) {
    engine::Vector3 v = kind == 0 ? x.position() : kind == 1 ? x.localPosition() : x.localScale();
    Axis(v, axis) = value;
    if (kind == 0)
      x.set_position(v);
    else if (kind == 1)
      x.set_localPosition(v);
    else
      x.set_localScale(v);
  };
  static constexpr const char* kMakers[] = {"DOMove axis", "DOLocalMove axis", "DOScale axis"};
  return HoldTween(NumberTween(t, kMakers[kind], end, duration, get, set));
}

// Axis -1 both, 0 x, 1 y.
std::int32_t ShortcutAnchorPos(std::int32_t id, std::int32_t axis, const engine::Vector2* end,
                               float duration) {
  auto* t = Find<engine::RectTransform>(id);
  switch (axis) {
    case -1:
      return HoldTween(tween::AnchorPosTo(t, *end, duration));
    case 0:
      return HoldTween(tween::AnchorPosXTo(t, end->x, duration));
    case 1:
      return HoldTween(tween::AnchorPosYTo(t, end->y, duration));
    default:
      il::detail::RaiseArgument("unknown anchored position tween");
      return 0;
  }
}

std::int32_t ShortcutFillAmount(std::int32_t id, float end, float duration) {
  return HoldTween(NumberTween(
      Find<engine::Image>(id), "DOFillAmount", end, duration, [](engine::Image& i) { return i.fillAmount(); },
      [](engine::Image& i, float v) { i.set_fillAmount(v); }));
}

// The tweens whose target is this object; how many were killed. A missing object kills none.
std::int32_t ShortcutKill(std::int32_t id, MonoBoolean complete) {
  engine::Object* target = Find<engine::Object>(id);
  if (!target) return 0;
  return tween::Kill(target, il::detail::IsTrue(complete));
}

}  // namespace NV::GameLobby::anim_calls
