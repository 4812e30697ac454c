/*
 * Fills the name registries the lobby's templates rely on: the extension types first, then the
 * panel classes, the seek bar and the video player's types. The strings are the lookup keys, so
 * renaming one here means renaming it in the templates too.
 */
#include "lobby/LobbyTypes.h"

#include "bridge/NVVideoPlayer.h"
#include "extensions/ExtensionTypes.h"
#include "framework/UGUIFactory.h"
#include "lobby/AccountUI.h"
#include "lobby/AppIconSelectorUI.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/ProgressBar.h"
#include "lobby/SettingUI.h"
#include "lobby/VideoAlertUI.h"
#include "platform/engine/component_registry.h"

namespace NV::GameLobby {

void RegisterLobbyTypes() {
  NV::Third::Extension::RegisterExtensionTypes();
  using RLFramework::UGUIFactory;
  // Document type name and template path beside each panel class.
  UGUIFactory::RegisterPanel<GeneralToastUI>("GeneralToastUI", GeneralToastUI::uiResource);
  UGUIFactory::RegisterPanel<AccountUI>("AccountUI", AccountUI::uiResource);
  UGUIFactory::RegisterPanel<AppIconSelectorUI>("AppIconSelectorUI", AppIconSelectorUI::uiResource);
  UGUIFactory::RegisterPanel<SettingUI>("SettingUI", SettingUI::uiResource);
  UGUIFactory::RegisterPanel<VideoAlertUI>("VideoAlertUI", VideoAlertUI::uiResource);
  // A component placed inside a template, not a panel, so it has a name but no template path.
  engine::ComponentRegistry::Register<ProgressBar>("ProgressBar");
  Novexa::Player::RegisterVideoPlayerTypes();
}

}  // namespace NV::GameLobby
