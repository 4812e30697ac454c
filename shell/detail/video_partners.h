#pragma once
// Fills the lobby screen's intro-video slot: the screen's video paths open `VideoAlertUI`.
namespace NV::GameLobby {

void InstallVideoPartners();

}  // namespace NV::GameLobby
