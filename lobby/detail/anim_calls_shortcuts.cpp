// Internal calls of the tween shortcuts that work on one axis, on an image's fill, on an anchored
// position, and DOKill.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "lobby/detail/anim_calls.h"
#include "lobby/detail/anim_calls_support.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/shake.h"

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

// Kind 0 local position, 1 local scale, 2 local Euler angles (degrees).
engine::Vector3 Read(const engine::Transform& t, int kind) {
  return kind == 0 ? t.localPosition() : kind == 1 ? t.localScale() : t.localEulerAngles();
}
void Write(engine::Transform& t, int kind, engine::Vector3 v) {
  if (kind == 0)
    t.set_localPosition(v);
  else if (kind == 1)
    t.set_localScale(v);
  else
    t.set_localEulerAngles(v);
}

constexpr const char* kShakeMakers[] = {"DOShakePosition", "DOShakeScale", "DOShakeRotation"};
constexpr const char* kPunchMakers[] = {"DOPunchPosition", "DOPunchScale", "DOPunchRotation"};

bool Known(std::int32_t kind) {
  if (kind >= 0 && kind <= 2) return true;
  il::detail::RaiseArgument("unknown shake or punch");
  return false;
}

engine::Transform* Present(std::int32_t id, const char* maker) {
  auto* t = Find<engine::Transform>(id);
  if (!engine::IsAlive(t)) {
    engine::Debug::LogWarning(std::string("[tween] ") + maker + ": no object to tween");
    return nullptr;
  }
  return t;
}

}  // namespace

// Kind as Read above. Swings around the value the shake starts from and ends there (shake.h).
std::int32_t ShortcutShake(std::int32_t id, std::int32_t kind, float duration,
                           const engine::Vector3* strength, std::int32_t vibrato, float randomness,
                           MonoBoolean fadeOut) {
  if (!Known(kind)) return 0;
  engine::Transform* t = Present(id, kShakeMakers[kind]);
  if (!t) return HoldTween(tween::Tweener());
  engine::Ref<engine::Transform> ref(t);
  tween::ShakeSettings settings;
  settings.vibrato = vibrato;
  settings.randomness = randomness;
  settings.fadeOut = il::detail::IsTrue(fadeOut);
  return HoldTween(tween::Shake([ref, kind] { return ref ? Read(*ref, kind) : engine::Vector3::zero(); },
                                [ref, kind](engine::Vector3 v) {
                                  if (ref) Write(*ref, kind, v);
                                },
                                duration, *strength, settings)
                       .SetTarget(t));
}

// A punch: from the start value toward start + `punch`, back past the start by `elasticity` (0..1) of
// each swing, `vibrato` half swings in all, shrinking linearly to nothing; it ends on the start value.
// The start value is the one the object has when the punch first moves (after any delay).
std::int32_t ShortcutPunch(std::int32_t id, std::int32_t kind, const engine::Vector3* punch, float duration,
                           std::int32_t vibrato, float elasticity) {
  if (!Known(kind)) return 0;
  engine::Transform* t = Present(id, kPunchMakers[kind]);
  if (!t) return HoldTween(tween::Tweener());
  engine::Ref<engine::Transform> ref(t);
  const engine::Vector3 amount = *punch;
  const float swings = static_cast<float>(std::max(1, vibrato));
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  auto start = std::make_shared<std::optional<engine::Vector3>>();
  auto set = [ref, kind, amount, swings, back, start](float progress) {
    if (!ref) return;
    if (!*start) *start = Read(*ref, kind);
    float wave = std::sin(std::numbers::pi_v<float> * swings * progress);
    if (wave < 0.0f) wave *= back;
    // The last step lands exactly on the start, whatever the rounding of the wave.
    const float weight = progress >= 1.0f ? 0.0f : (1.0f - progress) * wave;
    Write(*ref, kind, **start + amount * weight);
  };
  return HoldTween(tween::Float(0.0f, 1.0f, duration, set).SetEase(tween::Ease::Linear).SetTarget(t));
}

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
