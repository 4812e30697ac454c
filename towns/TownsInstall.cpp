#include "towns/TownsInstall.h"

#include "core/Res.h"
#include "towns/FileManager.h"
#include "towns/TownsTypes.h"

namespace NV::GameLobby {

void InstallTowns() {
  RegisterTownsTypes();
  NV::Game::Core::Res::FileExistsDelegate = &FileManager::FileExists;
}

}  // namespace NV::GameLobby
