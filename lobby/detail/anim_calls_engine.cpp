// Internal calls of the engine animation components and the skeleton components, their animation
// state and track entries.
#include "lobby/detail/anim_calls.h"

#include <array>
#include <string>

#include "lobby/detail/anim_calls_support.h"
#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/interp/text.h"
#include "platform/skeleton/skeleton_player.h"

namespace NV::GameLobby::anim_calls {

using il::ScriptDelegate;
using il::ScriptDomain;
using il::detail::IsTrue;

// A null `name` selects the overload without arguments, while an empty string still counts as a
// name and is passed on. When Need finds no component it reports that to the script, and the false
// returned here only ends the call. AnimationStop and AnimationIsPlaying follow the same pattern.
MonoBoolean AnimationPlay(std::int32_t id, MonoString* name) {
  auto* a = Need<engine::Animation>(id, "animation");
  if (!a) return false;
  return name ? a->Play(interp::ToUtf8(name)) : a->Play();
}
void AnimationStop(std::int32_t id, MonoString* name) {
  if (auto* a = Need<engine::Animation>(id, "animation")) name ? a->Stop(interp::ToUtf8(name)) : a->Stop();
}
MonoBoolean AnimationIsPlaying(std::int32_t id, MonoString* name) {
  auto* a = Need<engine::Animation>(id, "animation");
  if (!a) return false;
  return name ? a->IsPlaying(interp::ToUtf8(name)) : a->isPlaying();
}

void AnimatorPlay(std::int32_t id, MonoString* state, std::int32_t layer, float normalizedTime) {
  if (auto* a = Need<engine::Animator>(id, "animator")) a->Play(interp::ToUtf8(state), layer, normalizedTime);
}
// The 0.0f is a filler for a missing animator, returned alongside the exception that Need raises.
// A live animator whose speed is 0 returns the same number with no exception.
float AnimatorGetSpeed(std::int32_t id) {
  auto* a = Need<engine::Animator>(id, "animator");
  return a ? a->speed() : 0.0f;
}
void AnimatorSetSpeed(std::int32_t id, float speed) {
  if (auto* a = Need<engine::Animator>(id, "animator")) a->set_speed(speed);
}
void AnimatorSetTrigger(std::int32_t id, MonoString* name) {
  if (auto* a = Need<engine::Animator>(id, "animator")) a->SetTrigger(interp::ToUtf8(name));
}
// MonoBoolean is a byte-sized integer in Mono, so IsTrue turns it into a real bool before the
// parameter is set.
void AnimatorSetBool(std::int32_t id, MonoString* name, MonoBoolean value) {
  if (auto* a = Need<engine::Animator>(id, "animator")) a->SetBool(interp::ToUtf8(name), IsTrue(value));
}
void AnimatorSetInteger(std::int32_t id, MonoString* name, std::int32_t value) {
  if (auto* a = Need<engine::Animator>(id, "animator")) a->SetInteger(interp::ToUtf8(name), value);
}
void AnimatorSetFloat(std::int32_t id, MonoString* name, float value) {
  if (auto* a = Need<engine::Animator>(id, "animator")) a->SetFloat(interp::ToUtf8(name), value);
}

// Commands are 0 play, 1 stop, 2 pause, 3 resume and 4 evaluate. The director is looked up before
// the number is examined, so with a missing director the script gets the lookup error even if the
// command is unknown too.
void DirectorCommand(std::int32_t id, std::int32_t command) {
  auto* p = Need<engine::PlayableDirector>(id, "playable director");
  if (!p) return;
  switch (command) {
    case 0:
      p->Play();
      break;
    case 1:
      p->Stop();
      break;
    case 2:
      p->Pause();
      break;
    case 3:
      p->Resume();
      break;
    case 4:
      p->Evaluate();
      break;
    default:
      il::detail::RaiseArgument("unknown director command");
  }
}
double DirectorGetTime(std::int32_t id) {
  auto* p = Need<engine::PlayableDirector>(id, "playable director");
  return p ? p->time() : 0.0;
}
void DirectorSetTime(std::int32_t id, double seconds) {
  if (auto* p = Need<engine::PlayableDirector>(id, "playable director")) p->set_time(seconds);
}
double DirectorGetDuration(std::int32_t id) {
  auto* p = Need<engine::PlayableDirector>(id, "playable director");
  return p ? p->duration() : 0.0;
}
// The state enum crosses to the script as its plain integer, so the numbers on the script side
// have to match the engine's enumerators. 0 is also the filler value when the director is missing.
std::int32_t DirectorGetState(std::int32_t id) {
  auto* p = Need<engine::PlayableDirector>(id, "playable director");
  return p ? static_cast<std::int32_t>(p->state()) : 0;
}

// The lookup has two steps so that two failures stay apart: Need reports an object that is
// missing, and the dynamic_cast finds a live object that is no skeleton player.
static skeleton::SkeletonPlayer* Player(std::int32_t id) {
  engine::Object* o = Need<engine::Object>(id, "skeleton component");
  auto* player = dynamic_cast<skeleton::SkeletonPlayer*>(o);
  // Testing `o` as well keeps a missing object from raising a second, misleading wrong-type error
  // on top of the one Need has already raised.
  if (o && !player) il::detail::RaiseWrongType("skeleton component");
  return player;
}
// Null has two meanings here. Either the component could not be resolved, and Player has raised an
// error, or the component is fine but has no animation state, and nothing has been raised. The
// State calls below return 0 or do nothing in both cases.
static skeleton::AnimationState* StateOf(std::int32_t owner) {
  skeleton::SkeletonPlayer* p = Player(owner);
  return p ? p->animationState() : nullptr;
}

// This lets a script ask for the state without an error when a live component simply has none. A
// missing or wrong component still raises, because the lookup goes through Player.
MonoBoolean SkeletonHasState(std::int32_t id) {
  return StateOf(id) != nullptr;
}
// This is the component's own time scale. StateGetTimeScale reads a separate value from the
// animation state, so setting one through these calls does not write the other.
float SkeletonGetTimeScale(std::int32_t id) {
  skeleton::SkeletonPlayer* p = Player(id);
  return p ? p->timeScale : 0.0f;
}
void SkeletonSetTimeScale(std::int32_t id, float scale) {
  if (skeleton::SkeletonPlayer* p = Player(id)) p->timeScale = scale;
}

// The script receives a number for the new entry, or 0 when there is no state or no entry.
// HoldEntry stores a weak reference, so holding the number does not keep the entry alive.
std::int32_t StateSetAnimation(std::int32_t owner, std::int32_t track, MonoString* name, MonoBoolean loop) {
  skeleton::AnimationState* s = StateOf(owner);
  return s ? HoldEntry(s->SetAnimation(track, interp::ToUtf8(name), IsTrue(loop))) : 0;
}
std::int32_t StateAddAnimation(std::int32_t owner, std::int32_t track, MonoString* name, MonoBoolean loop,
                               float delay) {
  skeleton::AnimationState* s = StateOf(owner);
  return s ? HoldEntry(s->AddAnimation(track, interp::ToUtf8(name), IsTrue(loop), delay)) : 0;
}
// Each successful call adds a new row to the handle table. Asking twice for the same running entry
// can give 7 and then 8, so handles must not be compared to find out whether two entries are the
// same.
std::int32_t StateGetCurrent(std::int32_t owner, std::int32_t track) {
  skeleton::AnimationState* s = StateOf(owner);
  return s ? HoldEntry(s->GetCurrent(track)) : 0;
}
// Track -1: every track.
void StateClearTrack(std::int32_t owner, std::int32_t track) {
  skeleton::AnimationState* s = StateOf(owner);
  if (!s) return;
  // Any negative number takes this branch, so -2 clears every track just as -1 does, while 0
  // clears only track 0.
  if (track < 0)
    s->ClearTracks();
  else
    s->ClearTrack(track);
}
float StateGetTimeScale(std::int32_t owner) {
  skeleton::AnimationState* s = StateOf(owner);
  return s ? s->timeScale() : 0.0f;
}
void StateSetTimeScale(std::int32_t owner, float scale) {
  if (skeleton::AnimationState* s = StateOf(owner)) s->set_timeScale(scale);
}

// An entry the script still holds after the state let it go reads its last values.
static std::shared_ptr<skeleton::TrackEntry> NeedEntry(std::int32_t handle) {
  // The lookup gives null for 0, an unknown handle, a handle of another script domain, or an entry
  // whose last owner has released it. On success the shared pointer keeps the entry alive until
  // the calling function returns.
  auto entry = EntryOf(handle);
  if (!entry) il::detail::RaiseNullReference("the track entry is unknown here");
  return entry;
}

MonoString* EntryGetName(std::int32_t handle) {
  auto e = NeedEntry(handle);
  return e ? interp::NewString(e->animation().name) : nullptr;
}

// Which value: 0 time scale, 1 track time, 2 animation start, 3 animation end, 4 delay, 5 mix
// duration, 6 animation time (read only), 7 track index (read only), 8 loop, 9 complete (read only).
float EntryGetFloat(std::int32_t handle, std::int32_t which) {
  // One float channel carries all the values: track 3 comes back as 3.0f, and the two flags come
  // back as 1.0f or 0.0f.
  auto e = NeedEntry(handle);
  if (!e) return 0.0f;
  switch (which) {
    case 0:
      return e->timeScale();
    case 1:
      return e->trackTime();
    case 2:
      return e->animationStart();
    case 3:
      return e->animationEnd();
    case 4:
      return e->delay();
    case 5:
      return e->mixDuration();
    case 6:
      return e->animationTime();
    case 7:
      return static_cast<float>(e->trackIndex());
    case 8:
      return e->loop() ? 1.0f : 0.0f;
    case 9:
      return e->isComplete() ? 1.0f : 0.0f;
    default:
      il::detail::RaiseArgument("unknown track entry value");
      return 0.0f;
  }
}
// The numbering is that of EntryGetFloat, but only 0 to 5 and 8 are accepted. The read-only
// numbers 6, 7 and 9 reach the default branch and raise an argument error.
void EntrySetFloat(std::int32_t handle, std::int32_t which, float value) {
  auto e = NeedEntry(handle);
  if (!e) return;
  switch (which) {
    case 0:
      e->set_timeScale(value);
      break;
    case 1:
      e->set_trackTime(value);
      break;
    case 2:
      e->set_animationStart(value);
      break;
    case 3:
      e->set_animationEnd(value);
      break;
    case 4:
      e->set_delay(value);
      break;
    case 5:
      e->set_mixDuration(value);
      break;
    case 8:
      // Any value other than zero turns looping on, so 0.5 and -1 count as true.
      e->set_loop(value != 0.0f);
      break;
    default:
      il::detail::RaiseArgument("that track entry value cannot be set");
  }
}

// The kinds in scriptapi's order: Start, Interrupt, End, Dispose, Complete, Event.
void EntryListen(std::int32_t handle, std::int32_t kind, MonoObject* dispatcher) {
  // Both lookups happen before anything is registered. A bad handle raises through NeedEntry,
  // whereas a null dispatcher registers nothing.
  auto e = NeedEntry(handle);
  auto held = Hold(dispatcher);
  if (!e || !held) return;
  // One lambda serves all six kinds. It captures `kind` so that a single dispatcher can tell the
  // notices apart, and it shares ownership of the delegate, which therefore lives as long as a
  // registered handler does.
  auto call = [held, kind](const skeleton::Event* ev) {
    if (!*held) return;  // the town has left
    MonoString* name = ev ? interp::NewString(ev->name) : nullptr;
    MonoString* text = ev ? interp::NewString(ev->stringValue) : nullptr;
    // The dispatcher takes five arguments in this order: kind, event name, integer, float, string.
    // Notices without an event fill the last four with blanks, so Complete arrives as 4, null, 0,
    // 0, null.
    const std::array<interp::Arg, 5> args{
        interp::Arg::Int32(kind), interp::Arg::Object(reinterpret_cast<MonoObject*>(name)),
        interp::Arg::Int32(ev ? ev->intValue : 0), interp::Arg::Float(ev ? ev->floatValue : 0.0f),
        interp::Arg::Object(reinterpret_cast<MonoObject*>(text))};
    // A failing script handler is logged here and its result goes no further, so the code that
    // raised the notice does not see it.
    LogFailure("track entry handler", held->Invoke(args));
  };
  // The first five kinds pass only the entry, which the script does not need back, so this adapter
  // drops it and signals the absence of event data with a null pointer.
  auto plain = [call](skeleton::TrackEntry&) { call(nullptr); };
  // Handlers are added and none is removed here, so listening twice for one kind registers two
  // handlers.
  switch (kind) {
    case 0:
      e->Start.Add(plain);
      break;
    case 1:
      e->Interrupt.Add(plain);
      break;
    case 2:
      e->End.Add(plain);
      break;
    case 3:
      e->Dispose.Add(plain);
      break;
    case 4:
      e->Complete.Add(plain);
      break;
    case 5:
      e->Event.Add([call](skeleton::TrackEntry&, const skeleton::Event& ev) { call(&ev); });
      break;
    default:
      il::detail::RaiseArgument("unknown track entry notice");
  }
}

}  // namespace NV::GameLobby::anim_calls
