#pragma once
// The parents' game management: one row per town of the lobby's visible list, each showing whether the
// town can be downloaded, is on its way (with its progress), is installed (with its size and a delete
// control behind a confirmation) or is complete from the app package. It follows every download while it
// is open, whoever started it. Opened from the parents' center over it; closing returns there.
//
// A town that is requesting, downloading or unpacking shows its progress and offers no button: a delete
// during an unpack would be undone by the installer. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/UGUIPanel.h"
#include "parents/ParentsGameListItem.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "towns/DownloadManager.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace NV::GameLobby {

class TownItem;

class ParentsCenterGameListUI : public RLFramework::UGUIPanel, public DownloadManager::Observer {
 public:
  static constexpr std::string_view uiResource = "UI/ParentsCenterGameListUI";
  static constexpr const char* TagAbParentsCenter = "ParentsCenter";
  static constexpr const char* kToastSource = "ParentsGameList";

  std::string_view TypeName() const override { return "ParentsCenterGameListUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Every row recomputes its state.
  void OnUpdateItemInfo();
  // Called by the rows. `OnClickDownload` is false (and nothing is asked) when the town has left the
  // list since the row was made.
  void OnClickDelete(ParentsGameListItem& row, const std::string& gameName);
  bool OnClickDownload(ParentsGameListItem& row, const std::string& gameCode, const std::string& gameHost);
  void DownloadGame(TownItem& item);

  // The row of a town; null when it has none.
  ParentsGameListItem* Row(const std::string& gameCode) const;
  const std::map<std::string, std::shared_ptr<ParentsGameListItem>>& Rows() const { return parentsGameList; }

  void DownloadTaskDidSuccess(DownloadTask& task) override;
  void DownloadTaskDidFailed(DownloadTask& task) override;
  void DownloadTaskDidUpdateProgress(DownloadTask& task) override;
  void DownloadTaskPostProcessingDidSuccess(DownloadTask& task) override;
  void DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                   const std::string& gameResourceUrl,
                                   const std::string& gameJsonMd5) override;

  static void Fields(engine::FieldList<ParentsCenterGameListUI>& f);

  void OnDestroy() override;

 protected:
  void OnInit() override;
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;

 private:
  void InitGameItem();
  static void StackRow(engine::GameObject* row, int above, engine::GameObject* content);
  void OnClickHome();
  void OnNotifyUserInfoUpdate(const std::string& name, const nlohmann::json& params);
  void ShowConnectionToast();

  engine::Ref<engine::Button> m_BtnHome;
  engine::Ref<engine::GameObject> m_ItemContent;
  std::map<std::string, std::shared_ptr<ParentsGameListItem>> parentsGameList;
};

}  // namespace NV::GameLobby
