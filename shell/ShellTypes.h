#pragma once
namespace NV::GameLobby {

// Registers the shell's components and panels with the component registry and the panel factory
// (document type names and template paths). Calling again is harmless.
void RegisterShellTypes();

}  // namespace NV::GameLobby
