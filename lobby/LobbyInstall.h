#pragma once
// The lobby services' part of start-up: their component types and panels (with the skeleton and
// extension types their templates use), the bridge's and the framework's slots into the lobby
// (`NotificationCenter`, `PlatformUtils`, `SystemConfig`, the host's date formatting), the CSV tables'
// cipher and key, and the lobby's calls offered to town scripts. Main thread; once per process, before
// the first host delivery, the UI root and the first script domain; calling it again is harmless.
namespace NV::GameLobby {

void InstallLobby();

}  // namespace NV::GameLobby
