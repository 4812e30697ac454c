/*
 * Wires the lobby screen to the promotion pop-ups, the family-app strip and the rating prompt. The
 * panels open through `ClientAssetsManager` with their arguments in one braced list. The strip
 * slots all go through `StripOf`, which finds the strip under its place in the screen or makes it
 * there. Its taps come back through a `StripDelegate`, and it reaches its manager through the
 * screen's own `plusVipManager` slot.
 */
#include "shell/detail/popups_partners.h"

#include <memory>
#include <string>
#include <utility>

#include "core/NVLog.h"
#include "framework/StaticUtil.h"
#include "parents/DivertAlertUI.h"
#include "parents/DivertTolvikAlertUI.h"
#include "parents/EvaluateCommentAlertUI.h"
#include "parents/GuideUserCommentDataManager.h"
#include "parents/PlusAppListCell.h"
#include "parents/PlusAppListMono.h"
#include "parents/PopupTypes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "shell/LobbyPartners.h"
#include "shell/LobbyUI.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby::detail {

namespace {

using NV::Game::Core::NVLog;

// The strip's template, made under the screen's "PlusAppList" place the first time the screen asks.
constexpr const char* kStripTemplate = "UI/LobbyUI/PlusAppList";
constexpr const char* kStripPlace = "PlusAppList";

// Hands the strip's taps on to the screen while the screen lives.
class StripDelegate final : public PlusAppListCell::IDelegate {
 public:
  StripDelegate(LobbyUI& screen, PlusAppListCellDelegate* delegate) : _screen(&screen), _delegate(delegate) {}
  void PlusAppListCellDidClick(PlusAppListCell* cell,
                               const std::shared_ptr<PlusVipManager::AppItem>& item) override {
    // The screen is tested first because `_delegate` is a raw pointer and can't tell whether its
    // object still exists. A null delegate is allowed and drops the tap.
    if (_screen.get() && _delegate) _delegate->PlusAppListCellDidClick(cell, item);
  }

 private:
  engine::Ref<LobbyUI> _screen;
  PlusAppListCellDelegate* _delegate;
};

// Finds the screen's strip and, with `make`, creates a missing one. Null when the place is
// missing, when there is no strip and `make` is false, or when the template can't be loaded or
// holds no strip.
PlusAppListMono* StripOf(LobbyUI& screen, bool make) {
  engine::GameObject* place = RLFramework::StaticUtil::FindGameObjectByName(screen.gameObject(), kStripPlace);
  if (!place) {
    // Logged only when a strip is wanted: closing on a screen without the place stays quiet.
    if (make) NVLog::Warning("LobbyUI: the screen has no place for the family-app strip");
    return nullptr;
  }
  // `true` also finds a strip on an inactive object; without it a hidden strip would be missed and
  // a second one made beside it.
  if (auto* strip = place->GetComponentInChildren<PlusAppListMono>(true)) return strip;
  if (!make) return nullptr;
  std::shared_ptr<engine::Prefab> prefab = engine::Resources::Load<engine::Prefab>(kStripTemplate);
  if (!prefab) {
    NVLog::Error(std::string("LobbyUI: no family-app strip template ") + kStripTemplate);
    return nullptr;
  }
  engine::GameObject* made = engine::Instantiate(*prefab, place->transform());
  return made ? made->GetComponentInChildren<PlusAppListMono>(true) : nullptr;
}

}  // namespace

void InstallPopupsPartners() {
  RegisterPopupTypes();
  LobbyPartners::openDivertAlert = [](std::shared_ptr<TownItem> item, const std::string& gameCode, int from) {
    ClientAssetsManager::Instance().OpenUI<DivertAlertUI>({std::move(item), gameCode, from});
  };
  LobbyPartners::openDivertTolvikAlert = [](const std::string& gameCode, int from) {
    ClientAssetsManager::Instance().OpenUI<DivertTolvikAlertUI>({gameCode, from});
  };
  LobbyPartners::plusAppListSetDelegate = [](LobbyUI& screen, PlusAppListCellDelegate* delegate) {
    // Each call wraps the delegate in a new `StripDelegate`, which replaces the one the strip had.
    if (PlusAppListMono* strip = StripOf(screen, true))
      strip->Delegate = std::make_shared<StripDelegate>(screen, delegate);
  };
  LobbyPartners::plusAppListToggle = [](LobbyUI& screen, LobbyPartners::Action completion) {
    if (PlusAppListMono* strip = StripOf(screen, true)) strip->Toggle(std::move(completion));
  };
  LobbyPartners::plusAppListClose = [](LobbyUI& screen) {
    // `false`, so that closing never creates a strip just to close it.
    if (PlusAppListMono* strip = StripOf(screen, false)) strip->Close();
  };
  PlusAppListMono::plusVipManager = []() -> PlusVipManager* {
    // The slot is read at each call and not at install, so it may be filled before or after this
    // function runs; until then the strip gets null.
    return LobbyPartners::plusVipManager ? LobbyPartners::plusVipManager() : nullptr;
  };
  GuideUserCommentDataManager::openCommentView = [](GuideUserCommentDataManager::ScoreCallback onSubmit,
                                                    GuideUserCommentDataManager::ScoreCallback onClose,
                                                    const std::string& source) {
    // The result tells the rating rules whether the prompt really opened.
    return ClientAssetsManager::Instance().OpenUI<EvaluateCommentAlertUI>(
               {EvaluateCommentAlertUI::ScoreAction(std::move(onSubmit)),
                EvaluateCommentAlertUI::ScoreAction(std::move(onClose)), source}) != nullptr;
  };
}

}  // namespace NV::GameLobby::detail
