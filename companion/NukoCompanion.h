#pragma once
// The companion on the lobby screen: its skeleton, its four tap targets (two speech bubbles, the companion
// and its home box) and its voice. It runs one state sequence at a time, plays skeleton animations with
// their sounds ("commen/" + a short name; clips from "Audios/Companion/"), shows town icons in the
// bubbles' slots "icon" and "icon2", flies along the town list while the list scrolls with it, and reports
// everything that needs the lobby to its `Delegate`.
//
// Time inside the companion (its waits, the length of a flight) runs on the companion time factor of
// `CompanionManager`; its animations run on the skeleton's own time scale, which `Pause` holds.
//
// All sequences, loops and flights are routines on this component and stop with it. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/button.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/skeleton/slot.h"
#include "platform/skeleton/track_entry.h"

namespace NV::GameLobby {

class TownItem;

class NukoCompanion : public engine::MonoBehaviour {
 public:
  // The number of a state is what the companion's analytics report.
  enum class State : std::int32_t {
    Init = 0,
    FirstLaunch = 1,
    AppLaunch = 2,
    FromGameBack = 3,
    RecommendNotPlayed = 4,
    RecommendAll = 5,
    ShowSkill = 6,
    ChangeFace = 7,
    ShowVideo = 8,
    Waiting = 9,
    GoHome = 10,
    InHome = 11,
    VideoGuideWaitUserClick = 12,  // never entered
  };

  // The outcome of waiting for the child to tap a town's video button; the lobby writes Clicked or
  // Canceled.
  enum class FlagWaitClickVideoButton : std::int32_t { Waiting = 0, Clicked = 1, Canceled = 2 };

  // The companion's reports, each with the reporting companion first. Called on the main thread from the
  // companion's routines and tap handlers; a receiver may call back into the companion.
  class IDelegate {
   public:
    virtual ~IDelegate() = default;
    // A recommendation reached its video part: play the town's video when `hasVideo`, and set
    // `flagCanHideNuko` when done (at once without a video).
    virtual void NukoCompanionDidPlayGuideWatchVideoAnimation(NukoCompanion& nuko, bool hasVideo) = 0;
    // Bubble `index` (0 or 1) was tapped while the bubbles showed.
    virtual void NukoCompanionDidClickBubble(NukoCompanion& nuko, int index) = 0;
    // The companion was tapped while it waited outside.
    virtual void NukoCompanionDidClickNuko(NukoCompanion& nuko) = 0;
    // The home box was tapped while the companion sat in it.
    virtual void NukoCompanionDidClickBox(NukoCompanion& nuko) = 0;
    // A spoken line starts / ended: other sound is lowered / restored. Every start is followed by one end,
    // also when the line is broken off.
    virtual void NukoCompanionWillSay(NukoCompanion& nuko) = 0;
    virtual void NukoCompanionDidSay(NukoCompanion& nuko) = 0;
    // A flight begins: set `far`, `left` and `flyDuration` and return the move's parameters, which the
    // companion hands back unread to `NukoCompanionStartFly` once its take-off is done.
    virtual std::any NukoCompanionWillFly(NukoCompanion& nuko) = 0;
    virtual void NukoCompanionStartFly(NukoCompanion& nuko, const std::any& param) = 0;
    // The child may scroll the town list again.
    virtual void NukoCompanionEnableScroll(NukoCompanion& nuko) = 0;
    // The bubble icons are no longer shown; their bundles may go.
    virtual void NukoCompanionReleaseBubble(NukoCompanion& nuko) = 0;
    // The companion is about to point at the town's video button.
    virtual void NukoCompanionWillGuideVideoClick(NukoCompanion& nuko) = 0;
    // The wait for the video-button tap starts (true) or ends (false).
    virtual void NukoCompanionToggleWaitClickVideoButtonState(NukoCompanion& nuko, bool open) = 0;
  };

  using StateChanged = std::function<void(NukoCompanion& nuko, State state)>;

  // Animation names are this prefix and a short name; clips live under `kAudioFolder`.
  static constexpr std::string_view kAnimationPrefix = "commen/";
  static constexpr std::string_view kAudioFolder = "Audios/Companion/";

  std::string_view TypeName() const override { return "NukoCompanion"; }
  static void Fields(engine::FieldList<NukoCompanion>& f);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The receiver of every report; not owned, and it must outlive the companion or be reset.
  IDelegate* Delegate = nullptr;
  // The current flight moves the list content toward smaller offsets / covers more than 4 cell widths.
  bool left = false;
  bool far = false;
  // Seconds of companion time of the current flight at constant speed.
  float flyDuration = 3.0f;
  // Seconds of companion time the companion idles outside before it goes home.
  float waitDuration = 3.0f;
  // Completed launch greetings before this launch; chooses the greeting.
  std::int32_t appLaunchCount = 0;
  // The welcome-back lines, in playing order.
  std::vector<std::shared_ptr<engine::AudioClip>> commonSayAudioClips{};
  // The bubbles' town icons (0: bubble 1, 1: bubble 2) and the towns behind them, in the same order.
  std::vector<std::shared_ptr<engine::Texture2D>> bubbleTextures{};
  std::vector<std::shared_ptr<TownItem>> commonParams{};
  // The recommended town has an intro video / the companion still has to show where its button is.
  bool hasVideo = false;
  bool needsVideoGuide = false;
  // The bubbles are up and accept taps.
  bool flagIsBubbleShowing = false;
  // The lobby has finished the video part of a recommendation.
  bool flagCanHideNuko = false;
  // The recommendation began with a tap on the companion, which is out of its box already.
  bool flagFromNukoClick = false;
  FlagWaitClickVideoButton flagWaitClickVideoButton = FlagWaitClickVideoButton::Waiting;
  // Run on every state change.
  StateChanged StateChangedCallback{};

  // Set in the scene.
  engine::Ref<skeleton::SkeletonGraphic> nuko;
  engine::Ref<engine::Button> btnBubble1;
  engine::Ref<engine::Button> btnBubble2;
  engine::Ref<engine::Button> btnNuko;
  engine::Ref<engine::Button> btnBox;
  engine::Ref<engine::AudioSource> audioSource;
  // A state number typed into a test entry.
  std::string testText{};

  State state() const { return _state; }
  bool Flying() const { return _flying; }
  // Seconds of the stop animation that ends a far flight, 0 when the skeleton lacks it.
  float DecelerationFlyDuration();

  // Switches to the sequence of `state`; `completion` runs when that sequence ends normally. Nothing
  // happens for the current state, and for states that have no sequence (Init, Waiting, GoHome,
  // VideoGuideWaitUserClick, or a number outside the enumeration): the running sequence is left alone.
  void ToState(State state, std::function<void()> completion = nullptr);
  // Breaks off whatever the companion does (not while it flies or sits at home): every routine stops, an
  // open spoken line is ended, the bubbles are taken down, the skeleton returns to its setup pose and the
  // voice stops; the delegate hears enable-scroll, release-bubble and the end of the video-button wait.
  // With `autoGoHome` the companion then hides and goes back into its box.
  void Interrupt(bool autoGoHome);
  // Stops the idle or flight loop when one runs.
  void StopWait();
  // Freezes and resumes the companion: its animations, its voice and the companion time factor.
  void Pause();
  void Play();
  void Toggle();
  void SetMute(bool mute);
  void SetNukoInteractionEnabled(bool enabled);
  // Test entry: requests the state whose number `testText` holds; anything else does nothing.
  void OnClickTestBtn();

  // The routines the sequences are made of.
  engine::Routine PlayNukoAnimation(std::string animationName, std::string audioName, bool isSay,
                                    int tickCount = 0, std::function<void()> tick = nullptr);
  engine::Routine PlayNukoCommonSay(std::size_t index, std::string audioName = {});
  std::shared_ptr<skeleton::TrackEntry> SetAnimationForState(int trackIndex, std::string_view animationName,
                                                             bool loop,
                                                             std::string_view prefix = kAnimationPrefix);
  void NukoWait();
  void HomeWait();
  engine::Routine StopWaitAfter(float delay);
  engine::Routine NukoFly();
  engine::Routine NukoStopFly();

 private:
  void _UpdateState(State state);
  void WillSay();
  void DidSay();
  std::any WillFly();
  void StartFly(const std::any& param);
  void EnableScroll();
  void ReleaseBubble();
  void ToggleWaitClickVideoButtonState(bool open);

  // Sequences.
  engine::Routine RunSequence(State state, std::function<void()> completion);
  engine::Routine SeqWaiting();
  engine::Routine SeqGoHome();
  engine::Routine SeqHome(std::function<void()> completion);
  engine::Routine SeqAppear(State state);
  engine::Routine SeqAppLaunch();
  engine::Routine SeqFirstLaunch();
  engine::Routine SeqFromGameBack();
  engine::Routine SeqChangeFace();
  engine::Routine SeqShowSkill();
  engine::Routine SeqShowVideo();
  engine::Routine SeqRecommend(bool all);
  // Loops.
  engine::Routine NukoWaitLoop();
  engine::Routine HomeWaitLoop();
  engine::Routine FlyLoop(std::any param);

  // Helpers.
  bool IsInBox();
  void ActivateSkeleton();
  float AnimationLength(std::string_view animationName);
  std::shared_ptr<engine::AudioClip> LoadClip(std::string_view name) const;
  // Plays the clip `name` on the voice (silent when there is no such clip) / stops the voice and lets
  // its clip go.
  void PlayVoice(std::string_view name);
  void StopVoice();
  void SetBubbleIcon(skeleton::Slot* slot, std::size_t index);
  void ClearBubbleIcons();
  void OnMeshRebuilt();
  void SetNukoRaycast(bool on);
  int Draw(int minInclusive, int maxInclusive);

  State _state = State::Init;
  engine::Coroutine _coWaiting{};
  bool _needsForceUpdateCanvases = false;
  bool _isPause = false;
  bool _nukoInteractionEnabled = false;
  bool _flying = false;
  // A spoken line has started and not ended yet.
  bool _lineOpen = false;
  std::uint64_t _meshToken = 0;
};

}  // namespace NV::GameLobby
