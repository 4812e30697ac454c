#include "towns/TownsInstall.h"

#include <string>
#include <utility>

#include "core/Res.h"
#include "lobby/GeneralToastUI.h"
#include "towns/ClientAssetsManager.h"
#include "towns/FileManager.h"
#include "towns/TownsTypes.h"

namespace NV::GameLobby {

void InstallTowns() {
  RegisterTownsTypes();
  NV::Game::Core::Res::FileExistsDelegate = &FileManager::FileExists;
  // The lobby's toasts reach the catalogue's door through the toast class, which may not link the
  // catalogue.
  GeneralToastUI::openToastUI = [](const std::string& warningText, const std::string& btnText,
                                   GeneralToastUI::Action onClickOK, GeneralToastUI::Action onClickClose,
                                   bool autoDismiss, const std::string& source) {
    return ClientAssetsManager::Instance().OpenToastUI(warningText, btnText, std::move(onClickOK),
                                                       std::move(onClickClose), autoDismiss, source);
  };
}

}  // namespace NV::GameLobby
