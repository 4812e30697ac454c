#pragma once
// The lobby shell's component types and panel classes, registered under the names its templates use
// (after the extension types those templates also use). Start-up, and every suite that opens lobby
// panels, calls it before the first panel opens; calling it again is harmless. Main thread only.
namespace NV::GameLobby {

void RegisterLobbyTypes();

}  // namespace NV::GameLobby
