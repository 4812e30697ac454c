#pragma once
// Connects the companion with the lobby: starts it once per lobby visit with the right greeting, decides
// what the idle timer, the selection counter and the taps lead to, prepares the bubble icons and the towns
// behind them, turns a flight into a move of the town list, lowers the lobby's effect sounds while the
// companion speaks, sends the companion's analytics and calls the lobby screen through four callbacks.
//
// A component beside the companion on the lobby screen; the screen hands it its mixer, its town list and
// its callbacks at its initialisation and enables it when the companion may appear. Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "companion/NukoCompanion.h"
#include "platform/engine/math/animation_curve.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class TownItem;
class TownListMono;

class NukoCompanionController : public engine::MonoBehaviour, public NukoCompanion::IDelegate {
 public:
  // The tag under which the companion holds towns' art bundles (icons, welcome-back clips).
  static constexpr std::string_view TownAbTagCompanion = "Companion";
  // Game seconds a selection must stay before it counts, and the wait before the one-time start.
  static constexpr float kSettleSeconds = 0.5f;
  static constexpr float kStartDelaySeconds = 1.0f;
  // Cell widths a second of a near and of a far flight, and the widths beyond which a flight is far.
  static constexpr float kNearSpeedCells = 2.0f;
  static constexpr float kFarSpeedCells = 4.0f;
  static constexpr float kFarCells = 4.0f;
  // Decibels of the mixer's "EffectVolume" while the companion speaks, and otherwise.
  static constexpr float kSayingEffectVolume = -10.0f;
  static constexpr float kNormalEffectVolume = 0.0f;

  std::string_view TypeName() const override { return "NukoCompanionController"; }
  static void Fields(engine::FieldList<NukoCompanionController>& f);

  void Start() override;
  void OnDestroy() override;

  // Set in the scene.
  engine::Ref<NukoCompanion> nuko;
  // Set by the lobby screen at its initialisation.
  std::shared_ptr<engine::AudioMixer> am;
  engine::Ref<TownListMono> townListMono;
  // The speed of a far flight's deceleration over `DecelerationFlyDuration`, read at absolute time; an
  // empty curve is replaced at start by an ease over the companion's stop animation.
  engine::AnimationCurve decelerationCurve;
  std::function<void(std::shared_ptr<TownItem>)> EnterGameCallback;
  std::function<void(std::shared_ptr<TownItem>)> WillGuideVideoClickCallback;
  std::function<void(std::shared_ptr<TownItem>, bool)> ToggleWaitClickVideoButtonStateCallback;
  std::function<void(std::shared_ptr<TownItem>, bool hasVideo)> PlayVideoCallback;

  // For the lobby. `Interrupt`: silent, then the companion breaks off (and goes home with autoGoHome).
  void Interrupt(bool autoGoHome);
  // No idle timer or selection counter runs until `Recover`.
  void Silent();
  // Timer and counter may run again; the companion's state is reported again (at home this restarts the
  // timer and the counter). Before the one-time start has run, it runs now (when the component is live).
  void Recover();
  // The companion's guide to a video button, then `completion`. Before the one-time start (the companion is
  // not out yet) `completion` runs at once; while the guide already plays, nothing happens.
  void ShowVideo(std::function<void()> completion);
  void ClickVideoButton();
  void ScrollLobby();
  void OnClickTestBtn();

  // The flight's move parameters toward `gameCode`'s page; sets the companion's `far`, `left` and
  // `flyDuration`. Empty (and no flight) when the town or the list is gone.
  std::any PrepareMoveToItem(const std::string& gameCode);
  // The idle timer's, the selection counter's and the box tap's step.
  void TriggerGuideAndRecommend();
  bool IsInited() const { return _inited; }
  bool IsSilent() const { return _silent; }
  const std::shared_ptr<TownItem>& ItemForNukoCompanion() const { return _itemForNukoCompanion; }

  // NukoCompanion::IDelegate
  void NukoCompanionDidPlayGuideWatchVideoAnimation(NukoCompanion& nuko, bool hasVideo) override;
  void NukoCompanionDidClickBubble(NukoCompanion& nuko, int index) override;
  void NukoCompanionDidClickNuko(NukoCompanion& nuko) override;
  void NukoCompanionDidClickBox(NukoCompanion& nuko) override;
  void NukoCompanionWillSay(NukoCompanion& nuko) override;
  void NukoCompanionDidSay(NukoCompanion& nuko) override;
  std::any NukoCompanionWillFly(NukoCompanion& nuko) override;
  void NukoCompanionStartFly(NukoCompanion& nuko, const std::any& param) override;
  void NukoCompanionEnableScroll(NukoCompanion& nuko) override;
  void NukoCompanionReleaseBubble(NukoCompanion& nuko) override;
  void NukoCompanionWillGuideVideoClick(NukoCompanion& nuko) override;
  void NukoCompanionToggleWaitClickVideoButtonState(NukoCompanion& nuko, bool open) override;

 private:
  engine::Routine StartRoutine();
  engine::Routine InitNuko();
  engine::Routine WaitAppLaunchDone();
  engine::Routine SettleCheck();
  void StateChangedCallback(NukoCompanion& nuko, NukoCompanion::State state);
  void OnSelectIndexChanged(int index);
  // The town of `gameCode` with its bubble icon, or null (logged) when the town is gone or its art bundle
  // cannot be read; on null the companion's bundles are released, as no bubble goes up.
  std::shared_ptr<TownItem> TownWithIcon(const std::string& gameCode,
                                         std::shared_ptr<engine::Texture2D>& icon);
  void SetEffectVolume(float value);

  bool _inited = false;
  bool _silent = false;
  bool _wired = false;
  engine::Coroutine _coCheckSelectIndex{};
  std::shared_ptr<TownItem> _itemForNukoCompanion{};
};

}  // namespace NV::GameLobby
