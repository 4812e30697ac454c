#include "shell/LobbyUI.h"

namespace NV::GameLobby {

void LobbyUI::Fields(engine::FieldList<LobbyUI>& /*f*/) {}

}  // namespace NV::GameLobby
