#pragma once
// Fills the lobby screen's slots of the parental gate and the parents' center, and the center's way back
// to the lobby screen. Part of the shell's install. Main thread.
namespace NV::GameLobby::detail {

void InstallParentsPartners();

}  // namespace NV::GameLobby::detail
