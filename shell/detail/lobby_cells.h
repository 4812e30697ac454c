#pragma once
// What the lobby screen does to one town cell when a download report concerns it. Apart from the screen
// so that the cell's side can be checked with any cell, whatever the town list holds. Main thread only.
#include "towns/DownloadTask.h"
#include "towns/TownCell.h"

namespace NV::GameLobby::detail {

// Copies the task's downloaded bytes, total bytes and progress into the cell's item (its
// `DownloadedBytes`, `TotalBytes`, `DownloadProgress`), then redraws the cell. A cell without an item is
// only redrawn.
void ShowDownloadProgress(TownCell& cell, const DownloadTask& task);

// The lobby's download-failure toast ("Unable to connect.\nPlease check your connection.", "OK",
// auto-dismiss, source "Lobby"); nothing while another toast is up or within a second of the last one of
// that source.
void OpenDownloadFailureToast();

}  // namespace NV::GameLobby::detail
