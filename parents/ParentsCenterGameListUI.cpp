/*
 * Lists the towns with one row each, from which a parent can delete or download a town.
 * InitGameItem builds the rows from the town list and keeps them by game code, the same key that
 * download reports carry as their task name. A download has two stages: OnClickDownload requests
 * the head, and DownloadGameHeadDidComplete starts the package. The panel observes the
 * DownloadManager from OnInit to OnClose and passes progress, failure and completion on to the
 * matching row.
 */
#include "parents/ParentsCenterGameListUI.h"

#include <algorithm>
#include <exception>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "lobby/GeneralToastDef.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SoundManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "towns/ClientAssetsManager.h"
#include "towns/GameCache.h"
#include "towns/GameInstaller.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace NV::GameLobby {

namespace {
using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicatorExtension;

// The row template's asset name in a town's art bundle: "town_x" gives "game_x.prefab".
std::string RowAssetName(std::string code) {
  static constexpr std::string_view from = "town_", to = "game_";
  // Replaces every occurrence and resumes after the inserted text: "town_a_town_b" gives
  // "game_a_game_b.prefab". A code without "town_" merely gains the suffix.
  for (std::size_t at = code.find(from); at != std::string::npos; at = code.find(from, at + to.size()))
    code.replace(at, from.size(), to);
  return code + ".prefab";
}
}  // namespace

void ParentsCenterGameListUI::Fields(engine::FieldList<ParentsCenterGameListUI>& f) {
  f("m_BtnHome", &ParentsCenterGameListUI::m_BtnHome);
  f("m_ItemContent", &ParentsCenterGameListUI::m_ItemContent);
}

void ParentsCenterGameListUI::OnInit() {
  if (auto* home = m_BtnHome.get()) home->onClick().Subscribe([this] { OnClickHome(); });
  // The rows are made before the panel starts observing, so the first download report already
  // finds them.
  InitGameItem();
  DownloadManager::Instance()->AddObserver(this);
  NotificationCenter::Register("noti_user_info_update", this,
                               &ParentsCenterGameListUI::OnNotifyUserInfoUpdate);
}

void ParentsCenterGameListUI::OnOpen(const RLFramework::UIArgs& /*args*/) {
  AppNativeCommunicatorExtension::LogAction("town_show_gamemanagement");
}

void ParentsCenterGameListUI::OnClose() {
  // Releases what InitGameItem loaded, which is why both use the same tag.
  TownListDataSource::Instance().RemoveAbByTag(TagAbParentsCenter);
  DownloadManager::Instance()->RemoveObserver(this);
  NotificationCenter::Remove(this);
}

void ParentsCenterGameListUI::OnDestroy() {
  // Rows go with the panel; a size count still running finds its row gone and drops its result.
  parentsGameList.clear();
  NotificationCenter::Remove(this);
  UGUIPanel::OnDestroy();
}

// The rows stand one under the other from the top of the list's content, which grows to hold them (the
// engine has no layout groups).
void ParentsCenterGameListUI::StackRow(engine::GameObject* row, int above, engine::GameObject* content) {
  auto* rect = dynamic_cast<engine::RectTransform*>(row->transform());
  if (rect == nullptr) return;
  const float height = rect->sizeDelta().y;
  // Both anchors sit at the parent's top centre and the pivot at the row's own top, so the
  // position below is the distance from the top edge.
  rect->set_anchorMin({0.5f, 1.0f});
  rect->set_anchorMax({0.5f, 1.0f});
  rect->set_pivot({0.5f, 1.0f});
  // Y points upwards, so lower rows get negative offsets: with a height of 200 and two rows above,
  // y is -400 and the content must be at least 600 high.
  rect->set_anchoredPosition({0.0f, -height * static_cast<float>(above)});
  if (auto* list = content ? dynamic_cast<engine::RectTransform*>(content->transform()) : nullptr) {
    const engine::Vector2 size = list->sizeDelta();
    // Taking the larger value means the content can grow with a row but never shrinks below its
    // laid-out height.
    list->set_sizeDelta({size.x, std::max(size.y, height * static_cast<float>(above + 1))});
  }
}

void ParentsCenterGameListUI::InitGameItem() {
  engine::GameObject* content = m_ItemContent.get();
  const TownListDataSource::Items& items = TownListDataSource::Instance().TownItems();
  int made = 0;
  ParentsGameListItem* last = nullptr;
  for (const std::shared_ptr<TownItem>& item : items) {
    if (!item || item->item_type != TownItem::kTown) continue;
    std::shared_ptr<engine::Prefab> prefab;
    // The try covers a single item, so a town whose art cannot be loaded loses its own row and the
    // loop goes on.
    try {
      prefab = item->LoadAsset<engine::Prefab>(RowAssetName(item->game_code), TagAbParentsCenter);
    } catch (const std::exception& e) {
      NVLog::Warning("ParentsCenterGameListUI: no row for " + item->game_code + ": " + e.what());
    }
    if (!prefab) continue;
    // Without a content object the rows hang directly under the panel.
    engine::GameObject* row = engine::Instantiate(*prefab, content ? content->transform() : transform());
    if (row == nullptr) continue;
    row->SetActive(true);
    // Placed by `made`, not by the item's index, so skipped items leave no gap.
    StackRow(row, made, content);
    auto made_row = std::make_shared<ParentsGameListItem>(row, item->index, item->game_code,
                                                          item->game_resource_url, this);
    parentsGameList[item->game_code] = made_row;
    made_row->Setup();
    ++made;
    // The pointer stays valid after `made_row` goes out of scope because the map shares ownership
    // of the row.
    last = made_row.get();
  }
  // The last row made closes the list; items that make no row (promotions, a missing row) do not count.
  if (last != nullptr) last->HideCrossLine();
}

// Null for a town that has no row here. Callers must test for it, since a download report can name
// such a town.
ParentsGameListItem* ParentsCenterGameListUI::Row(const std::string& gameCode) const {
  auto it = parentsGameList.find(gameCode);
  return it == parentsGameList.end() ? nullptr : it->second.get();
}

void ParentsCenterGameListUI::OnUpdateItemInfo() {
  for (auto& [code, row] : parentsGameList) row->RefreshBtnState();
}

void ParentsCenterGameListUI::OnNotifyUserInfoUpdate(const std::string& /*name*/,
                                                     const nlohmann::json& /*params*/) {
  OnUpdateItemInfo();
}

void ParentsCenterGameListUI::OnClickHome() {
  SoundManager::Instance().PlaySound("town_home_click");
  CloseSelf();
}

void ParentsCenterGameListUI::OnClickDelete(ParentsGameListItem& /*row*/, const std::string& gameName) {
  SoundManager::Instance().PlaySound("town_home_click");
  // Without a cache nothing is deleted, so the early return also skips the manifest reset and the
  // delete log entry.
  if (const std::shared_ptr<GameCache>& cache = ClientAssetsManager::Instance().GameCache) {
    GameInstaller::DeleteThirdGame(*cache, gameName);
  } else {
    NVLog::Error("ParentsCenterGameListUI: no installed-town cache; " + gameName + " is kept");
    return;
  }
  // The files are already gone by now; a town that has left the list just has no manifest to
  // reset.
  if (const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameName))
    item->ResetLocalManifest();
  AppNativeCommunicatorExtension::LogAction("town_gm_click_gamedelete", {{"game_id", gameName}});
}

// Requests only the head, using the address and checksum held by the town's list entry. True means
// the request was made, not that it succeeded; the outcome comes to DownloadGameHeadDidComplete.
bool ParentsCenterGameListUI::OnClickDownload(ParentsGameListItem& /*row*/, const std::string& gameCode,
                                              const std::string& /*gameHost*/) {
  SoundManager::Instance().PlaySound("town_home_click");
  const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameCode);
  if (!item) {
    NVLog::Warning("ParentsCenterGameListUI: " + gameCode + " is no longer in the town list");
    return false;
  }
  // This is the source ShowConnectionToast passes as well, reset at the start of each attempt.
  ClientAssetsManager::Instance().ResetToastUISource(kToastSource);
  DownloadManager::Instance()->DownloadGameHead(gameCode, item->game_resource_url, item->game_json_md5);
  AppNativeCommunicatorExtension::LogAction("town_gm_click_gamedownload", {{"game_id", gameCode}});
  return true;
}

void ParentsCenterGameListUI::DownloadGame(TownItem& item) {
  DownloadManager::Instance()->DownloadGameV3(item);
}

void ParentsCenterGameListUI::ShowConnectionToast() {
  ClientAssetsManager::Instance().OpenToastUI(GeneralToastDef::ON_NET_ERROR_Warning, GeneralToastDef::BTN_OK,
                                              nullptr, nullptr, true, kToastSource);
}

void ParentsCenterGameListUI::DownloadTaskDidSuccess(DownloadTask& task) {
  // Normally the row waits for the unpacking. A package with nothing to fetch or unpack is done here and
  // no later report comes, so the row takes its state now rather than staying at 0 %.
  ParentsGameListItem* row = Row(task.TaskName());
  if (row != nullptr && !DownloadManager::Instance()->IsGameBusy(task.TaskName())) row->RefreshBtnState();
}

// The toast appears even when the failed town has no row in this list.
void ParentsCenterGameListUI::DownloadTaskDidFailed(DownloadTask& task) {
  ShowConnectionToast();
  if (ParentsGameListItem* row = Row(task.TaskName())) row->OnDownloadEnd(task);
}

void ParentsCenterGameListUI::DownloadTaskDidUpdateProgress(DownloadTask& task) {
  // The numbers are kept on the shared town item as well as shown in the row, so they are recorded
  // even for a town without a row.
  if (const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(task.TaskName())) {
    item->DownloadedBytes = task.DownloadedBytes();
    item->TotalBytes = task.TotalBytes();
    item->DownloadProgress = task.DownloadProgress();
  }
  if (ParentsGameListItem* row = Row(task.TaskName()))
    row->UpdateDownloadProgress(task.DownloadProgress(), task.DownloadedBytes(), task.TotalBytes());
}

// The normal end of a download: the package has been unpacked, and the row can leave its progress
// display.
void ParentsCenterGameListUI::DownloadTaskPostProcessingDidSuccess(DownloadTask& task) {
  if (ParentsGameListItem* row = Row(task.TaskName())) row->OnDownloadEnd(task);
}

void ParentsCenterGameListUI::DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                                          const std::string& /*gameResourceUrl*/,
                                                          const std::string& /*gameJsonMd5*/) {
  const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameCode);
  // Done on failure too, before the result is looked at.
  if (item) item->ResetManifest();
  if (ParentsGameListItem* row = Row(gameCode)) {
    // A failed head puts the button back to its not-downloaded state and ends here, so no package
    // download starts.
    if (!success) {
      row->SetBtnState(EGameListItemState::nodowload);
      ShowConnectionToast();
      return;
    }
    row->UpdateDownloadProgress(0, 0, 1);
    row->SetBtnState(EGameListItemState::dowloading);
  } else if (!success) {
    return;
  }
  // Runs with or without a row. It comes after the row has been set to downloading, so a report
  // made during this call is not overwritten by that state.
  if (item) DownloadGame(*item);
}

}  // namespace NV::GameLobby
