#include "companion/CompanionInstall.h"

#include "companion/CompanionManager.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby {

void InstallCompanion() {
  ClientAssetsManager::setupCompanionTownItems = [](const ClientAssetsManager::Items& items) {
    CompanionManager::Instance().SetupTownItems(items);
  };
}

}  // namespace NV::GameLobby
