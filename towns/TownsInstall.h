#pragma once
// The towns' part of start-up: their component types, the asset loader's file check
// (`Res.FileExistsDelegate`) over the towns' file manager, and the lobby's toasts through the
// catalogue's door (`GeneralToastUI::openToastUI` to `ClientAssetsManager::OpenToastUI`, which makes the
// catalogue when it is not there yet). The catalogue and the download manager are
// made by the launcher's start step in its order. Main thread; once per process, before the first town
// list view and the first town load; calling it again is harmless.
namespace NV::GameLobby {

void InstallTowns();

}  // namespace NV::GameLobby
