#include "shell/LoadingUI.h"

namespace NV::GameLobby {

void LoadingUI::Fields(engine::FieldList<LoadingUI>& /*f*/) {}

}  // namespace NV::GameLobby
