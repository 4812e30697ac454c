/*
 * Registers the towns' and the companion's types first, then the launcher as a plain component and
 * the three screens as panels.
 */
#include "shell/ShellTypes.h"

#include "companion/CompanionInstall.h"
#include "framework/UGUIFactory.h"
#include "platform/engine/component_registry.h"
#include "shell/GameLauncher.h"
#include "shell/LauncherUI.h"
#include "shell/LoadingUI.h"
#include "shell/LobbyUI.h"
#include "towns/TownsTypes.h"

namespace NV::GameLobby {

void RegisterShellTypes() {
  RegisterTownsTypes();
  RegisterCompanionTypes();
  using RLFramework::UGUIFactory;
  // Document type name (and template path) beside each class.
  engine::ComponentRegistry::Register<GameLauncher>("GameLauncher");
  // A panel is registered with its template path, `uiResource`, beside its type name; the launcher
  // above needs the name alone.
  UGUIFactory::RegisterPanel<LauncherUI>("LauncherUI", LauncherUI::uiResource);
  UGUIFactory::RegisterPanel<LoadingUI>("LoadingUI", LoadingUI::uiResource);
  UGUIFactory::RegisterPanel<LobbyUI>("LobbyUI", LobbyUI::uiResource);
}

}  // namespace NV::GameLobby
