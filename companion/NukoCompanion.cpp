/*
 * Plays the companion's scripted sequences as frame routines over a skeleton and one audio source.
 * `ToState` checks a request against the current state, stops what runs and starts `RunSequence`;
 * most sequences set the state, play animations with sound, then pass through waiting and going
 * home to the box loop. `_coWaiting` holds the one endless loop that may run beside a sequence:
 * idling, resting in the box or flying. The delegate hears of lines, flights and taps, and it
 * answers partly through public flags that the routines poll. `Interrupt` breaks a sequence off
 * and settles what it left open.
 */
#include "companion/NukoCompanion.h"

#include <charconv>
#include <limits>
#include <utility>

#include "companion/CompanionManager.h"
#include "core/NVLog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/image_regions.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using State = NukoCompanion::State;

// The slots that carry the bubble icons; looked up by name each time, since the skeleton may be made
// afresh.
constexpr const char* kSlotIcon1 = "icon";
// Filled only when two towns are recommended; a single recommendation uses `kSlotIcon1` alone.
constexpr const char* kSlotIcon2 = "icon2";
constexpr const char* kIconAttachment = "icon";
// Attachment units per icon pixel; the icon bones of the skeleton scale the bubbles' art to fit.
constexpr float kIconScale = 0.01f;

std::string Prefixed(std::string_view name) {
  return std::string(NukoCompanion::kAnimationPrefix) + std::string(name);
}

// The wait for `entry` to end. An entry replaced before its end never completes, so its disposal ends the
// wait too: a routine must not wait for it for ever.
engine::WaitUntil EntryEnded(std::shared_ptr<skeleton::TrackEntry> entry) {
  // The lambda owns a share of the entry, so the entry can still be asked after the track has
  // dropped it.
  return {[entry = std::move(entry)] { return entry->isComplete() || entry->isDisposed(); }};
}

// The sequence that a state starts; Init, Waiting, GoHome and VideoGuideWaitUserClick have none of their
// own (Waiting and GoHome only follow other sequences).
bool HasSequence(State state) {
  switch (state) {
    case State::FirstLaunch:
    case State::AppLaunch:
    case State::FromGameBack:
    case State::RecommendNotPlayed:
    case State::RecommendAll:
    case State::ShowSkill:
    case State::ChangeFace:
    case State::ShowVideo:
    case State::InHome:
      return true;
    default:
      return false;
  }
}

// Whether the sequence of `next` may start while the companion is in `current`.
bool EntryAllows(State next, State current) {
  // For example, RecommendNotPlayed may start from Waiting or InHome, but a request during
  // ChangeFace or GoHome gives false and `ToState` drops it.
  switch (next) {
    case State::FirstLaunch:
    case State::AppLaunch:
    case State::FromGameBack:
      return current == State::Init;
    case State::ChangeFace:
      return current == State::Waiting;
    case State::ShowSkill:
    case State::RecommendAll:
      return current == State::InHome;
    case State::RecommendNotPlayed:
      return current == State::Waiting || current == State::InHome;
    case State::InHome:
      return current == State::Init || current == State::GoHome;
    // The one sequence that may break into any other; a repeat during ShowVideo itself is already
    // refused by `ToState`.
    case State::ShowVideo:
      return true;
    default:
      return false;
  }
}

}  // namespace

void NukoCompanion::Fields(engine::FieldList<NukoCompanion>& f) {
  f("nuko", &NukoCompanion::nuko);
  f("btnBubble1", &NukoCompanion::btnBubble1);
  f("btnBubble2", &NukoCompanion::btnBubble2);
  f("btnNuko", &NukoCompanion::btnNuko);
  f("btnBox", &NukoCompanion::btnBox);
  f("audioSource", &NukoCompanion::audioSource);
  f("testText", &NukoCompanion::testText);
  f("waitDuration", &NukoCompanion::waitDuration);
}

// --- Lifecycle.

void NukoCompanion::Start() {
  // The click handlers test the flags and the state at the moment of the tap, so they are
  // subscribed once here and need no rewiring when the state changes. The bubble index is
  // zero-based and matches the `bubbleTextures` entry drawn in that bubble.
  if (engine::Button* b = btnBubble1.get())
    b->onClick().Subscribe([this] {
      if (flagIsBubbleShowing && Delegate) Delegate->NukoCompanionDidClickBubble(*this, 0);
    });
  if (engine::Button* b = btnBubble2.get())
    b->onClick().Subscribe([this] {
      if (flagIsBubbleShowing && Delegate) Delegate->NukoCompanionDidClickBubble(*this, 1);
    });
  if (engine::Button* b = btnNuko.get())
    b->onClick().Subscribe([this] {
      if (_nukoInteractionEnabled && _state == State::Waiting && Delegate)
        Delegate->NukoCompanionDidClickNuko(*this);
    });
  if (engine::Button* b = btnBox.get())
    b->onClick().Subscribe([this] {
      if (_state == State::InHome && Delegate) Delegate->NukoCompanionDidClickBox(*this);
    });
  // The handler captures `this`, so the token is kept for `OnDestroy` to take it off again.
  if (skeleton::SkeletonGraphic* graphic = nuko.get())
    _meshToken = graphic->MeshRebuilt.Add([this](skeleton::SkeletonPlayer&) { OnMeshRebuilt(); });
  // Brings the bubble buttons in line with the flag now instead of at the first frame.
  Update();
}

// Also called directly by `Interrupt` and `SeqRecommend` right after the flag changes, so that the
// buttons follow within the same step.
void NukoCompanion::Update() {
  // A bubble that is not up cannot be tapped, whatever its art still shows.
  for (engine::Button* b : {btnBubble1.get(), btnBubble2.get()})
    if (b && b->interactable() != flagIsBubbleShowing) b->set_interactable(flagIsBubbleShowing);
}

void NukoCompanion::OnDestroy() {
  if (skeleton::SkeletonGraphic* graphic = nuko.get(); graphic && _meshToken != 0)
    graphic->MeshRebuilt.Remove(_meshToken);
  _meshToken = 0;
  // The lobby's sound must not stay lowered by a line the companion never finished.
  if (_lineOpen) DidSay();
}

// Runs after each mesh rebuild and sets the size delta of the graphic's direct children to zero.
// The forced canvas pass happens only when a sequence has asked for it through
// `_needsForceUpdateCanvases`.
void NukoCompanion::OnMeshRebuilt() {
  skeleton::SkeletonGraphic* graphic = nuko.get();
  if (!graphic) return;
  for (engine::Transform* child : graphic->transform()->children())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(child)) rect->set_sizeDelta({0, 0});
  if (!_needsForceUpdateCanvases) return;
  // Cleared before the two calls below: if they cause another rebuild, the nested call returns at
  // the check above instead of recursing.
  _needsForceUpdateCanvases = false;
  engine::Canvas::ForceUpdateCanvases();
  graphic->UpdateMesh();
}

// --- Control.

float NukoCompanion::DecelerationFlyDuration() {
  // Taken from the skeleton data, so retimed art changes it without a code change; 0 when the
  // skeleton or the animation is missing.
  return AnimationLength(Prefixed("nuko_stop_you"));
}

// A refused request, whether for the same state, a state without a sequence or a wrong starting
// point, drops `completion` uncalled. So does a sequence that is stopped before its end.
void NukoCompanion::ToState(State state, std::function<void()> completion) {
  if (state == _state) return;
  if (!HasSequence(state)) {
    NVLog::Warning("NukoCompanion: no sequence for state " + std::to_string(static_cast<int>(state)));
    return;
  }
  // A sequence that may not start from here would leave the companion without a sequence or a loop (out
  // of its box with nobody to take it home), so the one that runs is kept.
  if (!EntryAllows(state, _state)) return;
  // Every routine of the companion belongs to the running sequence or its loop; the nested animation
  // routines would otherwise outlive the sequence that started them.
  StopAllCoroutines();
  // `NukoWait`, `HomeWait` and `NukoFly` do nothing while this handle reads as running, so it is
  // reset together with the loop it named.
  _coWaiting = {};
  _flying = false;
  if (_lineOpen) DidSay();
  // `_state` is not written here: the sequence sets it itself through `_UpdateState`.
  StartCoroutine(RunSequence(state, std::move(completion)));
}

// Does nothing during a flight or at home. With `autoGoHome` false, `_state` keeps its old value
// and neither a sequence nor a loop is left running, so the caller decides what comes next.
void NukoCompanion::Interrupt(bool autoGoHome) {
  if (_flying || _state == State::InHome) return;
  StopAllCoroutines();
  _coWaiting = {};
  _flying = false;
  // The line broken off here never reaches its end, so the lobby's sound is given back now.
  if (_lineOpen) DidSay();
  flagIsBubbleShowing = false;
  Update();
  if (skeleton::SkeletonGraphic* graphic = nuko.get()) {
    // Clearing the tracks leaves the skeleton in its last pose, bubbles included, so the setup
    // pose is restored as well.
    if (skeleton::AnimationState* anim = graphic->animationState()) anim->ClearTracks();
    if (skeleton::Skeleton* sk = graphic->skeleton()) sk->SetToSetupPose();
  }
  StopVoice();
  // A recommendation makes these three calls itself, at later points; they are repeated here for
  // one that was broken off before it got there.
  EnableScroll();
  ReleaseBubble();
  ToggleWaitClickVideoButtonState(false);
  if (autoGoHome) StartCoroutine(SeqGoHome());
}

// Ends the loop but not the sequence that started it. The skeleton is untouched, so the last
// animation stays on its track until another replaces it. Clearing `_flying` here is why `NukoFly`
// raises it again before the stop.
void NukoCompanion::StopWait() {
  if (_coWaiting.IsDone()) return;
  StopCoroutine(_coWaiting);
  _flying = false;
  _coWaiting = {};
}

void NukoCompanion::Pause() {
  if (_isPause) return;
  _isPause = true;
  if (skeleton::SkeletonGraphic* graphic = nuko.get()) graphic->timeScale = 0;
  if (engine::AudioSource* src = audioSource.get()) {
    // A voice that has already ended loses its clip, so that `Play`, which checks for a clip,
    // resumes only a voice that was sounding when the pause came.
    if (!src->isPlaying()) src->set_clip(nullptr);
    src->Pause();
  }
  // Holds `StopWaitAfter`, which counts companion time: neither the waiting time nor the flight
  // time runs down during a pause.
  CompanionManager::Instance().set_TimeScale(0);
}

void NukoCompanion::Play() {
  if (!_isPause) return;
  _isPause = false;
  if (skeleton::SkeletonGraphic* graphic = nuko.get()) graphic->timeScale = 1;
  if (engine::AudioSource* src = audioSource.get(); src && src->clip()) src->UnPause();
  CompanionManager::Instance().set_TimeScale(1);
}

void NukoCompanion::Toggle() {
  if (_isPause) {
    Play();
  } else {
    Pause();
  }
}

void NukoCompanion::SetMute(bool mute) {
  if (engine::AudioSource* src = audioSource.get()) src->set_mute(mute);
}

void NukoCompanion::SetNukoInteractionEnabled(bool enabled) {
  _nukoInteractionEnabled = enabled;
  // The raycast target goes on even for `enabled` false: the button still takes the tap and the
  // handler in `Start` drops it. This also undoes the switch-off made during the video guide.
  SetNukoRaycast(true);
}

void NukoCompanion::OnClickTestBtn() {
  std::int32_t number = 0;
  const char* first = testText.data();
  const char* last = first + testText.size();
  auto [end, ec] = std::from_chars(first, last, number);
  // The whole text must be one integer: "3" passes, while an empty text or "3a" is ignored. A
  // number without a sequence ends in the warning of `ToState`.
  if (ec != std::errc{} || end != last) return;
  NVLog::Print("点击了按钮: " + std::to_string(number));
  ToState(static_cast<State>(number));
}

// The one place that writes `_state`. The tap flag is settled before the callback, so a listener
// already finds the companion in its new state.
void NukoCompanion::_UpdateState(State state) {
  _state = state;
  SetNukoInteractionEnabled(state == State::Waiting);
  if (StateChangedCallback) StateChangedCallback(*this, state);
}

// --- Reports.

void NukoCompanion::WillSay() {
  _lineOpen = true;
  if (Delegate) Delegate->NukoCompanionWillSay(*this);
}

void NukoCompanion::DidSay() {
  // Lowered before the report, so a delegate that calls back into the companion cannot have the
  // same line closed twice.
  _lineOpen = false;
  if (Delegate) Delegate->NukoCompanionDidSay(*this);
}

// An empty value, which a missing delegate also gives, tells `NukoFly` not to fly.
std::any NukoCompanion::WillFly() {
  return Delegate ? Delegate->NukoCompanionWillFly(*this) : std::any{};
}

void NukoCompanion::StartFly(const std::any& param) {
  if (Delegate) Delegate->NukoCompanionStartFly(*this, param);
}

void NukoCompanion::EnableScroll() {
  if (Delegate) Delegate->NukoCompanionEnableScroll(*this);
}

void NukoCompanion::ReleaseBubble() {
  if (Delegate) Delegate->NukoCompanionReleaseBubble(*this);
}

void NukoCompanion::ToggleWaitClickVideoButtonState(bool open) {
  if (Delegate) Delegate->NukoCompanionToggleWaitClickVideoButtonState(*this, open);
}

// --- Animations with sound.

std::shared_ptr<skeleton::TrackEntry> NukoCompanion::SetAnimationForState(int trackIndex,
                                                                          std::string_view animationName,
                                                                          bool loop,
                                                                          std::string_view prefix) {
  // Gives null when the skeleton or the animation is missing; callers then have nothing to wait
  // for and carry on. Otherwise the new entry replaces the one on that track, which is how a
  // looping animation is brought to an end.
  skeleton::SkeletonGraphic* graphic = nuko.get();
  if (!graphic || !graphic->skeleton()) return nullptr;
  const std::string name = std::string(prefix) + std::string(animationName);
  if (!graphic->skeleton()->data().FindAnimation(name)) return nullptr;
  return graphic->animationState()->SetAnimation(trackIndex, name, loop);
}

// Returns when the animation ends, however long the sound lasts. The names are taken by value
// because the routine still needs them after the caller's temporaries are gone. A missing
// animation is logged and the routine goes on, so a sequence never sticks on absent art.
engine::Routine NukoCompanion::PlayNukoAnimation(std::string animationName, std::string audioName, bool isSay,
                                                 int tickCount, std::function<void()> tick) {
  bool said = false;
  if (!audioName.empty()) {
    PlayVoice(audioName);
    if (isSay) {
      WillSay();
      said = true;
    }
  }
  std::shared_ptr<skeleton::TrackEntry> entry = SetAnimationForState(0, animationName, false);
  if (entry) {
    NVLog::Print("播放动画: " + entry->animation().name);
  } else {
    NVLog::Error("动画未找到: " + animationName);
  }
  // With `tickCount` 2, `tick` runs now and once more on the next frame; no frame is spent after
  // the last tick.
  for (int i = 0; i < tickCount; ++i) {
    if (tick) tick();
    if (i + 1 < tickCount) co_await engine::WaitForNextFrame{};
  }
  if (entry) {
    engine::WaitUntil done = EntryEnded(entry);
    co_await done;
  }
  // Tested again after the wait, so that one `WillSay` gets one `DidSay` even if the line was
  // closed meanwhile.
  if (said && _lineOpen) DidSay();
}

// A given name takes precedence over `index`. Unlike `PlayNukoAnimation`, this lasts as long as
// the sound, so the animation loops under it. Without a clip or a source it returns before
// `WillSay`, and nobody hears of a line.
engine::Routine NukoCompanion::PlayNukoCommonSay(std::size_t index, std::string audioName) {
  std::shared_ptr<engine::AudioClip> clip;
  if (!audioName.empty()) {
    clip = LoadClip(audioName);
  } else if (index < commonSayAudioClips.size()) {
    clip = commonSayAudioClips[index];
  }
  engine::AudioSource* src = audioSource.get();
  if (!clip || !src) co_return;
  WillSay();
  src->set_clip(clip);
  src->Play();
  SetAnimationForState(0, "gameback_00", true);
  // The wait spans frames, so it asks through a reference; if the source goes away, the wait ends
  // too.
  engine::Ref<engine::AudioSource> voice(src);
  engine::WaitWhile playing{[voice] { return voice && voice->isPlaying(); }};
  co_await playing;
  if (_lineOpen) DidSay();
  if (engine::AudioSource* s = voice.get()) s->set_clip(nullptr);
}

// --- Loops.

void NukoCompanion::NukoWait() {
  // One loop at a time: a second call keeps the loop that runs.
  if (!_coWaiting.IsDone()) return;
  _coWaiting = StartCoroutine(NukoWaitLoop());
}

void NukoCompanion::HomeWait() {
  if (!_coWaiting.IsDone()) return;
  _coWaiting = StartCoroutine(HomeWaitLoop());
}

engine::Routine NukoCompanion::NukoWaitLoop() {
  for (;;) {
    if (Draw(0, 1) == 0) {
      co_await PlayNukoAnimation("nuko_idle01", "nukoidle_1", false);
    } else {
      co_await PlayNukoAnimation("nuko_idle02", "nukoidle_2", false);
    }
    // A skeleton without the idle animations must not spin the loop within one frame.
    co_await engine::WaitForNextFrame{};
  }
}

engine::Routine NukoCompanion::HomeWaitLoop() {
  for (;;) {
    // Both ends of the draw are included, so the outcomes are 0, 1 and 2, and `default` stands for
    // 2.
    switch (Draw(0, 2)) {
      case 0:
        co_await PlayNukoAnimation("house_idle01", "", false);
        break;
      case 1:
        co_await PlayNukoAnimation("house_idle02", "homeidle", false);
        break;
      default:
        co_await PlayNukoAnimation("house_idle03", "homesleep", false);
        break;
    }
    co_await engine::WaitForNextFrame{};
  }
}

// May cut an idle or flight animation in the middle, since it ends the loop by time and not at the
// end of a round.
engine::Routine NukoCompanion::StopWaitAfter(float delay) {
  co_await CompanionWaitForSeconds(delay);
  StopWait();
}

// --- Flight.

engine::Routine NukoCompanion::NukoFly() {
  // Does nothing while a loop runs, because the flight needs `_coWaiting` for itself. `_flying` is
  // raised before the delegate is asked, so an `Interrupt` from inside `WillFly` is refused.
  if (!_coWaiting.IsDone()) co_return;
  _flying = true;
  std::any param = WillFly();
  if (!param.has_value()) {
    // Nowhere to fly to (no town, or nobody to move the list).
    _flying = false;
    co_return;
  }
  // `FlyLoop` never returns by itself; the timed stop below ends it.
  _coWaiting = StartCoroutine(FlyLoop(param));
  // Lead-in animations are added so that `flyDuration` covers the flight proper. With a
  // `flyDuration` of 2.0 and lead-ins of 0.3 and 0.5 for a far flight to the left, the loop is
  // stopped after 2.8 seconds, about 2.0 after `StartFly`. A near flight that is not to the left
  // has no lead-in.
  float t = flyDuration;
  if (far && left) {
    t += AnimationLength(Prefixed("nuko_fly01_zuo_t")) + AnimationLength(Prefixed("nuko_idle2fly_zuo"));
  } else if (far) {
    t += AnimationLength(Prefixed("nuko_idle2fly_you"));
  } else if (left) {
    t += AnimationLength(Prefixed("nuko_fly01_zuo_t"));
  }
  co_await StopWaitAfter(t);
  // The stop belongs to the flight, so the lobby's buttons stay off until the companion has landed.
  _flying = true;
  co_await NukoStopFly();
  _flying = false;
}

engine::Routine NukoCompanion::FlyLoop(std::any param) {
  if (far && left) {
    co_await PlayNukoAnimation("nuko_fly01_zuo_t", "", false);
    co_await PlayNukoAnimation("nuko_idle2fly_zuo", "", false);
  } else if (far) {
    co_await PlayNukoAnimation("nuko_idle2fly_you", "", false);
  } else if (left) {
    co_await PlayNukoAnimation("nuko_fly01_zuo_t", "", false);
  }
  // Reported after the lead-ins, so that whatever the delegate moves starts together with the
  // looping flight.
  StartFly(param);
  const char* animation =
      far ? (left ? "nuko_fly02_zuo" : "nuko_fly02_you") : (left ? "nuko_fly01_you" : "nuko_fly01_zuo");
  const char* clip = far ? "nukofly_2" : "nukofly_1";
  for (;;) {
    co_await PlayNukoAnimation(animation, clip, false);
    co_await engine::WaitForNextFrame{};
  }
}

// A near flight that is not to the left has no stop animation: this returns at once, and the next
// animation of the sequence replaces the flight.
engine::Routine NukoCompanion::NukoStopFly() {
  if (far && left) {
    co_await PlayNukoAnimation("nuko_stop_zuo", "nukostop", false);
    co_await PlayNukoAnimation("nuko_fly01_you_t", "", false);
  } else if (far) {
    co_await PlayNukoAnimation("nuko_stop_you", "nukostop", false);
  } else if (left) {
    co_await PlayNukoAnimation("nuko_fly01_you_t", "", false);
  }
}

// --- Sequences.

engine::Routine NukoCompanion::RunSequence(State state, std::function<void()> completion) {
  // For the sequences that end in `SeqWaiting`, `completion` runs after the waiting time and the
  // hide animation, not when the greeting or the recommendation is over.
  switch (state) {
    case State::AppLaunch:
      co_await SeqAppLaunch();
      break;
    case State::FirstLaunch:
      co_await SeqFirstLaunch();
      break;
    case State::FromGameBack:
      co_await SeqFromGameBack();
      break;
    case State::ChangeFace:
      co_await SeqChangeFace();
      break;
    case State::ShowSkill:
      co_await SeqShowSkill();
      break;
    case State::ShowVideo:
      co_await SeqShowVideo();
      break;
    case State::RecommendNotPlayed:
      co_await SeqRecommend(false);
      break;
    case State::RecommendAll:
      co_await SeqRecommend(true);
      break;
    case State::InHome:
      co_await SeqHome(std::move(completion));
      // `SeqHome` has taken over `completion` and calls it itself once the box loop has started,
      // so the shared call below must be skipped.
      co_return;
    default:
      co_return;
  }
  if (completion) completion();
}

// The common tail of the sequences: idle for `waitDuration` in companion time, then go home. Taps
// on the companion are accepted only in this state.
engine::Routine NukoCompanion::SeqWaiting() {
  _UpdateState(State::Waiting);
  NukoWait();
  co_await StopWaitAfter(waitDuration);
  co_await SeqGoHome();
}

engine::Routine NukoCompanion::SeqGoHome() {
  // Set before the hide animation, because `SeqHome` continues only from Init or GoHome.
  _UpdateState(State::GoHome);
  co_await PlayNukoAnimation("nuko_hide", "nukohide", false);
  // Started on its own and not awaited, so the finished sequence can end and report completion. It
  // still belongs to the companion, so `StopAllCoroutines` reaches it.
  StartCoroutine(SeqHome(nullptr));
}

engine::Routine NukoCompanion::SeqHome(std::function<void()> completion) {
  // From Init the box has yet to be shown; from GoHome it is already there and the resting loop
  // starts at once. Any other state returns without calling `completion`.
  if (_state == State::Init) {
    _UpdateState(State::InHome);
    ActivateSkeleton();
    co_await PlayNukoAnimation("box_show", "box_show", false);
  } else if (_state == State::GoHome) {
    _UpdateState(State::InHome);
  } else {
    co_return;
  }
  HomeWait();
  if (completion) completion();
}

engine::Routine NukoCompanion::SeqAppear(State state) {
  // Leaving Init first means that a second greeting requested while the box is still opening is
  // refused by `EntryAllows`.
  _UpdateState(state);
  ActivateSkeleton();
  co_await PlayNukoAnimation("box_show", "box_show", false);
  co_await PlayNukoAnimation("nuko_goout", "nukoappear", false);
}

engine::Routine NukoCompanion::SeqAppLaunch() {
  co_await SeqAppear(State::AppLaunch);
  static constexpr const char* kGreetings[] = {"wellcome_01", "wellcome_02", "wellcome_03", "wellcome_04"};
  // Counts 0, 1 and 2 pick the first three greetings; 3 and above, or a negative count, pick the
  // fourth. The name serves as both animation and clip.
  const char* greeting =
      appLaunchCount >= 0 && appLaunchCount < 3 ? kGreetings[appLaunchCount] : kGreetings[3];
  co_await PlayNukoAnimation(greeting, greeting, true);
  co_await SeqWaiting();
}

engine::Routine NukoCompanion::SeqFirstLaunch() {
  co_await SeqAppear(State::FirstLaunch);
  co_await PlayNukoAnimation("wellcome_01", "wellcome_01", true);
  // When there is nowhere to fly, this returns at once and the tip is spoken on the spot.
  co_await NukoFly();
  co_await PlayNukoAnimation("fist_tip_market", "fist_tip_market", true);
  EnableScroll();
  co_await SeqWaiting();
}

engine::Routine NukoCompanion::SeqFromGameBack() {
  co_await SeqAppear(State::FromGameBack);
  co_await PlayNukoCommonSay(0);
  // With no clips the companion goes straight to waiting. With just one, the idle animation still
  // plays and the second line is passed over in silence.
  if (!commonSayAudioClips.empty()) {
    co_await PlayNukoAnimation("nuko_idle01", "nukoidle_1", false);
    co_await PlayNukoCommonSay(1);
  }
  co_await SeqWaiting();
}

engine::Routine NukoCompanion::SeqChangeFace() {
  _UpdateState(State::ChangeFace);
  const char* face = Draw(0, 1) == 0 ? "clicknuko_01" : "clicknuko_02";
  co_await PlayNukoAnimation(face, face, false);
  // Enters Waiting afresh, so a tap gives the companion the full `waitDuration` again.
  co_await SeqWaiting();
}

engine::Routine NukoCompanion::SeqShowSkill() {
  _UpdateState(State::ShowSkill);
  if (!flagFromNukoClick) co_await PlayNukoAnimation("nuko_goout", "nukoappear", false);
  // Either skill is framed by two spoken lines. The skill itself is not a line, so `DidSay` is
  // reported before it and `WillSay` again after it.
  if (Draw(0, 1) == 0) {
    co_await PlayNukoAnimation("show_02", "show_02", true);
    co_await PlayNukoAnimation("show_ball", "show_ball", false);
    co_await PlayNukoAnimation("show_12", "show_12", true);
  } else {
    co_await PlayNukoAnimation("show_03", "show_03", true);
    co_await PlayNukoAnimation("show_guitar", "show_guitar", false);
    co_await PlayNukoAnimation("show_13", "show_13", true);
  }
  co_await SeqWaiting();
}

engine::Routine NukoCompanion::SeqShowVideo() {
  _UpdateState(State::ShowVideo);
  // This sequence can start from any other, so it looks at the animation on track 0 instead of the
  // state to see whether the companion must come out first.
  if (IsInBox()) co_await PlayNukoAnimation("nuko_goout", "nukoappear", false);
  // No waiting follows: the state stays ShowVideo, from which `EntryAllows` lets nothing start, so
  // `Interrupt(true)` is the way home. The tick asks for a forced canvas pass on two frames in a
  // row.
  co_await PlayNukoAnimation("nuko_video_3", "video_3", true, 2,
                             [this] { _needsForceUpdateCanvases = true; });
}

engine::Routine NukoCompanion::SeqRecommend(bool all) {
  _UpdateState(all ? State::RecommendAll : State::RecommendNotPlayed);
  const char* bubble = all ? "bubble_02" : "bubble_01";
  const std::string bubbleGoout = std::string(bubble) + "_goout";
  const std::string bubbleIdle = std::string(bubble) + "_idle";
  const std::string bubbleHide = std::string(bubble) + "_hide";

  // A tap on the companion counts only in Waiting, when it is already out of its box, so the
  // coming-out animation is left out then.
  if (!flagFromNukoClick) co_await PlayNukoAnimation("nuko_goout", "nukoappear", false);
  co_await PlayNukoAnimation(all ? "recommend_03" : "findnew_01", all ? "recommend_03" : "findnew_01", true);

  SetAnimationForState(0, "nuko_idle01", true);
  PlayVoice("nukoidle_1");
  // The bubble runs on track 1 above the idle animation on track 0, so each can change without
  // stopping the other.
  std::shared_ptr<skeleton::TrackEntry> goout = SetAnimationForState(1, bubbleGoout, false);
  co_await engine::WaitForNextFrame{};

  if (skeleton::SkeletonGraphic* graphic = nuko.get(); graphic && graphic->skeleton()) {
    SetBubbleIcon(graphic->skeleton()->FindSlot(kSlotIcon1), 0);
    if (all) SetBubbleIcon(graphic->skeleton()->FindSlot(kSlotIcon2), 1);
  }
  _needsForceUpdateCanvases = true;
  if (goout) {
    engine::WaitUntil shown = EntryEnded(goout);
    co_await shown;
  }

  // Raised only after the bubble has fully appeared, so a half-shown bubble takes no tap.
  flagIsBubbleShowing = true;
  Update();
  SetAnimationForState(1, bubbleIdle, true);
  // There is no time limit: the bubble stays up until the flag is lowered from outside this
  // routine.
  engine::WaitWhile bubbleUp{[this] { return flagIsBubbleShowing; }};
  co_await bubbleUp;
  Update();

  if (std::shared_ptr<skeleton::TrackEntry> hide = SetAnimationForState(1, bubbleHide, false)) {
    engine::WaitUntil hidden = EntryEnded(hide);
    co_await hidden;
  }
  // Done after the hide animation, so the icons do not vanish from a bubble that is still in view.
  ClearBubbleIcons();
  StopVoice();
  ReleaseBubble();

  co_await NukoFly();
  co_await PlayNukoAnimation(all ? "recommend_10" : "findnew_10", all ? "recommend_10" : "findnew_10", true);

  bool showVideo = true;
  if (hasVideo && needsVideoGuide) {
    if (Delegate) Delegate->NukoCompanionWillGuideVideoClick(*this);
    co_await PlayNukoAnimation("nuko_video_2a", "video_2", false);
    SetAnimationForState(0, "nuko_video_2b", true);
    // Set before the delegate is told, so that an answer given inside that call is not
    // overwritten.
    flagWaitClickVideoButton = FlagWaitClickVideoButton::Waiting;
    ToggleWaitClickVideoButtonState(true);
    EnableScroll();
    // Keeps the companion's own button from taking the taps while the child is asked to press the
    // video button.
    SetNukoRaycast(false);
    engine::WaitWhile waiting{
        [this] { return flagWaitClickVideoButton == FlagWaitClickVideoButton::Waiting; }};
    co_await waiting;
    SetNukoRaycast(true);
    ToggleWaitClickVideoButtonState(false);
    // Saved for either outcome, so the guide counts as done even when the wait ended without a
    // click.
    CompanionManager::Instance().SaveClickVideoGuideComplete();
    co_await PlayNukoAnimation("nuko_video_2c", "", false);
    if (flagWaitClickVideoButton == FlagWaitClickVideoButton::Clicked) {
      co_await PlayNukoAnimation("nuko_video_3", "video_3", true, 2,
                                 [this] { _needsForceUpdateCanvases = true; });
    } else {
      showVideo = false;
    }
  } else if (hasVideo) {
    co_await PlayNukoAnimation("nuko_video_1", "video_1", false, 2,
                               [this] { _needsForceUpdateCanvases = true; });
    EnableScroll();
  } else {
    EnableScroll();
  }

  // Keeps the companion moving while the delegate decides. The state is still a recommendation, so
  // taps on the companion are dropped meanwhile.
  NukoWait();
  if (showVideo && Delegate) {
    // Lowered before the call, so the delegate may raise it at once and the wait below then ends
    // immediately.
    flagCanHideNuko = false;
    Delegate->NukoCompanionDidPlayGuideWatchVideoAnimation(*this, hasVideo);
  }
  if (showVideo) {
    engine::WaitUntil canHide{[this] { return flagCanHideNuko; }};
    co_await canHide;
  }
  // `SeqWaiting` starts its own loop only when none is running.
  StopWait();
  co_await SeqWaiting();
}

// --- Helpers.

bool NukoCompanion::IsInBox() {
  skeleton::SkeletonGraphic* graphic = nuko.get();
  if (!graphic || !graphic->animationState()) return false;
  std::shared_ptr<skeleton::TrackEntry> current = graphic->animationState()->GetCurrent(0);
  if (!current) return false;
  const std::string& name = current->animation().name;
  // The `rfind` at position 0 is a starts-with test, which covers all three house idles.
  return name == Prefixed("box_show") || name.rfind(Prefixed("house_idle"), 0) == 0;
}

void NukoCompanion::ActivateSkeleton() {
  if (skeleton::SkeletonGraphic* graphic = nuko.get()) graphic->gameObject()->SetActive(true);
}

// Expects the full name with its prefix, unlike `SetAnimationForState`. A missing animation counts
// as 0, so it adds nothing to the flight time.
float NukoCompanion::AnimationLength(std::string_view animationName) {
  skeleton::SkeletonGraphic* graphic = nuko.get();
  if (!graphic || !graphic->skeleton()) return 0.0f;
  const skeleton::Animation* animation = graphic->skeleton()->data().FindAnimation(animationName);
  return animation ? animation->duration : 0.0f;
}

std::shared_ptr<engine::AudioClip> NukoCompanion::LoadClip(std::string_view name) const {
  return engine::Resources::Load<engine::AudioClip>(std::string(kAudioFolder) + std::string(name));
}

void NukoCompanion::PlayVoice(std::string_view name) {
  engine::AudioSource* src = audioSource.get();
  if (!src) return;
  src->set_clip(LoadClip(name));
  // When the clip is not found, the source is left empty and silent and the previous voice does
  // not start again.
  if (src->clip()) src->Play();
}

void NukoCompanion::StopVoice() {
  engine::AudioSource* src = audioSource.get();
  if (!src) return;
  src->Stop();
  // An empty clip also keeps a later `Play` from resuming the stopped voice.
  src->set_clip(nullptr);
}

void NukoCompanion::SetBubbleIcon(skeleton::Slot* slot, std::size_t index) {
  // An index past the list or an empty texture leaves the slot as it is.
  if (!slot || index >= bubbleTextures.size() || !bubbleTextures[index]) return;
  // At a scale of 0.01, an icon 200 pixels wide becomes 2 attachment units wide.
  auto attachment = skeleton::ToRegionAttachment(
      bubbleTextures[index], {.name = kIconAttachment, .scale = kIconScale, .premultiplyAlpha = true});
  if (attachment) slot->set_attachment(std::move(attachment));
}

void NukoCompanion::ClearBubbleIcons() {
  skeleton::SkeletonGraphic* graphic = nuko.get();
  if (!graphic || !graphic->skeleton()) return;
  for (const char* name : {kSlotIcon1, kSlotIcon2})
    if (skeleton::Slot* slot = graphic->skeleton()->FindSlot(name)) slot->set_attachment(nullptr);
}

void NukoCompanion::SetNukoRaycast(bool on) {
  engine::Button* b = btnNuko.get();
  if (!b) return;
  if (auto* graphic = b->gameObject()->GetComponent<engine::Graphic>()) graphic->set_raycastTarget(on);
}

int NukoCompanion::Draw(int minInclusive, int maxInclusive) {
  // Goes through the model's random source, so an injected source replays the companion's choices
  // as well. Both ends are included.
  return CompanionManager::Instance().RandomRange(minInclusive, maxInclusive);
}

}  // namespace NV::GameLobby
