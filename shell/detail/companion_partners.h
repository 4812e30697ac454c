#pragma once
// The lobby screen's companion slots (`LobbyPartners`), filled with the companion's controller and
// character that the screen's template carries. Main thread; once at start-up.
namespace NV::GameLobby {

void InstallCompanionPartners();

}  // namespace NV::GameLobby
