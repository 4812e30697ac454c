#include "shell/GameLobby.h"

namespace NV::GameLobby {

void GameLobby::SetupMsg() {}

void GameLobby::SwitchToGame(bool /*loaded*/, const std::string& /*gameCode*/) {}

bool GameLobby::SwitchToLobby(int /*from*/) {
  return false;
}

}  // namespace NV::GameLobby
