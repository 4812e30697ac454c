#pragma once
// The parents' area's component and panel types, under the names their templates use. Main thread; calling
// it again is harmless.
namespace NV::GameLobby {

void RegisterParentsTypes();

}  // namespace NV::GameLobby
