#include "towns/TownListMono.h"

#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_gradient.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {

void TownListMono::Fields(engine::FieldList<TownListMono>& f) {
  f("scrollView", &TownListMono::scrollView);
  f("sky", &TownListMono::sky);
  f("cloud", &TownListMono::cloud);
  f("townListTransform", &TownListMono::townListTransform);
  f("townListBackTransform", &TownListMono::townListBackTransform);
  f("levelBack", &TownListMono::levelBack);
  f("levelFloor", &TownListMono::levelFloor);
  f("levelMainHeader", &TownListMono::levelMainHeader);
  f("levelMainFooter", &TownListMono::levelMainFooter);
  f("levelMainFooterBack", &TownListMono::levelMainFooterBack);
  f("transformContainer", &TownListMono::transformContainer);
  f("mountainLayer", &TownListMono::mountainLayer);
  f("downloadFinishAutoEnterArea", &TownListMono::downloadFinishAutoEnterArea);
  f("mountainLayerCloud", &TownListMono::mountainLayerCloud);
  f("mountainLayerMountain", &TownListMono::mountainLayerMountain);
  f("asDayBgm", &TownListMono::asDayBgm);
  f("asNightBgm", &TownListMono::asNightBgm);
}

void TownListMono::Start() {
  _started = true;
}
void TownListMono::OnDestroy() {}
TownCell* TownListMono::CurCell() {
  if (_curIndex < 0 || _curIndex >= static_cast<int>(_cells.size())) return nullptr;
  return _cells[static_cast<std::size_t>(_curIndex)].get();
}
TownCell* TownListMono::CellForGameId(const std::string& /*gameCode*/) {
  return nullptr;
}
std::shared_ptr<TownItem> TownListMono::GetMainItem() {
  return nullptr;
}
void TownListMono::UpdateCellsUI() {}
void TownListMono::MuteCurrentCellVoice() {}
void TownListMono::RestoreCurrentCellVoice() {}
void TownListMono::SetScrollEnabled(bool /*enabled*/) {}
void TownListMono::TownCellDidClickButton(TownCell&, NV::Third::Extension::UIButtonExtension*) {}
void TownListMono::TownCellContentDidLoad(TownCell&, engine::GameObject*) {}
void TownListMono::TownCellContentWillClear(TownCell&, engine::GameObject*) {}
void TownListMono::TownCellDidClickBtnVideo(TownCell&) {}
engine::RectTransform* TownListMono::TownCellGetScreenRectTransform(TownCell&) {
  return downloadFinishAutoEnterArea.get();
}
void TownListMono::TownBackCellContentDidLoad(TownBackCell&, engine::GameObject*) {}
void TownListMono::TownBackCellContentWillClear(TownBackCell&, engine::GameObject*) {}

}  // namespace NV::GameLobby
