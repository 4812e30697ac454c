/*
 * Builds one app cell from a template under the given parent, fills in the app's picture and name,
 * and passes clicks with the item to `Delegate`. All the set-up happens in the constructor.
 */
#include "parents/PlusAppListCell.h"

#include <string>
#include <utility>

#include "core/NVLog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace NV::GameLobby {

using NV::Game::Core::NVLog;

PlusAppListCell::PlusAppListCell(std::shared_ptr<PlusVipManager::AppItem> item,
                                 engine::Vector2 anchoredPosition, engine::Transform* parent)
    : _item(std::move(item)) {
  std::shared_ptr<engine::Prefab> prefab = engine::Resources::Load<engine::Prefab>(kTemplate);
  if (!prefab) {
    NVLog::Error("PlusAppListCell: no cell template " + std::string(kTemplate));
    // Without a template the cell stays empty: no object, no button, so no clicks.
    return;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, parent);
  _go = go;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform())) {
    rect->set_localPosition({0, 0, 0});
    // Anchors and pivot all sit at the top right corner, so the position is the offset between the
    // parent's and the cell's top right corners: (-20, -10) is 20 left and 10 down.
    rect->set_anchorMin({1, 1});
    rect->set_anchorMax({1, 1});
    rect->set_pivot({1, 1});
    rect->set_localScale({1, 1, 1});
    rect->set_localRotation(engine::Quaternion::identity());
    rect->set_anchoredPosition(anchoredPosition);
  }
  _btn = go->GetComponent<engine::Button>();
  if (engine::Transform* image = go->transform()->Find("Image")) {
    _img = image->gameObject()->GetComponent<engine::Image>();
    // The label is sought below "Image", also when inactive.
    _text = image->gameObject()->GetComponentInChildren<engine::Text>(true);
  }
  // The handler holds a plain `this`, so the cell must stay at its address while the button can be
  // clicked.
  if (engine::Button* button = _btn.get()) button->onClick().Subscribe([this] { OnClick(); });
  if (engine::Image* img = _img.get(); img && _item) img->set_sprite(_item->Sprite);
  if (engine::Text* text = _text.get(); text && _item) text->set_text(_item->AppName);
}

void PlusAppListCell::OnClick() {
  if (Delegate) Delegate->PlusAppListCellDidClick(this, _item);
}

}  // namespace NV::GameLobby
