#include "shell/LauncherUI.h"

namespace NV::GameLobby {

void LauncherUI::Fields(engine::FieldList<LauncherUI>& /*f*/) {}

}  // namespace NV::GameLobby
