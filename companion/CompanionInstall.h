#pragma once
// The companion's part of start-up: the town catalogue hands the towns it accepted to the companion's
// model (`ClientAssetsManager::setupCompanionTownItems`), since the catalogue may not link the
// companion. Main thread; once per process, before the first town list loads; calling it again is
// harmless.
namespace NV::GameLobby {

void InstallCompanion();

}  // namespace NV::GameLobby
