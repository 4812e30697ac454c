/*
 * Drives the lobby screen through callbacks: `OnInit` wires the buttons, the parental gate, the
 * companion and the town list, then registers for download and user events. A tap on a cell leads
 * to a pop-up, a download or `EnterGame`; download events find their cell by game code and redraw
 * it. Callbacks that reach the screen from partners or the loader hold an `engine::Ref` and check
 * it first. The hooks in `LobbyPartners` may be empty, so each is tested before its call.
 * `_nukoShouldAppear` carries a postponed companion from the opening routines to `OnWillAppear`.
 */
#include "shell/LobbyUI.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "companion/CompanionManager.h"
#include "core/NVLog.h"
#include "core/ResLoader.h"
#include "extensions/UIButtonExtension.h"
#include "framework/MVCFacade.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/NotificationCenter.h"
#include "lobby/PlatformUtils.h"
#include "lobby/SoundManager.h"
#include "lobby/SystemConfig.h"
#include "lobby/UserCenter.h"
#include "parents/GuideUserCommentDataManager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/settings.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/detail/family_app_link.h"
#include "shell/detail/lobby_cells.h"
#include "towns/ClientAssetsManager.h"
#include "towns/GameLoader.h"
#include "towns/TownCell.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicatorExtension;

// Goes to the log in `OnInit`; the toast text below is what the child sees, shown later by
// `OnOpen`.
constexpr const char* kEmptyListError = "m_IslandScene_CSV is null!";
constexpr const char* kEmptyListToast = "Oops, something went wrong.";
// The `from` of the video pop-up: the companion asked, or the child tapped the cell's video button.
constexpr int kVideoFromCompanion = 0;
constexpr int kVideoFromCell = 1;
// The parental gate's `verifyFrom` and the promotion pop-ups' `from` for the lobby.
constexpr int kVerifyFromLobby = 1;
constexpr int kDivertFromLobby = 1;
// The one promotion with a pop-up of its own, which gets just the code; the general pop-up also
// gets the item.
constexpr const char* kTolvikCode = "town_tolvik";

// The town's intro video: the packaged copy when there is one, else the remote one.
std::string VideoSource(const TownItem& item) {
  // A town without a video gives an empty string, and the callers pass it on to the pop-up
  // unchecked.
  if (!item.introduction_video) return {};
  return item.introduction_video->fileUrl.empty() ? item.introduction_video->url
                                                  : item.introduction_video->fileUrl;
}

void LogGameAction(const std::string& action, const std::string& gameCode) {
  AppNativeCommunicatorExtension::LogAction(action, {{"game_id", gameCode}});
}

}  // namespace

// Registers each member under the name that the template's references are stored by, so the
// strings are data: renaming a member does not call for renaming its string.
void LobbyUI::Fields(engine::FieldList<LobbyUI>& f) {
  f("m_BtnParents", &LobbyUI::m_BtnParents);
  f("m_BtnHome", &LobbyUI::m_BtnHome);
  f("btnAppIcon", &LobbyUI::btnAppIcon);
  f("m_BtnPlumioPlus", &LobbyUI::m_BtnPlumioPlus);
  f("m_townListMono", &LobbyUI::m_townListMono);
  f("nukoContainer", &LobbyUI::nukoContainer);
  f("topLeftButtons", &LobbyUI::topLeftButtons);
  f("topRightButtons", &LobbyUI::topRightButtons);
  f("goInteractable", &LobbyUI::goInteractable);
  f("am", &LobbyUI::am);
}

// --- Panel hooks.

void LobbyUI::OnInit() {
  TownListDataSource::Instance().UpdateDivertStatus();
  if (engine::Button* parents = m_BtnParents.get())
    parents->onClick().Subscribe([this] { OnClickParents(); });
  if (engine::Button* home = m_BtnHome.get()) home->onClick().Subscribe([this] { OnClickBtnHome(); });
  // Asks for the latest version just when none is known yet, so reopening the lobby does not
  // repeat the request.
  if (!UserCenter::GetLatestAppVersion()) UserCenter::RefreshLatestAppVersion();
  _bgm = GetComponent<engine::AudioSource>();

  if (LobbyPartners::addParentsVerifyHandlers) {
    // The gate outlives the screen; the handlers are removed in `OnClose`, and a late call finds no screen.
    engine::Ref<LobbyUI> self(this);
    LobbyPartners::addParentsVerifyHandlers(
        *this,
        [self] {
          if (LobbyUI* screen = self.get()) screen->OnParentsVerifyShow();
        },
        [self] {
          if (LobbyUI* screen = self.get()) screen->OnParentsVerifyClose();
        });
  }

  if (NV::Third::Extension::UIButtonExtension* plus = m_BtnPlumioPlus.get()) {
    // All three conditions must hold: a platform other than Android, user status 0 and the switch
    // at 1. Otherwise the button is hidden and gets no click handler, and no show event is logged.
    const bool shown = engine::Application::platform() != engine::RuntimePlatform::Android &&
                       UserCenter::UserStatus() == 0 && TownListDataSource::Instance().PlusSwitch() == 1;
    plus->gameObject()->SetActive(shown);
    if (shown) {
      plus->onClick().Subscribe([this] { OnClickPlumioPlus(); });
      AppNativeCommunicatorExtension::LogAction("town_plumioplus_entry_show");
    }
  }
  if (engine::Button* appIcon = btnAppIcon.get()) appIcon->gameObject()->SetActive(false);

  if (LobbyPartners::setupCompanion) {
    // The companion may call back after this screen is destroyed. Each callback therefore holds a
    // reference that turns up empty by then, instead of a bare `this`.
    engine::Ref<LobbyUI> self(this);
    LobbyCompanionCallbacks callbacks{
        .EnterGameCallback =
            [self](std::shared_ptr<TownItem> item) {
              if (LobbyUI* screen = self.get()) screen->EnterGame(item);
            },
        .ToggleWaitClickVideoButtonStateCallback =
            [self](std::shared_ptr<TownItem> item, bool open) {
              if (LobbyUI* screen = self.get())
                screen->NukoCompanionToggleWaitClickVideoButtonStateCallback(item, open);
            },
        .WillGuideVideoClickCallback =
            [self](std::shared_ptr<TownItem> item) {
              if (LobbyUI* screen = self.get()) screen->NukoCompanionWillGuideVideoClickCallback(item);
            },
        .PlayVideoCallback =
            [self](std::shared_ptr<TownItem> item, bool hasVideo) {
              if (LobbyUI* screen = self.get())
                screen->NukoCompanionControllerPlayVideoCallback(item, hasVideo);
            },
    };
    LobbyPartners::setupCompanion(*this, am, m_townListMono.get(), std::move(callbacks));
  }
  // The companion starts switched off. It comes on through `ShowNuko`, or through `OnWillAppear`
  // when a rating prompt has to pass first.
  SetCompanionEnabled(false);

  if (TownListMono* list = m_townListMono.get()) {
    // Without a mixer, or without a group matching "Master/Effect", the list keeps the effect
    // group it already has. With several matches the first one is taken.
    if (am) {
      const auto groups = am->FindMatchingGroups("Master/Effect");
      if (!groups.empty()) list->effectGroup = groups.front();
    }
    // The delegate is set before the start index, so that whatever the list reports while it takes
    // the index already reaches this screen.
    list->Delegate = this;
    list->SetupCurIndex(GameLobby::Instance().CurLobbyIndex());
  }
  if (LobbyPartners::plusAppListSetDelegate) LobbyPartners::plusAppListSetDelegate(*this, this);

  const SystemConfig::SafeInset inset = SystemConfig::Instance().ScreenSafeInset();
  // Pins a corner group when its side has no real inset: an inset of 0 or 9 gives x = 30, while 10
  // or 44 keeps the template's x. The right group is the mirror image with -30, and y stays as it
  // was in both.
  if (engine::RectTransform* left = topLeftButtons.get(); left && inset.left < kMinSafeInset) {
    left->set_anchoredPosition({kCornerInsetX, left->anchoredPosition().y});
  }
  if (engine::RectTransform* right = topRightButtons.get(); right && inset.right < kMinSafeInset) {
    right->set_anchoredPosition({-kCornerInsetX, right->anchoredPosition().y});
  }

  // Leaving here keeps `_observing` false, which is how `OnOpen` learns that there are no towns to
  // show. The screen then follows neither downloads nor user changes.
  if (TownListDataSource::Instance().TownItems().empty()) {
    NVLog::Error(kEmptyListError);
    return;
  }
  DownloadManager::Instance()->AddObserver(this);
  _observing = true;
  NotificationCenter::Register("noti_user_info_update", this, &LobbyUI::OnUserInfoUpdate);
}

void LobbyUI::OnOpen(const RLFramework::UIArgs& args) {
  if (!_observing) {
    // An empty landscape with nothing to tap: the child is told instead. Opened here rather than in
    // `OnInit`, whose toast this screen's opening would close again.
    ClientAssetsManager::Instance().OpenToastUI(kEmptyListToast, "OK", nullptr, nullptr, true, kToastSource);
  }
  // The pointer is null when no reason was passed, as when the parents' center opens the lobby;
  // that falls to the last branch, which shows the companion without a rating attempt.
  const int* reason = RLFramework::UIArg<int>(args, 0);
  if (reason && *reason == GameLobby::kFromLaunch) {
    StartCoroutine(OnOpenFromLaunch());
  } else if (reason && *reason == GameLobby::kFromGame) {
    StartCoroutine(OnOpenFromGame());
  } else {
    ShowNuko();
  }
}

// Takes back the registrations made in `OnInit`, including the gate's handlers. The gate and the
// download manager live longer than the screen, so anything left registered would still be called
// after it closes.
void LobbyUI::OnClose() {
  NVLog::Print("OnClose");
  NotificationCenter::Remove(this);
  DownloadManager::Instance()->RemoveObserver(this);
  _observing = false;
  if (LobbyPartners::removeParentsVerifyHandlers) LobbyPartners::removeParentsVerifyHandlers(*this);
}

// Mirror of `OnWillDisappear`: restores the cell's voice, unmutes and lets the companion recover.
// `OnParentsVerifyClose` also calls it directly, so it must work without a real change of panels.
void LobbyUI::OnWillAppear() {
  if (TownListMono* list = m_townListMono.get()) list->RestoreCurrentCellVoice();
  MuteVoices(false);
  if (LobbyPartners::companionRecover) LobbyPartners::companionRecover(*this);
  // Set by the opening routines when a rating prompt comes first. Clearing it here makes the
  // postponed entrance happen once, not on each later return to the lobby.
  if (_nukoShouldAppear) {
    SetCompanionEnabled(true);
    _nukoShouldAppear = false;
  }
}

void LobbyUI::OnWillDisappear() {
  if (TownListMono* list = m_townListMono.get()) list->MuteCurrentCellVoice();
  MuteVoices(true);
  // A video that the companion itself opened is part of its own performance, so it is merely
  // silenced and can carry on afterwards. Any other reason to step aside interrupts it and drops
  // the pending wait for a video button.
  if (_passiveAlert) {
    if (LobbyPartners::companionSilent) LobbyPartners::companionSilent(*this);
  } else {
    if (LobbyPartners::companionInterrupt) LobbyPartners::companionInterrupt(*this, true);
    _waitingClickVideoButtonCell.reset();
  }
}

void LobbyUI::OnParentsVerifyShow() {
  // The focus test keeps the gate from pausing a lobby that already lies under another panel and
  // is therefore paused.
  if (IsFocus()) OnWillDisappear();
}

void LobbyUI::OnParentsVerifyClose() {
  if (IsFocus()) OnWillAppear();
}

// --- Every frame.

void LobbyUI::Update() {
  // Polled each frame instead of being switched by events, so the lock ends by itself whichever of
  // the two causes ends last.
  const bool flying = LobbyPartners::companionFlying && LobbyPartners::companionFlying(*this);
  if (flying || _loadingGame) {
    DisableClick();
  } else {
    EnableClick();
  }
}

void LobbyUI::DisableClick() {
  // `_enableClick` records what was last written to both buttons, so `Update` touches them just on
  // a change. Code that sets `interactable` on them elsewhere would put the flag out of step.
  if (!_enableClick) return;
  if (engine::Button* parents = m_BtnParents.get()) parents->set_interactable(false);
  if (engine::Button* home = m_BtnHome.get()) home->set_interactable(false);
  _enableClick = false;
}

void LobbyUI::EnableClick() {
  if (_enableClick) return;
  if (engine::Button* parents = m_BtnParents.get()) parents->set_interactable(true);
  if (engine::Button* home = m_BtnHome.get()) home->set_interactable(true);
  _enableClick = true;
}

// --- The companion and the screen's sound.

void LobbyUI::ShowNuko() {
  SetCompanionEnabled(true);
  // Cleared so that a postponed entrance still pending is not carried out again by the next
  // `OnWillAppear`.
  _nukoShouldAppear = false;
}

void LobbyUI::SetCompanionEnabled(bool on) {
  if (LobbyPartners::companionSetEnabled) LobbyPartners::companionSetEnabled(*this, on);
}

void LobbyUI::MuteVoices(bool mute) {
  // The music and the companion's voice are separate sources, and either may be absent without
  // keeping the other from being set.
  if (engine::AudioSource* bgm = _bgm.get()) bgm->set_mute(mute);
  if (!LobbyPartners::companionAudio) return;
  if (engine::AudioSource* voice = LobbyPartners::companionAudio(*this)) voice->set_mute(mute);
}

// --- Buttons.

void LobbyUI::OnClickBtnHome() {
  AppNativeCommunicatorExtension::LogAction("town_click_home");
  ClientAssetsManager::Instance().OpenUI<LauncherUI>({});
}

void LobbyUI::OnClickParents() {
  AppNativeCommunicatorExtension::LogAction("town_click_centericon");
  if (LobbyPartners::showParentsVerify) {
    // Passing the gate can take a while; if the lobby is gone by then, the answer is dropped and
    // the parents' center is not opened from here.
    engine::Ref<LobbyUI> self(this);
    LobbyPartners::showParentsVerify(
        [self] {
          if (LobbyUI* screen = self.get()) screen->OnVerifyDone();
        },
        nullptr, kVerifyFromLobby);
  } else {
    NVLog::Warning("LobbyUI: no parental gate; the parents' center stays closed");
  }
  SoundManager::Instance().PlaySound("town_home_user");
}

void LobbyUI::OnVerifyDone() {
  // Without the parents' center there is nothing to go to, so the lobby stays.
  std::function<void()> openParentCenter = LobbyPartners::openParentCenter;
  if (!openParentCenter) {
    NVLog::Warning("LobbyUI: no parents' center to open");
    return;
  }
  // Closing destroys the screen, so no member is used from here on; `openParentCenter` is a local
  // copy and stays callable.
  CloseSelf();
  openParentCenter();
}

void LobbyUI::OnClickPlumioPlus() {
  AppNativeCommunicatorExtension::LogAction("town_plumioplus_entry_click");
  PlusVipManager* manager = LobbyPartners::plusVipManager ? LobbyPartners::plusVipManager() : nullptr;
  if (!manager) {
    NVLog::Warning("LobbyUI: no family-app list");
    return;
  }
  // The first tap may only start the request. Nothing here opens the strip once the data arrives,
  // so the child taps again.
  if (!manager->CheckDataReady()) {
    manager->RequestAll();
    AppNativeCommunicatorExtension::ShowToast("Loading...");
    return;
  }
  if (!LobbyPartners::plusAppListToggle) return;
  // The callback captures nothing and looks the manager up again, so it depends neither on this
  // screen nor on the pointer fetched above. It logs one event per app in the list.
  LobbyPartners::plusAppListToggle(*this, [] {
    // The list as it is when the strip has opened.
    PlusVipManager* current = LobbyPartners::plusVipManager ? LobbyPartners::plusVipManager() : nullptr;
    if (!current || !current->AppItems()) return;
    for (const std::shared_ptr<PlusVipManager::AppItem>& app : *current->AppItems()) {
      if (app)
        AppNativeCommunicatorExtension::LogAction("town_plumioplus_icon_show", {{"icon_name", app->AppName}});
    }
  });
}

// --- The town list.

void LobbyUI::UpdateCellsUI() {
  if (TownListMono* list = m_townListMono.get()) list->UpdateCellsUI();
}

void LobbyUI::TownListMonoDidSetupUI(TownListMono& mono) {
  engine::RectTransform* container = mono.TransformContainer();
  // The companion's container takes over the scale of the town list, so both keep their
  // proportions to each other.
  if (container && nukoContainer) nukoContainer->set_localScale(container->localScale());
}

void LobbyUI::TownListMonoDidSelectCell(TownListMono& /*mono*/, TownCell& cell) {
  const std::shared_ptr<TownItem>& item = cell.Item();
  if (!item) return;
  LogGameAction("town_gamespine_show", item->game_code);
  // The stored index decides where the next lobby opens, through `SetupCurIndex`. Once a town is
  // being entered it must stay put: if town 3 is loading and the list then settles on 4, the index
  // remains 3.
  if (!_hasEnterGame) GameLobby::Instance().SetCurLobbyIndex(item->index);
}

// Decides in a fixed order: a promotion opens its pop-up, a busy town is just redrawn, a complete
// and current town is entered, and anything else starts a download.
void LobbyUI::TownListMonoDidClickCell(TownListMono& /*mono*/, TownCell& cell) {
  CompanionManager::Instance().ResetCounter();
  CompanionManager::Instance().ResetTimer();
  // A copy, not a reference into the cell, so the item stays alive even if redrawing or entering
  // changes what the cell holds.
  const std::shared_ptr<TownItem> item = cell.Item();
  if (!item) return;
  const std::string code = item->game_code;

  if (item->item_type == TownItem::kPromotion) {
    cell.UpdateUI();
    if (code == kTolvikCode) {
      if (LobbyPartners::openDivertTolvikAlert) {
        LobbyPartners::openDivertTolvikAlert(code, kDivertFromLobby);
      } else {
        NVLog::Warning("LobbyUI: no promotion pop-up for " + code);
      }
    } else if (LobbyPartners::openDivertAlert) {
      LobbyPartners::openDivertAlert(item, code, kDivertFromLobby);
    } else {
      NVLog::Warning("LobbyUI: no promotion pop-up for " + code);
    }
    LogGameAction("town_click_themebutton", code);
    return;
  }
  // A second tap during a running download must not start another one, so it just refreshes the
  // cell.
  if (DownloadManager::Instance()->IsGameBusy(code)) {
    cell.UpdateUI();
    return;
  }
  // Being complete is not enough: a town that is fully on the device but needs an update goes on
  // to the download below.
  if (!item->GameNeedUpdate() && item->GameIsComplete()) {
    LogGameAction("town_click_themebutton", code);
    EnterGame(item);
    return;
  }
  LogGameAction("town_click_themedownload", code);
  ClientAssetsManager::Instance().ResetToastUISource(kToastSource);
  // Only the head is requested here; its result arrives in `DownloadGameHeadDidComplete`. The
  // redraw follows the call so that the cell reflects the download just begun.
  DownloadManager::Instance()->DownloadGameHead(code, item->game_resource_url, item->game_json_md5);
  cell.UpdateUI();
}

void LobbyUI::TownListMonoScrolled(TownListMono& /*mono*/) {
  // Scroll events come often, so without a pending wait this ends at once. Otherwise the companion
  // is told of the cancellation, since the button it points at may have moved away.
  if (!_waitingClickVideoButtonCell) return;
  if (LobbyPartners::companionSetWaitClickVideoButton)
    LobbyPartners::companionSetWaitClickVideoButton(*this, WaitClickVideoButtonFlag::Canceled);
  _waitingClickVideoButtonCell.reset();
}

void LobbyUI::TownListMonoDidClickCellBtnVideo(TownListMono& /*mono*/, TownCell& cell) {
  const std::shared_ptr<TownItem> item = cell.Item();
  // The tap is reported but the wait is not cleared here. It ends when the companion calls for the
  // video, when the list scrolls, or when the lobby is interrupted.
  if (_waitingClickVideoButtonCell) {
    // While the companion points at a video button, only that button counts, and only as the answer.
    if (item == _waitingClickVideoButtonCell && LobbyPartners::companionSetWaitClickVideoButton)
      LobbyPartners::companionSetWaitClickVideoButton(*this, WaitClickVideoButtonFlag::Clicked);
    return;
  }
  if (!item) return;
  // The companion's guide to videos plays before the first video; once it is saved as complete,
  // taps open the video directly.
  if (CompanionManager::Instance().ShowVideoGuideComplete()) {
    PlayCellVideo(item);
    return;
  }
  engine::Ref<LobbyUI> self(this);
  // Holds the item itself, so the right town's video plays even if its cell has been reused
  // meanwhile. The guide is saved as complete even when the lobby is gone, so it does not play
  // again.
  auto afterGuide = [self, item] {
    // The guide takes time; the child may have left the lobby meanwhile.
    if (LobbyUI* screen = self.get(); screen && screen->IsFocus()) screen->PlayCellVideo(item);
    CompanionManager::Instance().SaveVideoGuideComplete();
  };
  if (LobbyPartners::companionShowVideo) {
    LobbyPartners::companionShowVideo(*this, std::move(afterGuide));
  } else {
    // Without a companion there is no guide to wait for, and the video opens at once.
    afterGuide();
  }
}

void LobbyUI::PlayCellVideo(const std::shared_ptr<TownItem>& item) {
  // `item` must not be null; the caller has checked it. The close callback is empty because
  // `_passiveAlert` is not set for a video the child opened, so there is nothing to undo.
  if (LobbyPartners::openVideoAlert) {
    LobbyPartners::openVideoAlert(VideoSource(*item), kVideoFromCell, item->game_code, [] {});
  } else {
    NVLog::Warning("LobbyUI: no video pop-up for " + item->game_code);
  }
  AppNativeCommunicatorExtension::LogAction("town_partner_videoshow",
                                            {{"game_id", item->game_code}, {"video_from", kVideoFromCell}});
}

// --- Entering a town.

void LobbyUI::EnterGame(const std::shared_ptr<TownItem>& item) {
  // Two flags follow a load. Both are true while it runs; after a success `_loadingGame` is false
  // and `_hasEnterGame` stays true, which blocks a second entry; after a failure both are false.
  if (_hasEnterGame || !item) return;
  _loadingGame = true;
  _hasEnterGame = true;
  GameLobby::Instance().SetCurLobbyIndex(item->index);
  const std::string code = item->game_code;
  engine::Ref<LobbyUI> self(this);
  // Shared by the early failure below and by the loader, so both ends reset the flags the same
  // way. `code` is copied because the load can outlast this call and the screen.
  auto onLoaded = [self, code](bool ok) {
    if (LobbyUI* screen = self.get()) {
      screen->_loadingGame = false;
      // A town that did not load stays enterable: the child may tap it again.
      if (!ok) screen->_hasEnterGame = false;
    }
    // Runs whether or not the screen still exists, and for failures too. It comes last because the
    // switch may close the lobby, and no member is used after it.
    GameLobby::Instance().SwitchToGame(ok, code);
  };
  const std::optional<std::string> cachePath = AppRunningEnvironment::GetThirdGameResCachePath(code);
  const std::optional<std::string> bundlePath = AppRunningEnvironment::GetThirdGameResBundlePath(code);
  const std::shared_ptr<GameCache> cache = ClientAssetsManager::Instance().GameCache;
  // A missing folder or cache takes the normal failure path; a plain return would leave
  // `_loadingGame` set and the corner buttons locked.
  if (!cachePath || !bundlePath || !cache) {
    NVLog::Error("LobbyUI: " + code + " cannot be started here");
    onLoaded(false);
    return;
  }
  // The resource loader is pointed at this town's folders before the load starts, since the
  // loading relies on it.
  NV::Game::Core::ResLoader::Init(*cachePath, *bundlePath, true, item->game_resource_url, code,
                                  PlatformUtils::Instance().CurRuntimePlatform());
  GameLoader::Instance().LoadGame(*cache, item, std::move(onLoaded));
}

// --- Downloads.

TownCell* LobbyUI::CellForTask(const std::string& gameCode) const {
  TownListMono* list = m_townListMono.get();
  // Download events can arrive before the list has started; the callers treat null as nothing to
  // draw.
  if (!list || !list->IsStarted()) return nullptr;
  return list->CellForGameId(gameCode);
}

void LobbyUI::DownloadTaskDidSuccess(DownloadTask& task) {
  if (TownCell* cell = CellForTask(task.TaskName())) cell->UpdateUI();
}

void LobbyUI::DownloadTaskDidFailed(DownloadTask& task) {
  TownCell* cell = CellForTask(task.TaskName());
  // A failure of a town that has no cell in this list stays silent: no toast, no redraw.
  if (!cell) return;
  detail::OpenDownloadFailureToast();
  cell->UpdateUI();
}

void LobbyUI::DownloadTaskDidUpdateProgress(DownloadTask& task) {
  if (TownCell* cell = CellForTask(task.TaskName())) detail::ShowDownloadProgress(*cell, task);
}

void LobbyUI::DownloadTaskPostProcessingDidSuccess(DownloadTask& task) {
  if (TownCell* cell = CellForTask(task.TaskName())) cell->UpdateUI();
}

void LobbyUI::DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                          const std::string& /*gameResourceUrl*/,
                                          const std::string& /*gameJsonMd5*/) {
  TownCell* cell = CellForTask(gameCode);
  if (!cell) return;
  if (!success) detail::OpenDownloadFailureToast();
  cell->UpdateUI();
}

void LobbyUI::OnUserInfoUpdate(const std::string& /*name*/, const nlohmann::json& /*params*/) {
  // Sent before the redraw, so whatever its handlers update right away is already in place when
  // the cells are drawn.
  RLFramework::MVCFacade::SendNotification("UpdateItemInfo");
  UpdateCellsUI();
}

// --- The companion's calls.

void LobbyUI::NukoCompanionWillGuideVideoClickCallback(const std::shared_ptr<TownItem>& item) {
  // From now on a tap on a video button counts as an answer to the companion, as
  // `TownListMonoDidClickCellBtnVideo` shows, until the item is reset.
  _waitingClickVideoButtonCell = item;
}

void LobbyUI::NukoCompanionToggleWaitClickVideoButtonStateCallback(const std::shared_ptr<TownItem>& item,
                                                                   bool open) {
  if (!item) return;
  TownListMono* list = m_townListMono.get();
  // The cell is looked up on each call because it may have been rebuilt or unloaded since the
  // companion chose the item; without a cell there is nothing to animate.
  TownCell* cell = list ? list->CellForGameId(item->game_code) : nullptr;
  if (!cell) return;
  if (open) {
    cell->PlayVideoGuideAnimation();
  } else {
    cell->StopVideoGuideAnimation();
  }
}

void LobbyUI::NukoCompanionControllerPlayVideoCallback(const std::shared_ptr<TownItem>& item, bool hasVideo) {
  if (hasVideo && item) {
    // Must be set before the pop-up opens: if the pop-up makes the lobby step aside,
    // `OnWillDisappear` reads the flag, and a false one would interrupt the companion.
    _passiveAlert = true;
    engine::Ref<LobbyUI> self(this);
    auto onClose = [self] {
      LobbyUI* screen = self.get();
      if (!screen) return;
      screen->_passiveAlert = false;
      if (LobbyPartners::companionSetCanHideNuko) LobbyPartners::companionSetCanHideNuko(*screen, true);
    };
    if (LobbyPartners::openVideoAlert) {
      LobbyPartners::openVideoAlert(VideoSource(*item), kVideoFromCompanion, item->game_code,
                                    std::move(onClose));
    } else {
      NVLog::Warning("LobbyUI: no video pop-up for " + item->game_code);
      // With no pop-up there will be no closing, so the handler runs now; otherwise the flag would
      // stay set and the companion would not be told that it may hide.
      onClose();
    }
    AppNativeCommunicatorExtension::LogAction(
        "town_partner_videoshow", {{"game_id", item->game_code}, {"video_from", kVideoFromCompanion}});
  } else {
    // No video to play: reaches the same end state as a closed pop-up, at once.
    _passiveAlert = false;
    if (LobbyPartners::companionSetCanHideNuko) LobbyPartners::companionSetCanHideNuko(*this, true);
  }
  // Either way the companion's request is settled, so video buttons react to plain taps again.
  _waitingClickVideoButtonCell.reset();
}

// --- Family apps.

void LobbyUI::PlusAppListCellDidClick(PlusAppListCell* /*cell*/,
                                      const std::shared_ptr<PlusVipManager::AppItem>& item) {
  // Closes the strip before the item is checked, so a tap on an empty cell closes it too.
  if (LobbyPartners::plusAppListClose) LobbyPartners::plusAppListClose(*this);
  if (!item) return;
  AppNativeCommunicatorExtension::LogAction("town_plumioplus_icon_click", {{"icon_name", item->AppName}});
  // The scheme comes from the server: anything but a plain app scheme would let the list open web
  // pages, files or scripts, so such a scheme is not tried at all.
  std::optional<std::string> target = detail::FamilyAppSchemeTarget(item->Scheme);
  if (!target) NVLog::Warning("LobbyUI: the family app " + item->AppName + " has no usable scheme");
  // The store page is the fallback in two cases: the scheme was rejected, or the device cannot
  // open it, as when the app is not installed. The order of the test matters, since `target` may
  // be empty.
  if (!target || !AppNativeCommunicatorExtension::CanOpenUrl(*target)) {
    const std::optional<std::string> prefix = engine::Settings::GetString(kStoreAppPageSetting);
    if (!prefix) NVLog::Warning(std::string("LobbyUI: no setting ") + kStoreAppPageSetting);
    // Without the setting the prefix is an empty string, and the result is tested again below; if
    // the page cannot be opened either, the tap ends without opening anything.
    target = detail::FamilyAppStorePageTarget(prefix.value_or(""), item->AppleId);
    if (!target || !AppNativeCommunicatorExtension::CanOpenUrl(*target)) return;
  }
  AppNativeCommunicatorExtension::OpenUrl(*target, nlohmann::json::object());
}

// --- Routines.

engine::Routine LobbyUI::TryAlertCommentView(float alertDelay) {
  // `_resTryAlertCommentView` has to be written before the first `co_await`, because
  // `OnOpenFromLaunch` reads it right after starting this routine. A user status other than 0 ends
  // the attempt without asking the rating rules.
  if (UserCenter::UserStatus() != 0) {
    _resTryAlertCommentView = false;
    co_return;
  }
  if (GuideUserCommentDataManager::CanAlertCommentView()) {
    _resTryAlertCommentView = true;
    if (engine::GameObject* blocker = goInteractable.get()) blocker->SetActive(true);
    co_await engine::WaitForSeconds{alertDelay};
    // Fetched again after the wait, because the object may have been destroyed during the delay.
    if (engine::GameObject* blocker = goInteractable.get()) blocker->SetActive(false);
  } else {
    _resTryAlertCommentView = false;
  }
  // Kept in shared memory because the callback may arrive after this routine has ended with its
  // screen; a local flag would be gone by then.
  auto answered = std::make_shared<bool>(false);
  GuideUserCommentDataManager::AutoDisplayCommentView([answered](int /*score*/) { *answered = true; });
  // The answer can come during the call itself, in which case there is nothing to wait for. The
  // call is also made when no prompt was due, so that case relies on the callback too.
  if (*answered) co_return;
  engine::WaitUntil wait{[answered] { return *answered; }};
  co_await wait;
}

engine::Routine LobbyUI::OnOpenFromLaunch() {
  engine::Coroutine attempt = StartCoroutine(TryAlertCommentView(2.5f));
  // Readable already because the routine runs up to its first wait when started. With a prompt due
  // this routine ends here, while the attempt goes on by itself for its 2.5 seconds and the
  // answer.
  if (_resTryAlertCommentView) {
    // The companion comes once the lobby is the top panel again, after the prompt.
    _nukoShouldAppear = true;
    co_return;
  }
  co_await attempt;
  ShowNuko();
}

engine::Routine LobbyUI::OnOpenFromGame() {
  engine::Coroutine attempt = StartCoroutine(TryAlertCommentView(1.0f));
  co_await attempt;
  // Unlike after a launch, the result is read once the attempt has ended, answer included. The
  // delay is 1 second instead of 2.5, and after a prompt the companion waits for the next
  // `OnWillAppear`.
  if (_resTryAlertCommentView) {
    _nukoShouldAppear = true;
  } else {
    ShowNuko();
  }
}

}  // namespace NV::GameLobby
