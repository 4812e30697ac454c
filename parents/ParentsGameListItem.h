#pragma once
// One town's row in the parents' game management: its state (download button, progress, delete control
// with its size on storage, or nothing), its progress figures and its size count.
//
// Rows are owned by their panel (`ParentsCenterGameListUI`) through shared pointers, so that the size
// count, which finishes on a worker thread, hands its result back only to a row that still exists and
// only when no delete or new state came in between. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/object.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace NV::GameLobby {

class DownloadTask;
class ParentsCenterGameListUI;

enum class EGameListItemState : std::int32_t {
  nodowload = 2,
  dowloading = 3,
  dowloaded = 4,
  pin = 5,
  all_in_bundle = 6,
};

class ParentsGameListItem : public std::enable_shared_from_this<ParentsGameListItem> {
 public:
  static constexpr const char* m_DeleteShowName = "delete_show";
  static constexpr const char* m_DeleteNormalName = "delete_nomarl";
  static constexpr const char* m_DeleteHideName = "delete_hide";

  // Finds the row's parts below `row`; call `Setup` once the row is held by a shared pointer.
  ParentsGameListItem(engine::GameObject* row, int orderId, std::string gameCode, std::string gameHost,
                      ParentsCenterGameListUI* panel);
  // Wires the buttons, computes and shows the state.
  void Setup();

  int OrderID() const { return m_OderID; }
  const std::string& GameCode() const { return m_GameCode; }
  EGameListItemState State() const { return m_State; }
  bool ShowDeleteConfirm() const { return m_ShowDeleteConfirm; }
  engine::GameObject* RowObject() const { return m_BtnObj.get(); }
  engine::GameObject* StateObject(EGameListItemState state) const;
  const std::string& SizeText() const;

  // Recomputes the state from the download manager and the installed files, and shows it.
  void RefreshBtnState();
  void SetBtnState(EGameListItemState state);
  void UpdateDownloadProgress(float progress, double downloadedBytes, double totalBytes);
  void OnDownloadEnd(DownloadTask& task);
  void HideCrossLine();
  // The town is requesting, downloading or unpacking.
  bool IsGameDownloading() const;
  // Counts the town's size on a worker thread and shows it when it comes back.
  void UpdateShowSize();

  void OnClickDownload();
  void OnClickDelete();
  void OnClickConfirm();

 private:
  EGameListItemState GetBtnStateByInfo() const;
  void UpdateBtnState();
  void UpdateDeleteBtn();
  void SetSizeText(const std::string& text);
  void PlayDelete(const char* state);

  int m_OderID = 0;
  std::string m_GameCode;
  std::string m_GameHost;
  EGameListItemState m_State = EGameListItemState::nodowload;
  engine::Ref<engine::Text> m_TextResSize;
  std::map<EGameListItemState, engine::Ref<engine::GameObject>> m_DicStateBtns;
  engine::Ref<ParentsCenterGameListUI> m_UIDelegate;
  engine::Ref<engine::GameObject> m_ObjDelete;
  bool m_ShowDeleteConfirm = false;
  engine::Ref<engine::GameObject> m_BtnObj;
  engine::Ref<engine::GameObject> m_ImgProgress;
  engine::Ref<engine::GameObject> m_TextProgress;
  engine::Ref<engine::GameObject> m_CrossLine;
  // Advanced by every shown state: a size count started before it is stale when it comes back.
  std::uint64_t m_sizeGeneration = 0;
};

}  // namespace NV::GameLobby
