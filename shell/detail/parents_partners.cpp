/*
 * Connects the lobby screen to the parental gate and the parents' center through function slots.
 * The gate slots work on one shared instance, where a screen's handlers are kept under the
 * screen's address.
 */
#include "shell/detail/parents_partners.h"

#include <string>

#include "parents/ParentCenterUI.h"
#include "parents/ParentsTypes.h"
#include "parents/SharedParentsVerifyUI.h"
#include "shell/LobbyPartners.h"
#include "shell/LobbyUI.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby::detail {

void InstallParentsPartners() {
  RegisterParentsTypes();
  SharedParentsVerifyUI& gate = SharedParentsVerifyUI::Instance();
  // Set on the shared gate before the slot that shows it is filled.
  gate.LogNameShow = "town_show_parent_verify";
  gate.LogNameResult = "town_result_parent_verify";

  // The entry code names the caller: a second tap on the same button while the gate slides in is that
  // caller asking again, answered once by the one pass.
  LobbyPartners::showParentsVerify = [](LobbyPartners::Action done, LobbyPartners::Action close, int from) {
    // The last argument carries the entry code as text: `from` 3 gives `verify_from:3`.
    SharedParentsVerifyUI::Instance().Show(std::move(done), std::move(close), from,
                                           "verify_from:" + std::to_string(from));
  };
  LobbyPartners::addParentsVerifyHandlers = [](LobbyUI& screen, LobbyPartners::Action willShow,
                                               LobbyPartners::Action didClose) {
    SharedParentsVerifyUI& front = SharedParentsVerifyUI::Instance();
    front.AddWillShowCallback(&screen, std::move(willShow));
    front.AddDidCloseCallback(&screen, std::move(didClose));
  };
  LobbyPartners::removeParentsVerifyHandlers = [](LobbyUI& screen) {
    // Asks for `Existing()` and not `Instance()`, so a screen that goes away does not bring the
    // gate into being; without a gate there are no handlers to remove.
    if (SharedParentsVerifyUI* front = SharedParentsVerifyUI::Existing()) front->RemoveCallbacks(&screen);
  };
  LobbyPartners::openParentCenter = [] { ClientAssetsManager::Instance().OpenUI<ParentCenterUI>(); };
  ParentCenterUI::openLobbyUI = [] { ClientAssetsManager::Instance().OpenUI<LobbyUI>(); };
}

}  // namespace NV::GameLobby::detail
