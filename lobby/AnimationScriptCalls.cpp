// The internal calls behind scriptapi/Anim: every row names its managed call beside the C++ function
// (lobby/detail/anim_calls_*.cpp).
#include "lobby/AnimationScriptCalls.h"

#include "lobby/detail/anim_calls.h"
#include "script/HostTypes.h"
#include "script/ScriptBindings.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby {
namespace {

namespace ac = anim_calls;
using NV::Plugin::IL::detail::Bind;

// The text on the left is the full managed name, "Namespace.Class::Method", and the compiler does
// not check it against the function beside it: a misspelled name or a wrong pairing of two
// functions can still build. The C++ prefixes are shorter than the managed class names and do not
// always follow them: `State` serves Skeleton.AnimationState, `Entry` serves Skeleton.TrackEntry,
// and `Helper` serves GameObjectExtension, GameObjectDOTweenExtension and AnimationExtension
// alike. To trace a script call, search for its managed text;
// "Engine.Animator::Internal_SetSpeed", for example, leads to `ac::AnimatorSetSpeed`.
const interp::InternalCall kCalls[] = {
    {"Engine.Animation::Internal_Play", Bind<&ac::AnimationPlay>()},
    {"Engine.Animation::Internal_Stop", Bind<&ac::AnimationStop>()},
    {"Engine.Animation::Internal_IsPlaying", Bind<&ac::AnimationIsPlaying>()},
    {"Engine.Animator::Internal_Play", Bind<&ac::AnimatorPlay>()},
    {"Engine.Animator::Internal_GetSpeed", Bind<&ac::AnimatorGetSpeed>()},
    {"Engine.Animator::Internal_SetSpeed", Bind<&ac::AnimatorSetSpeed>()},
    {"Engine.Animator::Internal_SetTrigger", Bind<&ac::AnimatorSetTrigger>()},
    {"Engine.Animator::Internal_SetBool", Bind<&ac::AnimatorSetBool>()},
    {"Engine.Animator::Internal_SetInteger", Bind<&ac::AnimatorSetInteger>()},
    {"Engine.Animator::Internal_SetFloat", Bind<&ac::AnimatorSetFloat>()},
    {"Engine.PlayableDirector::Internal_Command", Bind<&ac::DirectorCommand>()},
    {"Engine.PlayableDirector::Internal_GetTime", Bind<&ac::DirectorGetTime>()},
    {"Engine.PlayableDirector::Internal_SetTime", Bind<&ac::DirectorSetTime>()},
    {"Engine.PlayableDirector::Internal_GetDuration", Bind<&ac::DirectorGetDuration>()},
    {"Engine.PlayableDirector::Internal_GetState", Bind<&ac::DirectorGetState>()},

    {"Skeleton.SkeletonPlayer::Internal_HasState", Bind<&ac::SkeletonHasState>()},
    {"Skeleton.SkeletonPlayer::Internal_GetTimeScale", Bind<&ac::SkeletonGetTimeScale>()},
    {"Skeleton.SkeletonPlayer::Internal_SetTimeScale", Bind<&ac::SkeletonSetTimeScale>()},
    {"Skeleton.AnimationState::Internal_SetAnimation", Bind<&ac::StateSetAnimation>()},
    {"Skeleton.AnimationState::Internal_AddAnimation", Bind<&ac::StateAddAnimation>()},
    {"Skeleton.AnimationState::Internal_GetCurrent", Bind<&ac::StateGetCurrent>()},
    {"Skeleton.AnimationState::Internal_ClearTrack", Bind<&ac::StateClearTrack>()},
    {"Skeleton.AnimationState::Internal_GetTimeScale", Bind<&ac::StateGetTimeScale>()},
    {"Skeleton.AnimationState::Internal_SetTimeScale", Bind<&ac::StateSetTimeScale>()},
    {"Skeleton.TrackEntry::Internal_GetName", Bind<&ac::EntryGetName>()},
    {"Skeleton.TrackEntry::Internal_GetFloat", Bind<&ac::EntryGetFloat>()},
    {"Skeleton.TrackEntry::Internal_SetFloat", Bind<&ac::EntrySetFloat>()},
    {"Skeleton.TrackEntry::Internal_Listen", Bind<&ac::EntryListen>()},

    {"Tweening.Tween::Internal_Query", Bind<&ac::TweenQuery>()},
    {"Tweening.Tween::Internal_Elapsed", Bind<&ac::TweenElapsed>()},
    {"Tweening.Tween::Internal_Command", Bind<&ac::TweenCommand>()},
    {"Tweening.Tween::Internal_Set", Bind<&ac::TweenSet>()},
    {"Tweening.Tween::Internal_Callback", Bind<&ac::TweenCallback>()},
    {"Tweening.Sequence::Internal_Place", Bind<&ac::SequencePlace>()},
    {"Tweening.Sequence::Internal_PlaceCallback", Bind<&ac::SequencePlaceCallback>()},
    {"Tweening.Tweens::Internal_Float", Bind<&ac::TweensFloat>()},
    {"Tweening.Tweens::Internal_To", Bind<&ac::TweensTo>()},
    {"Tweening.Tweens::Internal_DelayedCall", Bind<&ac::TweensDelayedCall>()},
    {"Tweening.Tweens::Internal_Sequence", Bind<&ac::TweensSequence>()},
    {"Tweening.Tweens::Internal_Kill", Bind<&ac::TweensKill>()},
    {"Tweening.ShortcutExtensions::Internal_Vector", Bind<&ac::ShortcutVector>()},
    {"Tweening.ShortcutExtensions::Internal_Color", Bind<&ac::ShortcutColor>()},
    {"Tweening.ShortcutExtensions::Internal_Fade", Bind<&ac::ShortcutFade>()},
    {"Tweening.ShortcutExtensions::Internal_Axis", Bind<&ac::ShortcutAxis>()},
    {"Tweening.ShortcutExtensions::Internal_AnchorPos", Bind<&ac::ShortcutAnchorPos>()},
    {"Tweening.ShortcutExtensions::Internal_FillAmount", Bind<&ac::ShortcutFillAmount>()},
    {"Tweening.ShortcutExtensions::Internal_Kill", Bind<&ac::ShortcutKill>()},
    {"Tweening.ShortcutExtensions::Internal_Shake", Bind<&ac::ShortcutShake>()},
    {"Tweening.ShortcutExtensions::Internal_Punch", Bind<&ac::ShortcutPunch>()},

    {"NV.Third.Extension.GameObjectExtension::Internal_Get", Bind<&ac::HelperGet>()},
    {"NV.Third.Extension.GameObjectExtension::Internal_Set", Bind<&ac::HelperSet>()},
    {"NV.Third.Extension.GameObjectExtension::Internal_SetAxis", Bind<&ac::HelperSetAxis>()},
    {"NV.Third.Extension.GameObjectExtension::Internal_GetRectTransform",
     Bind<&ac::HelperGetRectTransform>()},
    {"NV.Third.Extension.GameObjectCoroutineExtension::Internal_Start", Bind<&ac::CoroutineStart>()},
    {"NV.Third.Extension.GameObjectCoroutineExtension::Internal_Stop", Bind<&ac::CoroutineStop>()},
    {"NV.Third.Extension.GameObjectCoroutineExtension::Internal_StopAll", Bind<&ac::CoroutineStopAll>()},
    {"NV.Third.Extension.GameObjectDOTweenExtension::Internal_CreateSequence",
     Bind<&ac::HelperCreateSequence>()},
    {"NV.Third.Extension.AnimationExtension::Internal_SetPaused", Bind<&ac::HelperSetPaused>()},
};
// clang-format on

}  // namespace

// Makes two separate registrations: the functions scripts can call, and the component types that
// have a managed class. A new call needs only a row in `kCalls`; a new component type also needs a
// `HostTypes::Add` line here. Tweens and track entries have rows but no type line, because scripts
// hold them as number handles and not as engine components.
void OfferAnimationScriptCalls() {
  // The array is passed whole, so added rows need no change here. It has static storage and stays
  // valid after this function returns.
  NV::Plugin::IL::ScriptBindings::Offer(kCalls);
  // Engine type names beside the scriptapi classes that stand for them.
  NV::Plugin::IL::HostTypes::Add("Animation", "Engine.Animation");
  // The first text is the bare engine name and the second the managed name with its namespace,
  // spelled as in the rows of `kCalls` ("Engine.Animator::...").
  NV::Plugin::IL::HostTypes::Add("Animator", "Engine.Animator");
  // The rows for this type are served by the `Director` functions.
  NV::Plugin::IL::HostTypes::Add("PlayableDirector", "Engine.PlayableDirector");
  // Both skeleton components live in the Skeleton namespace, not in Engine. No row of `kCalls`
  // carries either class name: the calls on a skeleton component, such as Internal_HasState, are
  // listed under Skeleton.SkeletonPlayer.
  NV::Plugin::IL::HostTypes::Add("SkeletonGraphic", "Skeleton.SkeletonGraphic");
  // Not to be confused with Skeleton.AnimationState, which has rows of its own in `kCalls` but is
  // not registered as a component type.
  NV::Plugin::IL::HostTypes::Add("SkeletonAnimation", "Skeleton.SkeletonAnimation");
}

}  // namespace NV::GameLobby
