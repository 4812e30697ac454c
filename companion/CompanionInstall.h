#pragma once
// The companion's part of start-up: the town catalogue hands the towns it accepted to the companion's
// model (`ClientAssetsManager::setupCompanionTownItems`), the town list's scripted moves read the
// companion's time factor and its pages the companion's figures for a town, since the towns' folder may
// not link the companion. Main thread; once per process, before the first town list loads; calling it again
// is harmless.
namespace NV::GameLobby {

void InstallCompanion();
// Registers the companion's components under their document type names ("NukoCompanion",
// "NukoCompanionController"), for the lobby screen's template. Harmless to call again.
void RegisterCompanionTypes();

}  // namespace NV::GameLobby
