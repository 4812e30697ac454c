/*
 * Gives the lobby screen its two reactions to a download report: fresh numbers on a cell, or a
 * toast for a failure.
 */
#include "shell/detail/lobby_cells.h"

#include "lobby/GeneralToastDef.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownItem.h"

namespace NV::GameLobby::detail {

void ShowDownloadProgress(TownCell& cell, const DownloadTask& task) {
  if (const std::shared_ptr<TownItem>& item = cell.Item()) {
    item->DownloadedBytes = task.DownloadedBytes();
    item->TotalBytes = task.TotalBytes();
    item->DownloadProgress = task.DownloadProgress();
  }
  // Comes after the copying, so a redraw that reads the item finds this report's figures.
  cell.UpdateUI();
}

void OpenDownloadFailureToast() {
  ClientAssetsManager::Instance().OpenToastUI(GeneralToastDef::ON_NET_ERROR_Warning, GeneralToastDef::BTN_OK,
                                              nullptr, nullptr, true, "Lobby");
}

}  // namespace NV::GameLobby::detail
