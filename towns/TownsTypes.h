#pragma once
namespace NV::GameLobby {

// Registers the towns' components with the component registry (document type names). Calling again
// is harmless.
void RegisterTownsTypes();

}  // namespace NV::GameLobby
