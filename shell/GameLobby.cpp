#include "shell/GameLobby.h"

namespace NV::GameLobby {

void GameLobby::SetupMsg() {}

void GameLobby::SwitchToGame(bool /*loaded*/, const std::string& /*gameCode*/) {}

void GameLobby::SwitchToLobby(int /*from*/) {}

}  // namespace NV::GameLobby
