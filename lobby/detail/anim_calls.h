/*
 * Declares the native functions that managed code enters through Mono internal calls. Mono does
 * not compare a native signature with its managed declaration, so a change to a parameter's type,
 * width or order here must be made on the script side as well. Native objects are named by 32-bit
 * numbers, while strings, delegates and other managed objects arrive as raw Mono pointers. The
 * garbage collector does not know of pointers stored in native memory, so keeping such an object
 * after the call returns takes a GC handle.
 */
#pragma once
// The internal calls behind scriptapi/Anim, bound by the table in lobby/AnimationScriptCalls.cpp.
// Internal to lobby/.
#include <cstdint>

#include <mono/metadata/object.h>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace NV::GameLobby::anim_calls {

// Engine.Animation, Engine.Animator, Engine.PlayableDirector and Skeleton.* (anim_calls_engine.cpp)
MonoBoolean AnimationPlay(std::int32_t id, MonoString* name);
void AnimationStop(std::int32_t id, MonoString* name);
MonoBoolean AnimationIsPlaying(std::int32_t id, MonoString* name);
// The string may be a managed null, which arrives as a null pointer and must be tested before
// conversion.
void AnimatorPlay(std::int32_t id, MonoString* state, std::int32_t layer, float normalizedTime);
float AnimatorGetSpeed(std::int32_t id);
void AnimatorSetSpeed(std::int32_t id, float speed);
void AnimatorSetTrigger(std::int32_t id, MonoString* name);
void AnimatorSetBool(std::int32_t id, MonoString* name, MonoBoolean value);
void AnimatorSetInteger(std::int32_t id, MonoString* name, std::int32_t value);
void AnimatorSetFloat(std::int32_t id, MonoString* name, float value);
// One entry point serves several actions, chosen by number. The compiler cannot check these
// selectors, so the script side and the implementation must agree on every value; the `which`,
// `kind`, `how` and `family` parameters below work the same way.
void DirectorCommand(std::int32_t id, std::int32_t command);
// Director times are double, unlike the float times elsewhere here; a managed declaration with
// float would misread the value.
double DirectorGetTime(std::int32_t id);
void DirectorSetTime(std::int32_t id, double seconds);
double DirectorGetDuration(std::int32_t id);
std::int32_t DirectorGetState(std::int32_t id);
MonoBoolean SkeletonHasState(std::int32_t id);
float SkeletonGetTimeScale(std::int32_t id);
void SkeletonSetTimeScale(std::int32_t id, float scale);
// Returns a number, not an object, so script holds no native pointer to what was started.
std::int32_t StateSetAnimation(std::int32_t owner, std::int32_t track, MonoString* name, MonoBoolean loop);
std::int32_t StateAddAnimation(std::int32_t owner, std::int32_t track, MonoString* name, MonoBoolean loop,
                               float delay);
std::int32_t StateGetCurrent(std::int32_t owner, std::int32_t track);
void StateClearTrack(std::int32_t owner, std::int32_t track);
float StateGetTimeScale(std::int32_t owner);
void StateSetTimeScale(std::int32_t owner, float scale);
MonoString* EntryGetName(std::int32_t handle);
float EntryGetFloat(std::int32_t handle, std::int32_t which);
void EntrySetFloat(std::int32_t handle, std::int32_t which, float value);
// The dispatcher is a managed object; if it is to be called later, it must be kept reachable until
// then.
void EntryListen(std::int32_t handle, std::int32_t kind, MonoObject* dispatcher);

// Tweening.* (anim_calls_tweens.cpp)
MonoBoolean TweenQuery(std::int32_t handle, std::int32_t which);
float TweenElapsed(std::int32_t handle);
void TweenCommand(std::int32_t handle, std::int32_t command);
void TweenSet(std::int32_t handle, std::int32_t which, float number, std::int32_t value);
void TweenCallback(std::int32_t handle, std::int32_t kind, MonoObject* action);
void SequencePlace(std::int32_t handle, std::int32_t how, float at, std::int32_t placed);
void SequencePlaceCallback(std::int32_t handle, float at, MonoObject* callback);
std::int32_t TweensFloat(float from, float to, float duration, MonoObject* setter);
// Takes no start value, unlike `TweensFloat`; the getter is the one source for it.
std::int32_t TweensTo(MonoObject* getter, MonoObject* setter, float end, float duration);
std::int32_t TweensDelayedCall(float delay, MonoObject* callback, MonoBoolean ignoreTimeScale);
std::int32_t TweensSequence();
std::int32_t TweensKill(std::int32_t id, MonoBoolean complete);
// The vector is passed by address without conversion, so `engine::Vector3` must keep the same
// field layout as the managed struct. The address is good for the duration of the call; copy the
// value if the tween needs it later.
std::int32_t ShortcutVector(std::int32_t id, std::int32_t kind, const engine::Vector3* end, float duration);
std::int32_t ShortcutColor(std::int32_t id, const engine::Color* end, float duration);
std::int32_t ShortcutFade(std::int32_t id, float end, float duration);
// (anim_calls_shortcuts.cpp)
std::int32_t ShortcutAxis(std::int32_t id, std::int32_t kind, std::int32_t axis, float end, float duration);
std::int32_t ShortcutAnchorPos(std::int32_t id, std::int32_t axis, const engine::Vector2* end,
                               float duration);
std::int32_t ShortcutFillAmount(std::int32_t id, float end, float duration);
std::int32_t ShortcutKill(std::int32_t id, MonoBoolean complete);
// The strength is a vector by address, so it can differ per axis, and `fadeOut` is a one-byte Mono
// boolean, not an int.
std::int32_t ShortcutShake(std::int32_t id, std::int32_t kind, float duration,
                           const engine::Vector3* strength, std::int32_t vibrato, float randomness,
                           MonoBoolean fadeOut);
std::int32_t ShortcutPunch(std::int32_t id, std::int32_t kind, const engine::Vector3* punch, float duration,
                           std::int32_t vibrato, float elasticity);

// NV.Third.Extension.* (anim_calls_helpers.cpp)
void HelperGet(std::int32_t id, std::int32_t family, engine::Vector3* out);
void HelperSet(std::int32_t id, std::int32_t family, const engine::Vector3* v);
void HelperSetAxis(std::int32_t id, std::int32_t family, std::int32_t axis, float value);
MonoObject* HelperGetRectTransform(std::int32_t id);
MonoObject* CoroutineStart(std::int32_t id, MonoObject* routine);
// Takes a coroutine object, as `CoroutineStart` returns, not the routine that was passed in to
// start it.
void CoroutineStop(std::int32_t id, MonoObject* coroutine);
void CoroutineStopAll(std::int32_t id);
std::int32_t HelperCreateSequence(std::int32_t id);
void HelperSetPaused(std::int32_t id, MonoBoolean paused);

}  // namespace NV::GameLobby::anim_calls
