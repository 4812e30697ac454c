#pragma once
namespace NV::GameLobby {

// Registers the shell's components and panels with the component registry and the panel factory
// (document type names and template paths), and the towns' components they use. Calling again is
// harmless.
void RegisterShellTypes();

}  // namespace NV::GameLobby
