#pragma once
// The script runtime's partner in the shell: a town whose scripts the watchdog stopped is ended.
namespace NV::GameLobby::detail {

// Fills the script runtime's town-stopped slot: one frame later (the stop is reported from inside a
// script call, in the middle of a frame) the lobby comes back as after "gohome" and shows its failure
// toast, as for a town that failed to start.
void InstallSandboxPartners();

}  // namespace NV::GameLobby::detail
