#pragma once
// The main lobby screen: the scrolling town list with its cells, the companion over it, the home button,
// the parents' button behind the parental gate and, where it applies, the entry of the family-app strip.
// It handles taps on town cells (download, enter, promotion), starts a town, follows town downloads as a
// download observer and redraws the cells, plays towns' intro videos, answers the companion's calls, tries
// a rating prompt after it opens and then lets the companion appear, and opens family apps.
//
// Each opening makes a new screen object and a closing destroys it, so every runtime field starts at its
// default on each entry. Partners that other work brings are reached through `LobbyPartners`. Opened by
// the lobby switch with [reason, gameCode] (reason 1 after the loading screen, 2 back from a town), by the
// parents' center with no arguments. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/serialization.h"
#include "shell/LobbyPartners.h"
#include "towns/DownloadManager.h"
#include "towns/TownListMono.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace NV::Third::Extension {
class UIButtonExtension;
}

namespace NV::GameLobby {

class TownCell;
class TownItem;

class LobbyUI : public RLFramework::UGUIPanel,
                public TownListMonoDelegate,
                public DownloadManager::Observer,
                public PlusAppListCellDelegate {
 public:
  static constexpr std::string_view uiResource = "UI/LobbyUI/LobbyUI";
  // The toast source of the screen's failure toasts.
  static constexpr const char* kToastSource = "Lobby";
  // The setting that holds the store's app-page link up to the app's id (scheme, host and "/app/id").
  static constexpr const char* kStoreAppPageSetting = "links.store_app_page_prefix";
  // The x of the corner button groups on a screen without a side inset, in design units.
  static constexpr float kCornerInsetX = 30.0f;
  // A side inset below this many pixels counts as none.
  static constexpr float kMinSafeInset = 10.0f;

  std::string_view TypeName() const override { return "LobbyUI"; }
  RLFramework::EUIShowFlag ShowFlag() const override { return RLFramework::EUIShowFlag::CloseOther; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LobbyUI>& f);

  // Locks or unlocks the corner buttons for the frame: locked while the companion flies or a town loads.
  void Update() override;

  // Switches the companion on and clears `_nukoShouldAppear`.
  void ShowNuko();
  // Redraws every town cell.
  void UpdateCellsUI();
  // Starts `item` (once per screen while a load runs or has succeeded): prepares the resource loader and
  // loads the town; the outcome goes to the lobby switch. A failed load lets the child try again.
  void EnterGame(const std::shared_ptr<TownItem>& item);

  // Button handlers.
  void OnClickBtnHome();
  void OnClickParents();
  void OnVerifyDone();
  void OnClickPlumioPlus();
  // The parental gate draws outside the panel stacks: the screen steps aside while it is up.
  void OnParentsVerifyShow();
  void OnParentsVerifyClose();

  // TownListMonoDelegate
  void TownListMonoDidSelectCell(TownListMono& mono, TownCell& cell) override;
  void TownListMonoDidClickCell(TownListMono& mono, TownCell& cell) override;
  void TownListMonoDidClickCellBtnVideo(TownListMono& mono, TownCell& cell) override;
  void TownListMonoDidSetupUI(TownListMono& mono) override;
  void TownListMonoScrolled(TownListMono& mono) override;
  // DownloadManager::Observer: nothing before the town list has started or for a town without a cell.
  void DownloadTaskDidSuccess(DownloadTask& task) override;
  void DownloadTaskDidFailed(DownloadTask& task) override;
  void DownloadTaskDidUpdateProgress(DownloadTask& task) override;
  void DownloadTaskPostProcessingDidSuccess(DownloadTask& task) override;
  // Redraws the town's cell; a failure shows the connection toast first. The download manager itself
  // queues the package of a head that arrived.
  void DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                   const std::string& gameResourceUrl,
                                   const std::string& gameJsonMd5) override;
  // PlusAppListCellDelegate: closes the strip and opens the family app, else its store page.
  void PlusAppListCellDidClick(PlusAppListCell* cell,
                               const std::shared_ptr<PlusVipManager::AppItem>& item) override;

  // The companion controller's calls.
  void NukoCompanionWillGuideVideoClickCallback(const std::shared_ptr<TownItem>& item);
  void NukoCompanionToggleWaitClickVideoButtonStateCallback(const std::shared_ptr<TownItem>& item, bool open);
  void NukoCompanionControllerPlayVideoCallback(const std::shared_ptr<TownItem>& item, bool hasVideo);

  // The rating attempt: decides at once (see `_resTryAlertCommentView`), then may block input for
  // `alertDelay` seconds of game time and waits for the rating rules' answer.
  engine::Routine TryAlertCommentView(float alertDelay);

  // State, for the screen's partners and tests.
  bool HasEnterGame() const { return _hasEnterGame; }
  bool IsLoadingGame() const { return _loadingGame; }
  bool IsClickEnabled() const { return _enableClick; }
  bool NukoShouldAppear() const { return _nukoShouldAppear; }
  bool PassiveAlert() const { return _passiveAlert; }
  bool ResTryAlertCommentView() const { return _resTryAlertCommentView; }
  const std::shared_ptr<TownItem>& WaitingClickVideoButtonItem() const {
    return _waitingClickVideoButtonCell;
  }
  TownListMono* TownList() const { return m_townListMono.get(); }

 protected:
  void OnInit() override;
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;
  void OnWillAppear() override;
  void OnWillDisappear() override;

 private:
  void DisableClick();
  void EnableClick();
  // The town list has started and holds a cell for the code; null otherwise.
  TownCell* CellForTask(const std::string& gameCode) const;
  void OnUserInfoUpdate(const std::string& name, const nlohmann::json& params);
  void SetCompanionEnabled(bool on);
  void MuteVoices(bool mute);
  // Opens the town's intro video pop-up from the cell's video button.
  void PlayCellVideo(const std::shared_ptr<TownItem>& item);
  engine::Routine OnOpenFromLaunch();
  engine::Routine OnOpenFromGame();

  // Set in the template.
  engine::Ref<engine::Button> m_BtnParents;
  engine::Ref<engine::Button> m_BtnHome;
  engine::Ref<engine::Button> btnAppIcon;
  engine::Ref<NV::Third::Extension::UIButtonExtension> m_BtnPlumioPlus;
  engine::Ref<TownListMono> m_townListMono;
  engine::Ref<engine::RectTransform> nukoContainer;
  engine::Ref<engine::RectTransform> topLeftButtons;
  engine::Ref<engine::RectTransform> topRightButtons;
  engine::Ref<engine::GameObject> goInteractable;
  std::shared_ptr<engine::AudioMixer> am;

  engine::Ref<engine::AudioSource> _bgm;
  bool _hasEnterGame = false;
  bool _loadingGame = false;
  bool _enableClick = true;
  bool _nukoShouldAppear = false;
  bool _passiveAlert = false;
  // The item whose cell's video button the companion points at. Cells come and go as pages load, so the
  // item stands for its cell.
  std::shared_ptr<TownItem> _waitingClickVideoButtonCell;
  bool _resTryAlertCommentView = false;
  bool _observing = false;
  engine::Coroutine _tryAlertCommentView;
};

}  // namespace NV::GameLobby
