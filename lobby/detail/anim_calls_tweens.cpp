// Internal calls of tweens and sequences.
#include "lobby/detail/anim_calls.h"

#include <array>
#include <string>

#include "lobby/detail/anim_calls_support.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"

namespace NV::GameLobby::anim_calls {

using il::ScriptDelegate;
using il::ScriptDomain;
using il::detail::IsTrue;

// Which query: 0 active, 1 playing, 2 complete.
MonoBoolean TweenQuery(std::int32_t handle, std::int32_t which) {
  const tween::Tween* t = TweenOf(handle);
  if (!t) return false;
  // Only 0 and 1 are tested for, so every other number is answered with IsComplete and no error is
  // raised. An unknown handle answers false to all queries.
  return which == 0 ? t->IsActive() : which == 1 ? t->IsPlaying() : t->IsComplete();
}
float TweenElapsed(std::int32_t handle) {
  const tween::Tween* t = TweenOf(handle);
  return t ? t->Elapsed() : 0.0f;
}
// Which command: 0 kill, 1 kill completing, 2 complete, 3 pause, 4 play, 5 restart.
void TweenCommand(std::int32_t handle, std::int32_t command) {
  // The pointer leads into a row of the handle table. Killing a tween can run a script callback
  // that creates another one, and that addition may prune the killed tween's row while the command
  // is still running.
  const tween::Tween* held = TweenOf(handle);
  if (!held) return;
  // A copy: the command's callbacks may reach the table again.
  tween::Tween t = *held;
  switch (command) {
    case 0:
      t.Kill(false);
      break;
    case 1:
      t.Kill(true);
      break;
    case 2:
      t.Complete();
      break;
    case 3:
      t.Pause();
      break;
    case 4:
      t.Play();
      break;
    case 5:
      t.Restart();
      break;
    default:
      il::detail::RaiseArgument("unknown tween command");
  }
}
// Which setting: 0 delay (number), 1 loops (number, loop type), 2 ease, 3 id, 4 real time.
void TweenSet(std::int32_t handle, std::int32_t which, float number, std::int32_t value) {
  // The row is fetched as a variant, not through TweenOf, because the setters are called on the
  // concrete Tweener or Sequence. The generic lambda below is compiled once for each of them.
  AnyTween* t = Tweens().Get(handle);
  if (!t) return;
  std::visit(
      [&](auto& x) {
        switch (which) {
          case 0:
            x.SetDelay(number);
            break;
          case 1:
            // The loop count arrives as a float and is cut towards zero, so 3.9 becomes 3 and -1
            // stays -1. The loop type is clamped to 0 to 2, which turns 7 into 2.
            x.SetLoops(static_cast<int>(number), static_cast<tween::LoopType>(std::clamp(value, 0, 2)));
            break;
          case 2:
            // Clamping keeps the cast within the range of the enum: a negative number becomes ease
            // 0 and one that is too large becomes InOutBounce.
            x.SetEase(
                static_cast<tween::Ease>(std::clamp(value, 0, static_cast<int>(tween::Ease::InOutBounce))));
            break;
          case 3:
            x.SetId(value);
            break;
          case 4:
            x.SetUpdate(value != 0);
            break;
          default:
            il::detail::RaiseArgument("unknown tween setting");
        }
      },
      *t);
}
// Which callback: 0 start, 1 update, 2 step complete, 3 complete, 4 kill.
void TweenCallback(std::int32_t handle, std::int32_t kind, MonoObject* action) {
  AnyTween* t = Tweens().Get(handle);
  if (!t) return;
  // A null `action` gives an empty function, which is still handed to the chosen setter. Otherwise
  // the function shares ownership of the script delegate and logs its failures under the given
  // name.
  std::function<void()> fn = Action(action, "tween callback");
  std::visit(
      [&](auto& x) {
        switch (kind) {
          case 0:
            x.OnStart(std::move(fn));
            break;
          case 1:
            x.OnUpdate(std::move(fn));
            break;
          case 2:
            x.OnStepComplete(std::move(fn));
            break;
          case 3:
            x.OnComplete(std::move(fn));
            break;
          case 4:
            x.OnKill(std::move(fn));
            break;
          default:
            il::detail::RaiseArgument("unknown tween callback");
        }
      },
      *t);
}

// A handle that belongs to a plain tweener gives null just as an unknown one does, so the sequence
// calls quietly ignore it.
static tween::Sequence* SequenceOf(std::int32_t handle) {
  AnyTween* t = Tweens().Get(handle);
  return t ? std::get_if<tween::Sequence>(t) : nullptr;
}
// How: 0 append, 1 prepend, 2 join, 3 insert at `at`, 4 append interval `at`, 5 prepend interval `at`.
void SequencePlace(std::int32_t handle, std::int32_t how, float at, std::int32_t placed) {
  tween::Sequence* s = SequenceOf(handle);
  if (!s) return;
  // The two interval forms are handled before `placed` is looked up, because they place no tween.
  // Behind that lookup, a `placed` of 0 would end the call before the interval was added.
  if (how == 4) {
    s->AppendInterval(at);
    return;
  }
  if (how == 5) {
    s->PrependInterval(at);
    return;
  }
  // TweenOf accepts both kinds of row, so a sequence can be placed inside another sequence. Of the
  // placements below, only insert uses `at`.
  const tween::Tween* t = TweenOf(placed);
  if (!t) return;  // a tween that had nothing to animate places nothing
  switch (how) {
    case 0:
      s->Append(*t);
      break;
    case 1:
      s->Prepend(*t);
      break;
    case 2:
      s->Join(*t);
      break;
    case 3:
      s->Insert(at, *t);
      break;
    default:
      il::detail::RaiseArgument("unknown sequence placement");
  }
}
// `at` below 0: appended.
void SequencePlaceCallback(std::int32_t handle, float at, MonoObject* callback) {
  tween::Sequence* s = SequenceOf(handle);
  std::function<void()> fn = Action(callback, "sequence callback");
  // A null callback, an unknown handle or the handle of a plain tweener leaves the sequence
  // unchanged and raises nothing.
  if (!s || !fn) return;
  // Zero is a real position: 0 inserts the callback at the very start, while -1 puts it at the
  // end.
  if (at < 0)
    s->AppendCallback(std::move(fn));
  else
    s->InsertCallback(at, std::move(fn));
}

// A null delegate gives an empty function, which TweensFloat and TweensTo test for before they
// build a tween.
static std::function<void(float)> Setter(MonoObject* delegate) {
  auto held = Hold(delegate);
  if (!held) return nullptr;
  return [held](float v) {
    // The tween can outlive the script domain. The held delegate is then empty and the step is
    // skipped.
    if (!*held) return;
    const std::array<interp::Arg, 1> args{interp::Arg::Float(v)};
    LogFailure("tween setter", held->Invoke(args));
  };
}

std::int32_t TweensFloat(float from, float to, float duration, MonoObject* setter) {
  auto set = Setter(setter);
  if (!set) {
    il::detail::RaiseArgument("a tween needs a setter");
    return 0;
  }
  return HoldTween(tween::Float(from, to, duration, std::move(set)));
}
std::int32_t TweensTo(MonoObject* getter, MonoObject* setter, float end, float duration) {
  auto get = Hold(getter);
  auto set = Setter(setter);
  if (!get || !set) {
    il::detail::RaiseArgument("a tween needs a getter and a setter");
    return 0;
  }
  std::function<float()> read = [get]() -> float {
    // A getter that can no longer be called, fails or returns nothing reads as 0, so the tween
    // always gets a number.
    if (!*get) return 0.0f;
    interp::InvokeResult r = get->Invoke();
    LogFailure("tween getter", r);
    // The result is unboxed as a float without a type check, so the delegate has to return a
    // 32-bit float. The ok and null tests must come first, since there is nothing to unbox after a
    // failed call.
    return r.ok() && r.value ? *static_cast<float*>(mono_object_unbox(r.value)) : 0.0f;
  };
  return HoldTween(tween::To<float>(std::move(read), std::move(set), end, duration));
}
// Unlike TweensFloat, a null callback is no error here: nothing is scheduled and the script gets
// handle 0.
std::int32_t TweensDelayedCall(float delay, MonoObject* callback, MonoBoolean ignoreTimeScale) {
  auto fn = Action(callback, "delayed call");
  return fn ? HoldTween(tween::DelayedCall(delay, std::move(fn), IsTrue(ignoreTimeScale))) : 0;
}
std::int32_t TweensSequence() {
  return HoldTween(tween::NewSequence());
}
// This `id` is the number given through TweenSet's setting 3, not a handle, so it goes to
// tween::Kill without a lookup in the handle table.
std::int32_t TweensKill(std::int32_t id, MonoBoolean complete) {
  return tween::Kill(id, IsTrue(complete));
}

// Which: 0 world position, 1 local position, 2 local scale, 3 world rotation, 4 local rotation.
std::int32_t ShortcutVector(std::int32_t id, std::int32_t kind, const engine::Vector3* end, float duration) {
  // A missing transform is passed on as null. If the tween that comes back is empty, HoldTween
  // turns it into handle 0, which SequencePlace later skips.
  auto* t = Find<engine::Transform>(id);
  switch (kind) {
    case 0:
      return HoldTween(tween::MoveTo(t, *end, duration));
    case 1:
      return HoldTween(tween::LocalMoveTo(t, *end, duration));
    case 2:
      return HoldTween(tween::ScaleTo(t, *end, duration));
    case 3:
      return HoldTween(tween::RotateTo(t, *end, duration));
    case 4:
      return HoldTween(tween::LocalRotateTo(t, *end, duration));
    default:
      il::detail::RaiseArgument("unknown transform tween");
      return 0;
  }
}
std::int32_t ShortcutColor(std::int32_t id, const engine::Color* end, float duration) {
  return HoldTween(tween::ColorTo(Find<engine::Graphic>(id), *end, duration));
}
std::int32_t ShortcutFade(std::int32_t id, float end, float duration) {
  // The id names one object whose type is unknown here, so the casts are tried in turn: graphic,
  // canvas group, audio source. If none fits, the last FadeTo receives null and the handle depends
  // on whether it returns an empty tween.
  if (auto* g = Find<engine::Graphic>(id)) return HoldTween(tween::FadeTo(g, end, duration));
  if (auto* c = Find<engine::CanvasGroup>(id)) return HoldTween(tween::FadeTo(c, end, duration));
  return HoldTween(tween::FadeTo(Find<engine::AudioSource>(id), end, duration));
}

}  // namespace NV::GameLobby::anim_calls
