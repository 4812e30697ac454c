#include "shell/LobbyUI.h"

#include "extensions/UIButtonExtension.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "towns/TownListMono.h"

namespace NV::GameLobby {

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

}  // namespace NV::GameLobby
