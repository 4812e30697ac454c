/*
 * Drives one town's row, from finding its parts by name to showing the right control for the
 * town's state. The constructor only looks parts up; `Setup` wires the buttons and shows the first
 * state. After that every change passes through `SetBtnState`, which stores the state and redraws
 * the row. Button handlers leave the real download or delete to the panel and then redraw. The
 * redraw and the worker's size count share `m_sizeGeneration`, which lets a late figure be
 * dropped.
 */
#include "parents/ParentsGameListItem.h"

#include <cmath>
#include <cstdio>

#include "framework/StaticUtil.h"
#include "parents/ParentsCenterGameListUI.h"
#include "parents/detail/worker_result.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/DownloadTask.h"
#include "towns/GameCache.h"
#include "towns/GameInstaller.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace NV::GameLobby {

namespace {

using RLFramework::StaticUtil;

// A null parent gives null, so lookups can be chained: without "AllBtns", everything sought below
// it is simply absent.
engine::GameObject* Find(engine::GameObject* under, const char* name) {
  return under ? StaticUtil::FindGameObjectByName(under, name) : nullptr;
}

// `pattern` must take exactly two doubles. Text beyond 63 characters is cut off, not overrun.
std::string Format(const char* pattern, double a, double b) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

// Parts may be missing: a state whose object is not found gets no map entry and shows nothing. No
// handler is wired here because `weak_from_this` yields an empty pointer until a shared pointer
// owns the row.
ParentsGameListItem::ParentsGameListItem(engine::GameObject* row, int orderId, std::string gameCode,
                                         std::string gameHost, ParentsCenterGameListUI* panel)
    : m_OderID(orderId),
      m_GameCode(std::move(gameCode)),
      m_GameHost(std::move(gameHost)),
      m_UIDelegate(panel),
      m_BtnObj(row) {
  if (engine::GameObject* size = Find(row, "TextResSize")) {
    m_TextResSize = size->GetComponent<engine::Text>();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(size->transform())) rect->set_sizeDelta({400, 100});
  }
  engine::GameObject* all = Find(row, "AllBtns");
  if (engine::GameObject* download = Find(all, "BtnDownload"))
    m_DicStateBtns[EGameListItemState::nodowload] = download;
  if (engine::GameObject* loading = Find(all, "ObjLoading")) {
    m_DicStateBtns[EGameListItemState::dowloading] = loading;
    m_ImgProgress = Find(loading, "ImgProgress");
    m_TextProgress = Find(loading, "TextProgress");
    if (engine::GameObject* img = m_ImgProgress.get())
      if (auto* image = img->GetComponent<engine::Image>()) image->set_fillAmount(0);
  }
  if (engine::GameObject* del = Find(all, "ObjDelete")) {
    // The same object is kept twice: in the map to be switched with the states, and in
    // `m_ObjDelete` for its animator and the two buttons below it.
    m_DicStateBtns[EGameListItemState::dowloaded] = del;
    m_ObjDelete = del;
  }
  m_CrossLine = Find(row, "ImgCrossLine");
}

void ParentsGameListItem::Setup() {
  // The handlers hold the row weakly: the row may go (with its panel) before its buttons do.
  std::weak_ptr<ParentsGameListItem> weak = weak_from_this();
  // The subscribed lambda copies `weak`, so it stays valid after `Setup` returns. The locked
  // pointer keeps the row alive until the handler is done, even if the panel drops the row
  // meanwhile.
  auto wire = [&weak](engine::GameObject* obj, void (ParentsGameListItem::*handler)()) {
    engine::Button* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) return;
    button->onClick().Subscribe([weak, handler] {
      if (std::shared_ptr<ParentsGameListItem> row = weak.lock()) ((*row).*handler)();
    });
  };
  wire(StateObject(EGameListItemState::nodowload), &ParentsGameListItem::OnClickDownload);
  wire(Find(m_ObjDelete.get(), "BtnDelete"), &ParentsGameListItem::OnClickDelete);
  wire(Find(m_ObjDelete.get(), "BtnConfirm"), &ParentsGameListItem::OnClickConfirm);

  RefreshBtnState();
  // A row made in the middle of a download starts at "0%" and "0.0M/0.0M" (0 of 1 byte) until real
  // figures arrive.
  if (IsGameDownloading()) UpdateDownloadProgress(0, 0, 1);
}

engine::GameObject* ParentsGameListItem::StateObject(EGameListItemState state) const {
  auto it = m_DicStateBtns.find(state);
  return it == m_DicStateBtns.end() ? nullptr : it->second.get();
}

const std::string& ParentsGameListItem::SizeText() const {
  // Static, so that the returned reference stays valid when there is no label.
  static const std::string none;
  const engine::Text* text = m_TextResSize.get();
  return text ? text->text() : none;
}

bool ParentsGameListItem::IsGameDownloading() const {
  return DownloadManager::Instance()->IsGameBusy(m_GameCode);
}

// The order matters: a busy town counts as downloading whatever the cache says, which keeps the
// delete control away. Otherwise a town that is downloaded and has saved files can be deleted, and
// one that is downloaded without saved files is complete from the package. `pin` is never derived
// here.
EGameListItemState ParentsGameListItem::GetBtnStateByInfo() const {
  if (IsGameDownloading()) return EGameListItemState::dowloading;
  const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(m_GameCode);
  const std::shared_ptr<GameCache>& cache = ClientAssetsManager::Instance().GameCache;
  // A town that left the list has nothing to show but the download button, which then does nothing.
  if (!item || !cache || !cache->IsDownloaded(*item)) return EGameListItemState::nodowload;
  if (cache->HasAnySavedGameRes(m_GameCode)) return EGameListItemState::dowloaded;
  return EGameListItemState::all_in_bundle;
}

void ParentsGameListItem::RefreshBtnState() {
  SetBtnState(GetBtnStateByInfo());
}

void ParentsGameListItem::SetBtnState(EGameListItemState state) {
  m_State = state;
  UpdateBtnState();
}

void ParentsGameListItem::UpdateBtnState() {
  // Whatever a size count started before this finds when it comes back, it is not this state's.
  ++m_sizeGeneration;
  // All state objects go off first, so a state without one, such as `all_in_bundle`, leaves no
  // control visible.
  for (auto& [state, obj] : m_DicStateBtns)
    if (engine::GameObject* o = obj.get()) o->SetActive(false);
  auto show = [this](EGameListItemState state) {
    if (engine::GameObject* o = StateObject(state)) o->SetActive(true);
  };
  switch (m_State) {
    case EGameListItemState::nodowload:
      show(m_State);
      SetSizeText("");
      break;
    // The size label is left alone here, because `UpdateDownloadProgress` writes its byte figures
    // into that same label.
    case EGameListItemState::dowloading:
      show(m_State);
      break;
    case EGameListItemState::dowloaded: {
      show(m_State);
      const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(m_GameCode);
      const std::shared_ptr<GameCache>& cache = ClientAssetsManager::Instance().GameCache;
      // The cache is asked again because `OnDownloadEnd` sets this state without consulting it.
      // The count starts after the generation was advanced, so it carries the new number.
      if (item && cache && cache->IsDownloaded(*item)) UpdateShowSize();
      UpdateDeleteBtn();
      break;
    }
    case EGameListItemState::pin:
      break;
    case EGameListItemState::all_in_bundle:
      SetSizeText("");
      break;
  }
}

void ParentsGameListItem::UpdateDeleteBtn() {
  engine::GameObject* del = m_ObjDelete.get();
  engine::Animator* animator = del ? del->GetComponent<engine::Animator>() : nullptr;
  // Blends to the resting pose over 0.1 s, where `PlayDelete` jumps. It runs after the control has
  // been switched on.
  if (animator != nullptr) animator->CrossFadeInFixedTime(m_DeleteNormalName, 0.1f);
}

void ParentsGameListItem::PlayDelete(const char* state) {
  engine::GameObject* del = m_ObjDelete.get();
  engine::Animator* animator = del ? del->GetComponent<engine::Animator>() : nullptr;
  if (animator != nullptr) animator->Play(state);
}

void ParentsGameListItem::SetSizeText(const std::string& text) {
  if (engine::Text* label = m_TextResSize.get()) label->set_text(text);
}

// `progress` is a fraction from 0 to 1. It is rounded down, so 0.999 reads "99%" and "100%"
// appears only at 1.
void ParentsGameListItem::UpdateDownloadProgress(float progress, double downloadedBytes, double totalBytes) {
  if (!StateObject(EGameListItemState::dowloading)) return;
  if (engine::GameObject* img = m_ImgProgress.get())
    if (auto* image = img->GetComponent<engine::Image>()) image->set_fillAmount(progress);
  if (engine::GameObject* txt = m_TextProgress.get())
    if (auto* text = txt->GetComponent<engine::Text>())
      text->set_text(std::to_string(static_cast<int>(std::floor(progress * 100.0f))) + "%");
  constexpr double kMiB = 1048576.0;
  // For example, 5242880 of 10485760 bytes reads "5.0M/10.0M".
  SetSizeText(Format("%.1fM/%.1fM", downloadedBytes / kMiB, totalBytes / kMiB));
}

// The task's own outcome decides, not the cache. Success also starts the size count through the
// redraw; failure brings back the download button and clears the figures.
void ParentsGameListItem::OnDownloadEnd(DownloadTask& task) {
  SetBtnState(task.IsSuccessed() ? EGameListItemState::dowloaded : EGameListItemState::nodowload);
}

void ParentsGameListItem::HideCrossLine() {
  if (engine::GameObject* line = m_CrossLine.get()) line->SetActive(false);
}

// The label stays blank while the worker counts, and also when the count yields nothing. The
// worker gets its own copy of the code and never touches the row. If a count starts at generation
// 5 and a redraw advances it to 6, the first result is dropped.
void ParentsGameListItem::UpdateShowSize() {
  SetSizeText("");
  const std::uint64_t generation = m_sizeGeneration;
  std::weak_ptr<ParentsGameListItem> weak = weak_from_this();
  detail::RunOnWorker([code = m_GameCode] { return GameInstaller::GetThirdGameSize(code); }, weak,
                      [weak, generation](std::optional<std::string> size) {
                        std::shared_ptr<ParentsGameListItem> row = weak.lock();
                        // A delete or a new state since the count began: its figure is not this row's.
                        if (!row || !size || row->m_sizeGeneration != generation) return;
                        row->SetSizeText(*size);
                      },
                      "ParentsGameListItem " + m_GameCode);
}

void ParentsGameListItem::OnClickDownload() {
  m_ShowDeleteConfirm = false;
  if (IsGameDownloading()) return;
  ParentsCenterGameListUI* panel = m_UIDelegate.get();
  // A refusal from the panel leaves the row as it was, with its download button.
  if (panel == nullptr || !panel->OnClickDownload(*this, m_GameCode, m_GameHost)) return;
  // Reset before the bar is shown, so that it does not appear with the figures of an earlier
  // attempt.
  UpdateDownloadProgress(0, 0, 1);
  SetBtnState(EGameListItemState::dowloading);
}

// Only toggles the confirmation: the first click opens it, the second closes it. Nothing is
// deleted until `OnClickConfirm`.
void ParentsGameListItem::OnClickDelete() {
  m_ShowDeleteConfirm = !m_ShowDeleteConfirm;
  PlayDelete(m_ShowDeleteConfirm ? m_DeleteShowName : m_DeleteHideName);
}

void ParentsGameListItem::OnClickConfirm() {
  ParentsCenterGameListUI* panel = m_UIDelegate.get();
  // A town on its way must not lose its files under the installer, which would put them back.
  if (panel == nullptr || IsGameDownloading() || m_State != EGameListItemState::dowloaded) {
    // A refused confirmation still recomputes the row, so it shows the state that caused the
    // refusal.
    RefreshBtnState();
    return;
  }
  m_ShowDeleteConfirm = false;
  panel->OnClickDelete(*this, m_GameCode);
  // The state is derived anew from what the delete left behind. The redraw also invalidates a size
  // count begun before the delete.
  RefreshBtnState();
}

}  // namespace NV::GameLobby
