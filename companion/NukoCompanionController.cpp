/*
 * Joins the companion to the lobby: it decides which state the companion enters and answers its
 * reports. Start wires the callbacks, waits, then runs InitNuko once for the launch greeting, the
 * welcome back or the box. From then on the model's trigger and taps on the companion or its box
 * load town icons and request a state, and a bubble tap stores the town that the later flight,
 * video and guide reports use. State changes drive the model's timer and counter, which `_silent`
 * holds back until Recover. A flight is computed in PrepareMoveToItem, passes through the
 * companion as an opaque value and reaches the list in NukoCompanionStartFly.
 */
#include "companion/NukoCompanionController.h"

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "companion/CompanionManager.h"
#include "core/NVLog.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/TownListMono.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicatorExtension;
using State = NukoCompanion::State;

constexpr const char* kBubbleIcon = "bubble.png";
constexpr const char* kEffectVolume = "EffectVolume";
// The move parameters hold exactly this many values (see `PrepareMoveToItem`).
constexpr std::size_t kMoveParamCount = 8;

// A town without an `introduction_video` object counts as having no video.
bool VideoOf(const TownItem& item) {
  return item.introduction_video && item.introduction_video->HasVideo();
}

// The town of `gameCode` with its bubble icon, or null (logged).
std::shared_ptr<TownItem> FindTownWithIcon(const std::string& gameCode,
                                           std::shared_ptr<engine::Texture2D>& icon) {
  // Cleared first, so the caller's icon is null on each failing path and never a leftover of an
  // earlier call.
  icon.reset();
  std::shared_ptr<TownItem> town = TownListDataSource::Instance().ItemForGameID(gameCode);
  if (!town) {
    NVLog::Warning("NukoCompanionController: no town " + gameCode + " in the list");
    return nullptr;
  }
  // A throwing load ends like a missing icon, with a null town and a log line, so the exception
  // does not reach the tap handler or trigger that asked.
  try {
    icon = town->LoadAsset<engine::Texture2D>(kBubbleIcon,
                                              std::string(NukoCompanionController::TownAbTagCompanion));
  } catch (const std::exception& e) {
    NVLog::Warning("NukoCompanionController: no art of " + gameCode + ": " + e.what());
    return nullptr;
  }
  if (!icon) {
    // A bubble without its town's picture would ask the child to guess; that town is left out.
    NVLog::Warning("NukoCompanionController: no bubble icon in the art of " + gameCode);
    return nullptr;
  }
  return town;
}

}  // namespace

void NukoCompanionController::Fields(engine::FieldList<NukoCompanionController>& f) {
  f("nuko", &NukoCompanionController::nuko);
}

// --- Start.

void NukoCompanionController::Start() {
  StartCoroutine(StartRoutine());
}

void NukoCompanionController::OnDestroy() {
  // The model's trigger outlives this screen and reads the controller through a weak handle, so it is
  // left as it is: the next screen's controller may already have set its own.
  if (NukoCompanion* n = nuko.get(); n && n->Delegate == this) n->Delegate = nullptr;
  // The list may outlive this controller, so its callback is removed here. The lambda holds a weak
  // handle as well and does nothing once the controller is gone.
  if (TownListMono* list = townListMono.get()) list->OnSelectIndexChanged = nullptr;
  // The screen can close in the middle of a spoken line, and with the delegate reset no
  // end-of-line report arrives here to raise the volume again.
  SetEffectVolume(kNormalEffectVolume);
}

// All callbacks are in place before the delay, so nothing is missed while it runs. InitNuko must
// come after the wiring, because its first state change already needs `StateChangedCallback`.
engine::Routine NukoCompanionController::StartRoutine() {
  if (NukoCompanion* n = nuko.get()) {
    n->Delegate = this;
    n->waitDuration = 3;
    engine::Ref<NukoCompanionController> self(this);
    n->StateChangedCallback = [self](NukoCompanion& who, State state) {
      if (NukoCompanionController* c = self.get()) c->StateChangedCallback(who, state);
    };
    // Only a curve without keys is replaced. The default eases from 0 to 1 over the length of the
    // stop animation: 0.8 seconds gives a curve from (0, 0) to (0.8, 1). A skeleton without that
    // animation reports 0, and the curve then takes 1 second.
    if (decelerationCurve.length() == 0) {
      const float dd = n->DecelerationFlyDuration();
      decelerationCurve = engine::AnimationCurve::EaseInOut(0, 0, dd > 0 ? dd : 1, 1);
    }
  }
  {
    engine::Ref<NukoCompanionController> self(this);
    // The model lives for the whole process, this controller only as long as its screen.
    CompanionManager::Instance().Trigger = [self] {
      if (NukoCompanionController* c = self.get()) c->TriggerGuideAndRecommend();
    };
    if (TownListMono* list = townListMono.get()) {
      list->OnSelectIndexChanged = [self](int index) {
        if (NukoCompanionController* c = self.get()) c->OnSelectIndexChanged(index);
      };
    }
  }
  // Tells Recover that InitNuko may be started directly, even while the start delay is still
  // running.
  _wired = true;
  co_await engine::WaitForSeconds{kStartDelaySeconds};
  co_await InitNuko();
}

engine::Routine NukoCompanionController::InitNuko() {
  // Returning while silent leaves `_inited` false, which lets Recover start this routine again
  // later. Once `_inited` is set, a second start, for instance from Recover and the delay both,
  // ends here.
  if (_silent || _inited) co_return;
  NukoCompanion* n = nuko.get();
  if (!n) co_return;
  _inited = true;
  CompanionManager& model = CompanionManager::Instance();
  // The flag lives in the model, which outlasts the screen, so one greeting is started per
  // process. `appLaunchCount` has to be set before ToState because it chooses the greeting.
  if (!model.IsAppLaunched) {
    model.IsAppLaunched = true;
    n->appLaunchCount = model.AppLaunchCount();
    n->ToState(State::AppLaunch);
    co_await WaitAppLaunchDone();
    co_return;
  }
  const std::optional<std::string>& back = model.GameCodeFromGameBack();
  if (!back || back->empty()) {
    n->ToState(State::InHome);
    co_return;
  }
  // The town's own clip goes in before the shared one, as the companion plays them in list order.
  // Either may be missing; the state is entered with whatever was found.
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  if (std::shared_ptr<TownItem> town = TownListDataSource::Instance().ItemForGameID(*back)) {
    try {
      if (auto own = town->LoadAsset<engine::AudioClip>(model.GameAudioPathForGameBack(),
                                                        std::string(TownAbTagCompanion)))
        clips.push_back(std::move(own));
    } catch (const std::exception& e) {
      NVLog::Warning(std::string("NukoCompanionController: no welcome-back clip of ") + *back + ": " +
                     e.what());
    }
  }
  if (auto shared = engine::Resources::Load<engine::AudioClip>(model.CommonAudioNameForGameBack()))
    clips.push_back(std::move(shared));
  n->commonSayAudioClips = std::move(clips);
  n->ToState(State::FromGameBack);
  // Forgets the game once its welcome back has been requested; otherwise the next screen's
  // controller would greet for the same game again.
  model.SetGameCodeFromGameBack({});
}

engine::Routine NukoCompanionController::WaitAppLaunchDone() {
  engine::Ref<NukoCompanion> who = nuko;
  // The wait ends when the companion is in another state or no longer exists, and the launch is
  // reported complete in both cases.
  engine::WaitWhile greeting{[who] { return who && who->state() == State::AppLaunch; }};
  co_await greeting;
  CompanionManager::Instance().AppLaunchComplete();
}

// --- For the lobby.

void NukoCompanionController::Interrupt(bool autoGoHome) {
  // Comes before the companion's own Interrupt: going home reports InHome, and that would start
  // the timer and counter again if `_silent` were not set yet.
  Silent();
  if (_inited)
    if (NukoCompanion* n = nuko.get()) n->Interrupt(autoGoHome);
}

// Holds until Recover. Before InitNuko has run, the flag alone is enough, since it makes that
// routine return at once.
void NukoCompanionController::Silent() {
  _silent = true;
  if (!_inited) return;
  CompanionManager::Instance().StopCounter();
  CompanionManager::Instance().StopTimer();
}

void NukoCompanionController::Recover() {
  _silent = false;
  if (_inited) {
    // Replays the current state as if it had just been entered, which restarts the timer and
    // counter when the companion is at home. The state is also logged once more.
    if (NukoCompanion* n = nuko.get()) StateChangedCallback(*n, n->state());
  } else if (isLive() && _wired) {
    StartCoroutine(InitNuko());
  }
}

void NukoCompanionController::ShowVideo(std::function<void()> completion) {
  NukoCompanion* n = nuko.get();
  if (!_inited || !n) {
    // The companion is not out yet; the child's tap still opens the video.
    if (completion) completion();
    return;
  }
  // A repeated call while the state runs changes nothing, and its completion is not run.
  if (n->state() == State::ShowVideo) return;
  // Also turns the controller silent, so the timer and counter stay off after the video until
  // Recover is called.
  Interrupt(false);
  n->ToState(State::ShowVideo, std::move(completion));
}

// Shares one flag with ScrollLobby, and the later write wins. The companion's wait for the video
// button reads the result.
void NukoCompanionController::ClickVideoButton() {
  if (NukoCompanion* n = nuko.get())
    n->flagWaitClickVideoButton = NukoCompanion::FlagWaitClickVideoButton::Clicked;
}

void NukoCompanionController::ScrollLobby() {
  if (NukoCompanion* n = nuko.get())
    n->flagWaitClickVideoButton = NukoCompanion::FlagWaitClickVideoButton::Canceled;
}

void NukoCompanionController::OnClickTestBtn() {
  try {
    if (NukoCompanion* n = nuko.get()) n->OnClickTestBtn();
  } catch (const std::exception& e) {
    NVLog::Warning(std::string("NukoCompanionController: test entry: ") + e.what());
  }
}

// --- The model's hooks.

void NukoCompanionController::StateChangedCallback(NukoCompanion&, State state) {
  CompanionManager& model = CompanionManager::Instance();
  // The timer and counter run only while the companion sits in its box, so no new recommendation
  // is triggered by them during a sequence. Arriving home also drops the town of the last bubble
  // tap.
  if (state == State::InHome) {
    _itemForNukoCompanion.reset();
    if (!_silent) {
      model.StartTimer();
      model.StartCounter();
    }
  } else {
    model.StopCounter();
    model.StopTimer();
  }
  // Sends the number of the state, for example 11 for InHome, so renumbering the enumeration
  // changes what is reported.
  AppNativeCommunicatorExtension::LogAction("town_partner_nukoshow", {{"nukoshow", static_cast<int>(state)}});
}

void NukoCompanionController::OnSelectIndexChanged(int) {
  // Each change restarts the settle time. Three quick selections give three AddCounterForTimer
  // calls but a single AddCount, for the one the child stayed on.
  StopCoroutine(_coCheckSelectIndex);
  CompanionManager::Instance().AddCounterForTimer();
  _coCheckSelectIndex = StartCoroutine(SettleCheck());
}

engine::Routine NukoCompanionController::SettleCheck() {
  co_await engine::WaitForSeconds{kSettleSeconds};
  CompanionManager::Instance().AddCount();
}

std::shared_ptr<TownItem> NukoCompanionController::TownWithIcon(const std::string& gameCode,
                                                                std::shared_ptr<engine::Texture2D>& icon) {
  std::shared_ptr<TownItem> town = FindTownWithIcon(gameCode, icon);
  // Without this town no bubble goes up, so the art bundles the companion holds (this town's, and a first
  // bubble's town) are let go.
  if (!town) TownListDataSource::Instance().RemoveAbByTag(std::string(TownAbTagCompanion));
  return town;
}

void NukoCompanionController::TriggerGuideAndRecommend() {
  NukoCompanion* n = nuko.get();
  if (!n) return;
  // A previous recommendation may have begun with a tap on the companion; left set, the flag would
  // make this one assume that it is already out of its box.
  n->flagFromNukoClick = false;
  CompanionManager& model = CompanionManager::Instance();
  // 1 offers two towns, 0 one town not played yet, and any other value shows a skill. If a town or
  // its icon is missing, the function returns and the companion stays in its present state.
  const std::int32_t b = model.GuideAndRecommendBehaviour();
  if (b == 1) {
    std::optional<std::string> code1, code2;
    model.RecommendAllGameCode(code1, code2);
    if (!code1 || !code2 || code1->empty() || code2->empty()) return;
    std::shared_ptr<engine::Texture2D> icon1, icon2;
    std::shared_ptr<TownItem> town1 = TownWithIcon(*code1, icon1);
    std::shared_ptr<TownItem> town2 = town1 ? TownWithIcon(*code2, icon2) : nullptr;
    if (!town1 || !town2) return;
    // Both lists are filled before ToState and in the same order, because a bubble's index is used
    // to look up its town. `hasVideo` waits for the tap, since the two towns may differ.
    n->bubbleTextures = {icon1, icon2};
    n->commonParams = {town1, town2};
    n->ToState(State::RecommendAll);
  } else if (b == 0) {
    std::optional<std::string> code = model.RecommendNotPlayedGameCode();
    if (!code || code->empty()) return;
    std::shared_ptr<engine::Texture2D> icon;
    std::shared_ptr<TownItem> town = TownWithIcon(*code, icon);
    if (!town) return;
    n->bubbleTextures = {icon};
    n->hasVideo = VideoOf(*town);
    n->needsVideoGuide = !model.ClickVideoGuideComplete();
    n->commonParams = {town};
    n->ToState(State::RecommendNotPlayed);
  } else {
    n->ToState(State::ShowSkill);
  }
}

// --- The companion's reports.

void NukoCompanionController::NukoCompanionDidPlayGuideWatchVideoAnimation(NukoCompanion&, bool hasVideo) {
  if (PlayVideoCallback) PlayVideoCallback(_itemForNukoCompanion, hasVideo);
}

void NukoCompanionController::NukoCompanionDidClickBubble(NukoCompanion& n, int index) {
  // With one bubble in use `commonParams` holds one town, so index 1 is ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= n.commonParams.size()) return;
  std::shared_ptr<TownItem> town = n.commonParams[static_cast<std::size_t>(index)];
  if (!town) return;
  // Kept until the companion is home again: the flight, the video and the guide callbacks all
  // refer to this town.
  _itemForNukoCompanion = town;
  n.hasVideo = VideoOf(*town);
  n.needsVideoGuide = !CompanionManager::Instance().ClickVideoGuideComplete();
  AppNativeCommunicatorExtension::LogAction("town_partner_click_icon", {{"game_id", town->game_code}});
  // A complete town is entered straight away. For one that is not, the bubbles stop accepting taps
  // and the companion's sequence carries on.
  if (town->GameIsComplete()) {
    if (EnterGameCallback) EnterGameCallback(town);
  } else {
    n.flagIsBubbleShowing = false;
  }
}

void NukoCompanionController::NukoCompanionDidClickNuko(NukoCompanion& n) {
  AppNativeCommunicatorExtension::LogAction("town_partner_click_nuko", nlohmann::json::object());
  CompanionManager& model = CompanionManager::Instance();
  if (model.ClickNukoBehaviour()) {
    n.ToState(State::ChangeFace);
    return;
  }
  std::optional<std::string> code = model.RecommendNotPlayedGameCode();
  if (!code || code->empty()) return;
  std::shared_ptr<engine::Texture2D> icon;
  std::shared_ptr<TownItem> town = TownWithIcon(*code, icon);
  if (!town) return;
  n.bubbleTextures = {icon};
  n.hasVideo = VideoOf(*town);
  n.commonParams = {town};
  // Tells the sequence that the companion is outside already; the trigger path sets the opposite.
  n.flagFromNukoClick = true;
  n.ToState(State::RecommendNotPlayed);
}

void NukoCompanionController::NukoCompanionDidClickBox(NukoCompanion&) {
  AppNativeCommunicatorExtension::LogAction("town_partner_click_box", nlohmann::json::object());
  TriggerGuideAndRecommend();
}

void NukoCompanionController::NukoCompanionWillSay(NukoCompanion&) {
  SetEffectVolume(kSayingEffectVolume);
}

void NukoCompanionController::NukoCompanionDidSay(NukoCompanion&) {
  SetEffectVolume(kNormalEffectVolume);
}

std::any NukoCompanionController::NukoCompanionWillFly(NukoCompanion&) {
  return PrepareMoveToItem(_itemForNukoCompanion ? _itemForNukoCompanion->game_code : std::string());
}

void NukoCompanionController::NukoCompanionStartFly(NukoCompanion&, const std::any& param) {
  // The pointer form of any_cast gives null for an empty value, so a flight without a target, for
  // which PrepareMoveToItem returns an empty one, moves nothing.
  const auto* values = std::any_cast<std::vector<std::any>>(&param);
  if (!values || values->size() != kMoveParamCount) return;
  TownListMono* list = townListMono.get();
  if (!list) return;
  try {
    // any_cast needs the exact type: an int or double in a float's place throws. The arguments are
    // evaluated before MoveTo is entered, so a wrong one cannot cause half a move.
    auto f = [&](std::size_t i) { return std::any_cast<float>((*values)[i]); };
    list->MoveTo(f(0), f(1), f(2), f(3), std::any_cast<const engine::AnimationCurve&>((*values)[4]), f(5),
                 f(6), f(7));
  } catch (const std::bad_any_cast&) {
    NVLog::Warning("NukoCompanionController: a flight with parameters of the wrong kind moves nothing");
  }
}

void NukoCompanionController::NukoCompanionEnableScroll(NukoCompanion&) {
  if (TownListMono* list = townListMono.get()) list->SetScrollEnabled(true);
}

void NukoCompanionController::NukoCompanionReleaseBubble(NukoCompanion&) {
  // Releases by tag, not by town, so it covers both bubbles' towns and the welcome-back clip,
  // which was loaded under the same tag.
  TownListDataSource::Instance().RemoveAbByTag(std::string(TownAbTagCompanion));
}

void NukoCompanionController::NukoCompanionWillGuideVideoClick(NukoCompanion&) {
  if (WillGuideVideoClickCallback) WillGuideVideoClickCallback(_itemForNukoCompanion);
}

void NukoCompanionController::NukoCompanionToggleWaitClickVideoButtonState(NukoCompanion&, bool open) {
  if (ToggleWaitClickVideoButtonStateCallback)
    ToggleWaitClickVideoButtonStateCallback(_itemForNukoCompanion, open);
}

// --- The flight.

std::any NukoCompanionController::PrepareMoveToItem(const std::string& gameCode) {
  NukoCompanion* n = nuko.get();
  TownListMono* list = townListMono.get();
  std::shared_ptr<TownItem> town =
      gameCode.empty() ? nullptr : TownListDataSource::Instance().ItemForGameID(gameCode);
  // Without a target the companion still gets defined values: a near flight of zero length, not
  // the figures of the previous one.
  if (!n || !list || !town) {
    if (n) {
      n->far = false;
      n->left = false;
      n->flyDuration = 0;
    }
    return {};
  }
  const float curX = list->ContentOffsetXForCurNormalizedPosition();
  const float tarX = list->ContentOffsetXForIndex(town->index);
  const float dd = n->DecelerationFlyDuration();
  const float w = list->CellWidth();
  const float distance = std::fabs(tarX - curX);
  float speed = kNearSpeedCells * w;
  float distance1 = distance;
  float distance2 = 0;
  bool far = false;
  // Strictly greater: with cells 200 wide and a limit of 4 cells, a way of 800 is near and 801
  // tries the far split into a constant-speed part and a slow-down part.
  if (distance > kFarCells * w) {
    const float farSpeed = kFarSpeedCells * w;
    float d1 = 0, d2 = 0;
    list->GetDistanceFromCurXToTarX(curX, tarX, farSpeed, dd, decelerationCurve, d1, d2);
    // When the slow-down alone is longer than the way, the split is empty and the list would not move:
    // such a flight goes the near way.
    if (d1 > 0 || d2 > 0) {
      speed = farSpeed;
      distance1 = d1;
      distance2 = d2;
      far = true;
    }
  }
  n->far = far;
  // The margin keeps rounding from turning the companion: a difference of -0.05 still counts as
  // not left.
  n->left = tarX - curX < -0.1f;
  // Covers the constant-speed part only; 900 units at 300 per second give 3 seconds. In a far
  // flight the slow-down of `dd` seconds comes on top. A cell width of 0 makes the speed 0, and
  // the check avoids dividing by it.
  n->flyDuration = speed > 0 ? distance1 / speed : 0;
  const float direction = n->left ? -1.0f : 1.0f;
  // Order, count and types are a contract with NukoCompanionStartFly, which reads by position and
  // expects the curve at index 4 and floats elsewhere. Change both together with
  // `kMoveParamCount`.
  return std::vector<std::any>{curX, tarX, direction, dd, decelerationCurve, speed, distance1, distance2};
}

void NukoCompanionController::SetEffectVolume(float value) {
  if (am) am->SetFloat(kEffectVolume, value);
}

}  // namespace NV::GameLobby
