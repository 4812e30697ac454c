#pragma once
// One family app's icon in the lobby's strip: a copy of the cell template "UI/LobbyUI/App" under the
// strip, anchored to its parent's top-right corner, showing the app's icon and name. A tap hands the
// cell and its app to the delegate. The cell object belongs to its parent; the cell only refers to it
// (weakly), so a cell outliving its strip does nothing. Main thread only.
#include <memory>
#include <string_view>

#include "parents/PlusVipManager.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace NV::GameLobby {

class PlusAppListCell {
 public:
  static constexpr std::string_view kTemplate = "UI/LobbyUI/App";

  // Told of a tap on a cell. `cell` is valid for the call only.
  class IDelegate {
   public:
    virtual ~IDelegate() = default;
    virtual void PlusAppListCellDidClick(PlusAppListCell* cell,
                                         const std::shared_ptr<PlusVipManager::AppItem>& item) = 0;
  };

  // Makes the cell object under `parent` at `anchoredPosition`; without the template (logged) the cell
  // has no object.
  PlusAppListCell(std::shared_ptr<PlusVipManager::AppItem> item, engine::Vector2 anchoredPosition,
                  engine::Transform* parent);
  PlusAppListCell(const PlusAppListCell&) = delete;
  PlusAppListCell& operator=(const PlusAppListCell&) = delete;

  const std::shared_ptr<PlusVipManager::AppItem>& Item() const { return _item; }
  engine::GameObject* GameObject() const { return _go.get(); }
  // Not owned; the strip sets it on every show.
  IDelegate* Delegate = nullptr;

 private:
  void OnClick();

  std::shared_ptr<PlusVipManager::AppItem> _item;
  engine::Ref<engine::GameObject> _go;
  engine::Ref<engine::Button> _btn;
  engine::Ref<engine::Image> _img;
  engine::Ref<engine::Text> _text;
};

}  // namespace NV::GameLobby
