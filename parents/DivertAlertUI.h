#pragma once
// The pop-up of a promotion item (a sister app) in the town list: the item's own look, from a per-item
// template packed into the app, with a close and a play button. Play opens the sister app when the host
// can, else its store page. Opened by the lobby with [town item, game code, from].
//
// The template is "UI/DivertAlertUI/" + game code + suffix, the first found of: "_alert_subpackage" and
// "_alert_subpackage_default" (subpackage builds only), "_alert_b" (items whose `divert_res_ab` is "1"),
// "_alert". The game code comes from the server, so the path is built through the checked path builder;
// a code that is not a plain name finds no template.
//
// A pop-up that cannot be closed would trap the child: without an item, without a template, or with a
// template that has no "BtnClose", the pop-up closes at once (logged). Only the first press counts
// (DismissPopupUI). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lobby/DismissPopupUI.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class PlayableDirector;
class RectTransform;
}  // namespace engine

namespace NV::GameLobby {

class TownItem;

class DivertAlertUI : public DismissPopupUI {
 public:
  static constexpr std::string_view uiResource = "UI/DivertAlertUI/DivertAlertUI";
  static constexpr std::string_view kTemplateFolder = "UI/DivertAlertUI";

  std::string_view TypeName() const override { return "DivertAlertUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Run after the pop-up has closed itself; none by default.
  std::function<void()> OnCloseCallback;

  // The template path for `item`, first found wins (see above); nothing when none is packed or the
  // item's code is not a plain name.
  static std::optional<std::string> FindTemplate(const TownItem& item, bool subpackage);

  const std::shared_ptr<TownItem>& Item() const { return _item; }
  // The instantiated template; null before opening or when none was found.
  engine::GameObject* Content() const { return _content.get(); }

  static void Fields(engine::FieldList<DivertAlertUI>& f);

 protected:
  // [TownItem (required), game code text, from int]: a first argument that is not a town item closes
  // the pop-up at once.
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;
  void OnDismissed() override;

 private:
  void OnClickClose();
  void OnClickPlay();
  nlohmann::json ClickAttributes(const char* button) const;

  engine::Ref<engine::RectTransform> board;
  engine::Ref<engine::PlayableDirector> TlDismiss;
  engine::Ref<engine::Button> _btnClose;
  engine::Ref<engine::Button> _btnPlay;
  engine::Ref<engine::GameObject> _content;
  std::shared_ptr<TownItem> _item;
  std::optional<std::string> _diversion_from;
  int _from_game = 0;
  std::uint64_t _closeToken = 0;
  std::uint64_t _playToken = 0;
};

}  // namespace NV::GameLobby
