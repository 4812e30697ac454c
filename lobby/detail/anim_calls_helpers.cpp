// Internal calls of the extension library's scene-object helpers.
#include "lobby/detail/anim_calls.h"

#include <array>
#include <string>

#include "extensions/AnimationExtension.h"
#include "extensions/Coroutine_Runner.h"
#include "extensions/GameObjectCoroutineExtension.h"
#include "extensions/GameObjectDOTweenExtension.h"
#include "extensions/GameObjectExtension.h"
#include "lobby/detail/anim_calls_support.h"
#include "platform/engine/anim/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace NV::GameLobby::anim_calls {

using il::ScriptDelegate;
using il::ScriptDomain;
using il::detail::IsTrue;

using X = NV::Third::Extension::GameObjectExtension;

// Families as scriptapi numbers them: 0 position, 1 local position, 2 rotation, 3 local rotation, 4 scale,
// 5 size (width, height), 6 anchored position.
void HelperGet(std::int32_t id, std::int32_t family, engine::Vector3* out) {
  // Find does not raise, so a missing object reaches the extension helpers as null and they
  // determine what is read. With an unknown family `*out` is left as the caller passed it.
  engine::GameObject* o = Find<engine::GameObject>(id);
  switch (family) {
    case 0:
      *out = X::get_position(o);
      break;
    case 1:
      *out = X::get_local_position(o);
      break;
    case 2:
      *out = X::get_rotation(o);
      break;
    case 3:
      *out = X::get_local_rotation(o);
      break;
    case 4:
      *out = X::get_scale(o);
      break;
    // Width and height travel in x and y with z fixed at 0, so a 200 by 80 rectangle reads as
    // (200, 80, 0).
    case 5:
      *out = {X::get_width(o), X::get_height(o), 0.0f};
      break;
    case 6:
      *out = X::get_anchored_position3d(o);
      break;
    default:
      il::detail::RaiseArgument("unknown value family");
  }
}
void HelperSet(std::int32_t id, std::int32_t family, const engine::Vector3* v) {
  engine::GameObject* o = Find<engine::GameObject>(id);
  switch (family) {
    case 0:
      X::set_position(o, *v);
      break;
    case 1:
      X::set_local_position(o, *v);
      break;
    case 2:
      X::set_rotation(o, *v);
      break;
    case 3:
      X::set_local_rotation(o, *v);
      break;
    case 4:
      X::set_scale(o, *v);
      break;
    case 5:
      // Size has two components only, so the z that the script passes is ignored.
      X::set_size(o, {v->x, v->y});
      break;
    case 6:
      X::set_anchored_position3d(o, *v);
      break;
    default:
      il::detail::RaiseArgument("unknown value family");
  }
}
void HelperSetAxis(std::int32_t id, std::int32_t family, std::int32_t axis, float value) {
  using Setter3 = void (*)(engine::GameObject*, float);
  // Rows follow families 0 to 4 and columns follow x, y, z, so kAxes[2][1] is set_rotation_y.
  // Reordering either one silently redirects script calls to another setter.
  static constexpr Setter3 kAxes[5][3] = {
      {X::set_position_x, X::set_position_y, X::set_position_z},
      {X::set_local_position_x, X::set_local_position_y, X::set_local_position_z},
      {X::set_rotation_x, X::set_rotation_y, X::set_rotation_z},
      {X::set_local_rotation_x, X::set_local_rotation_y, X::set_local_rotation_z},
      {X::set_scale_x, X::set_scale_y, X::set_scale_z},
  };
  engine::GameObject* o = Find<engine::GameObject>(id);
  // This check has to come before the table lookup, since both numbers are used as array indexes.
  // It admits families 5 and 6, which have no table row and are handled by the branches further
  // down.
  if (axis < 0 || axis > 2 || family < 0 || family > 6) {
    il::detail::RaiseArgument("unknown value family or axis");
    return;
  }
  if (family < 5) return kAxes[family][axis](o, value);
  // For size, axis 0 is the width and axis 1 the height. Axis 2 passes the range check but changes
  // nothing and raises nothing.
  if (family == 5) {
    if (axis == 0) X::set_width(o, value);
    if (axis == 1) X::set_height(o, value);
    return;
  }
  if (axis == 0) return X::set_anchored_position_x(o, value);
  if (axis == 1) return X::set_anchored_position_y(o, value);
  // The anchored z is written by reading the whole position, replacing one component and writing
  // it back. With (10, 20, 0) and a value of 5 the result is (10, 20, 5).
  engine::Vector3 p = X::get_anchored_position3d(o);
  p.z = value;
  X::set_anchored_position3d(o, p);
}
// Managed returns null for a transform that is null or no longer alive, so the script gets null
// and no exception.
MonoObject* HelperGetRectTransform(std::int32_t id) {
  return Managed(X::get_rect_transform(Find<engine::GameObject>(id)));
}

// The runner of object `id`, or the global runner for 0; a NullReferenceException for a missing object.
static NV::Third::Extension::Coroutine_Runner* RunnerFor(std::int32_t id) {
  using C = NV::Third::Extension::GameObjectCoroutineExtension;
  // Id 0 means the global runner here, not a missing object. Setup runs ahead of each read of that
  // runner, so callers need no set-up step of their own.
  if (id == 0) {
    C::Setup();
    return C::runner();
  }
  auto* go = Need<engine::GameObject>(id, "game object");
  return go ? C::RunnerOf(go) : nullptr;
}
MonoObject* CoroutineStart(std::int32_t id, MonoObject* routine) {
  ScriptDomain* d = il::detail::CallDomain();
  if (!d) return nullptr;
  // The null test comes first and the type test second, and both precede the runner lookup. A
  // wrong routine therefore raises a single argument error and starts nothing, even if the object
  // is missing as well.
  if (!routine || !mono_object_isinst(routine, d->api().enumerator)) {
    il::detail::RaiseArgument("start_coroutine needs an IEnumerator");
    return nullptr;
  }
  auto* runner = RunnerFor(id);
  return runner ? d->routines().Start(*runner, routine) : nullptr;
}
void CoroutineStop(std::int32_t id, MonoObject* coroutine) {
  ScriptDomain* d = il::detail::CallDomain();
  auto* runner = d ? RunnerFor(id) : nullptr;
  // The managed coroutine object is translated back to its native counterpart through the domain's
  // routine table. A null coroutine is ignored, though a missing game object has by then raised an
  // error in RunnerFor.
  if (runner && coroutine) runner->StopCoroutine(d->routines().Find(coroutine));
}
// With id 0 this stops everything on the global runner, including coroutines that other scripts
// started there.
void CoroutineStopAll(std::int32_t id) {
  if (auto* runner = RunnerFor(id)) runner->StopAllCoroutines();
}

// An empty sequence is returned as handle 0, and the tween calls treat that handle as nothing to
// do.
std::int32_t HelperCreateSequence(std::int32_t id) {
  return HoldTween(
      NV::Third::Extension::GameObjectDOTweenExtension::create_sequence(Find<engine::GameObject>(id)));
}
// The id must name the animation component itself, because Find casts to engine::Animation. The id
// of its game object would resolve to null.
void HelperSetPaused(std::int32_t id, MonoBoolean paused) {
  auto* a = Find<engine::Animation>(id);
  if (IsTrue(paused))
    NV::Third::Extension::AnimationExtension::pause_animation(a);
  else
    NV::Third::Extension::AnimationExtension::resume_animation(a);
}

// clang-format off

}  // namespace NV::GameLobby::anim_calls
