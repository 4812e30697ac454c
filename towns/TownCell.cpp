#include "towns/TownCell.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_source.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {

TownCell::TownCell(std::shared_ptr<TownItem> item, engine::Vector2 /*anchoredPosition*/,
                   engine::Vector2 /*sizeDelta*/, engine::Transform* /*parent*/,
                   engine::GameObject* btnVideoPrefab)
    : _item(std::move(item)), _btnVideoPrefab(btnVideoPrefab) {}
TownCell::~TownCell() = default;
void TownCell::LoadData() {}
void TownCell::LoadDataAsync() {}
void TownCell::UpdateUI() {}
void TownCell::Clear() {}
void TownCell::PlayVideoGuideAnimation() {}
void TownCell::StopVideoGuideAnimation() {}
bool TownCell::IsBtnInScreen() {
  return false;
}

TownBackCell::TownBackCell(std::shared_ptr<TownItem> item, engine::Vector2 /*anchoredPosition*/,
                           engine::Vector2 /*sizeDelta*/, engine::Transform* /*parent*/)
    : _item(std::move(item)) {}
TownBackCell::~TownBackCell() = default;
void TownBackCell::LoadData() {}
void TownBackCell::LoadDataAsync() {}
void TownBackCell::Clear() {}

}  // namespace NV::GameLobby
