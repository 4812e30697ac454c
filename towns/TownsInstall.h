#pragma once
// The towns' part of start-up: their component types, and the asset loader's file check
// (`Res.FileExistsDelegate`) over the towns' file manager. The catalogue and the download manager are
// made by the launcher's start step in its order. Main thread; once per process, before the first town
// list view and the first town load; calling it again is harmless.
namespace NV::GameLobby {

void InstallTowns();

}  // namespace NV::GameLobby
