/*
 * Registers the extension types and then four lobby panel classes with UGUIFactory, each under its
 * document type name with the template path taken from the class's own `uiResource`, so changing a
 * template path means editing the panel class.
 */
#include "lobby/LobbyTypes.h"

#include "extensions/ExtensionTypes.h"
#include "framework/UGUIFactory.h"
#include "lobby/AccountUI.h"
#include "lobby/AppIconSelectorUI.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/SettingUI.h"

namespace NV::GameLobby {

void RegisterLobbyTypes() {
  NV::Third::Extension::RegisterExtensionTypes();
  using RLFramework::UGUIFactory;
  // Document type name and template path beside each panel class.
  UGUIFactory::RegisterPanel<GeneralToastUI>("GeneralToastUI", GeneralToastUI::uiResource);
  UGUIFactory::RegisterPanel<AccountUI>("AccountUI", AccountUI::uiResource);
  UGUIFactory::RegisterPanel<AppIconSelectorUI>("AppIconSelectorUI", AppIconSelectorUI::uiResource);
  UGUIFactory::RegisterPanel<SettingUI>("SettingUI", SettingUI::uiResource);
}

}  // namespace NV::GameLobby
