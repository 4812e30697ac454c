/*
 * Opens a promotion pop-up whose content is a prefab chosen by the town item's game code, then
 * reports its showing and the button pressed to the host. Opening needs an item, a template and a
 * "BtnClose" inside it; without one of these the panel logs an error and closes itself. The item
 * and the two origin values read on opening are kept as members, because the click handlers use
 * them later for their reports and for the choice between opening the app and its store page. Both
 * handlers end in the dismissal, and closing removes the subscriptions made on opening.
 */
#include "parents/DivertAlertUI.h"

#include <utility>
#include <vector>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "framework/StaticUtil.h"
#include "lobby/SoundManager.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {

using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicatorExtension;

namespace {

// Bundle ids of the sister app whose store page opens on its own listing.
constexpr std::string_view kListingBundleMark = "quillory.quillory";

// Null covers both a missing object and an object without a Button component, so callers handle
// the two cases alike.
engine::Button* ButtonIn(engine::GameObject* root, std::string_view name) {
  engine::GameObject* found = RLFramework::StaticUtil::FindGameObjectByName(root, name);
  return found ? found->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void DivertAlertUI::Fields(engine::FieldList<DivertAlertUI>& f) {
  f("board", &DivertAlertUI::board);
  f("TlDismiss", &DivertAlertUI::TlDismiss);
}

// Suffixes go from most specific to most general and the first that loads wins. For code "x" in a
// subpackage build with `divert_res_ab` "1" the order is x_alert_subpackage,
// x_alert_subpackage_default, x_alert_b, x_alert.
std::optional<std::string> DivertAlertUI::FindTemplate(const TownItem& item, bool subpackage) {
  std::vector<std::string_view> suffixes;
  if (subpackage) {
    suffixes.push_back("_alert_subpackage");
    suffixes.push_back("_alert_subpackage_default");
  }
  if (item.divert_res_ab == "1") suffixes.push_back("_alert_b");
  suffixes.push_back("_alert");
  for (std::string_view suffix : suffixes) {
    std::optional<std::string> path = engine::SafePath(std::string(kTemplateFolder), "promotion template")
                                          .Name(item.game_code + std::string(suffix))
                                          .Build();
    // A refused code fails every suffix the same way.
    if (!path) return std::nullopt;
    if (engine::Resources::Load<engine::Prefab>(*path)) return path;
  }
  return std::nullopt;
}

void DivertAlertUI::OnOpen(const RLFramework::UIArgs& args) {
  const auto* item = RLFramework::UIArg<std::shared_ptr<TownItem>>(args, 0);
  // Two checks: the argument may be missing or of another type, or it may be a null shared
  // pointer.
  if (!item || !*item) {
    NVLog::Error("DivertAlertUI: opened without a town item; closing");
    CloseSelf();
    return;
  }
  _item = *item;
  _diversion_from = RLFramework::UIArgText(args, 1);
  // Optional argument: without an int here `_from_game` keeps the value it already has.
  if (const int* from = RLFramework::UIArg<int>(args, 2)) _from_game = *from;

  const std::optional<std::string> path = FindTemplate(*_item, ClientAssetsManager::Instance().isSubpackage);
  std::shared_ptr<engine::Prefab> prefab = path ? engine::Resources::Load<engine::Prefab>(*path) : nullptr;
  if (!prefab) {
    NVLog::Error("DivertAlertUI: no pop-up template for " + _item->game_code + "; closing");
    CloseSelf();
    return;
  }
  engine::GameObject* content = engine::Instantiate(*prefab, board.get());
  _content = content;
  engine::Button* close = ButtonIn(content, "BtnClose");
  // The close button is required and the play button below is not: a template lacking "BtnPlay"
  // still opens, with a warning.
  if (!close) {
    NVLog::Error("DivertAlertUI: the template " + *path + " has no \"BtnClose\"; closing");
    CloseSelf();
    return;
  }
  _btnClose = close;
  // The handler captures `this`, so the token is kept for `OnClose` to unsubscribe with.
  _closeToken = close->onClick().Subscribe([this] { OnClickClose(); });
  if (engine::Button* play = ButtonIn(content, "BtnPlay")) {
    _btnPlay = play;
    _playToken = play->onClick().Subscribe([this] { OnClickPlay(); });
  } else {
    NVLog::Warning("DivertAlertUI: the template " + *path + " has no \"BtnPlay\"");
  }
  BindDismissTimeline(TlDismiss.get());

  // Reported after the early exits above, so an opening that failed is not counted as shown.
  nlohmann::json show = {{"diversion_from", _diversion_from.value_or("")}, {"from", _from_game}};
  show["diversion_app"] = _item->game_code;
  AppNativeCommunicatorExtension::LogAction("town_diversion_download_show", show);
}

void DivertAlertUI::OnClose() {
  // Either button can be absent here, as `OnOpen` may close before binding them.
  if (engine::Button* close = _btnClose.get()) close->onClick().Unsubscribe(_closeToken);
  if (engine::Button* play = _btnPlay.get()) play->onClick().Unsubscribe(_playToken);
  _closeToken = _playToken = 0;
  DismissPopupUI::OnClose();
}

void DivertAlertUI::OnDismissed() {
  // The action as it stands when the pop-up goes, whoever set it since opening.
  SetAfterClose(OnCloseCallback);
}

nlohmann::json DivertAlertUI::ClickAttributes(const char* button) const {
  nlohmann::json attributes = {{"diversion_from", _diversion_from.value_or("")},
                               {"diversion_download_button", button},
                               {"from", _from_game}};
  if (_item) attributes["diversion_app"] = _item->game_code;
  return attributes;
}

void DivertAlertUI::OnClickClose() {
  // Both handlers pass this gate first; when it refuses, the press is neither logged nor acted on.
  if (!TakeFirstPress(nullptr)) return;
  AppNativeCommunicatorExtension::LogAction("town_diversion_download_click", ClickAttributes("close"));
  Dismiss();
}

void DivertAlertUI::OnClickPlay() {
  if (!TakeFirstPress(nullptr)) return;
  AppNativeCommunicatorExtension::LogAction("town_diversion_download_click", ClickAttributes("download"));
  if (_item && _item->item_type == TownItem::kPromotion) {
    SoundManager::Instance().PlaySound("town_home_click");
    const std::string& bundle = _item->diverted_app_bundle_id;
    // An empty bundle id skips the host query and goes straight to the store page.
    if (!bundle.empty() && AppNativeCommunicatorExtension::CanOpenApp(bundle)) {
      AppNativeCommunicatorExtension::OpenApp(bundle);
    } else {
      // Created as an empty object because a default-constructed json value would be null. The
      // listing is added only when the bundle id contains the mark, at whatever position.
      nlohmann::json param = nlohmann::json::object();
      if (bundle.find(kListingBundleMark) != std::string::npos) param["listing"] = "vimsfornuko";
      AppNativeCommunicatorExtension::OpenAppStoreToAppPage(_item->diverted_store_id, param);
    }
  }
  // Reached for items of other types too, whose press is only logged before the pop-up goes.
  Dismiss();
}

}  // namespace NV::GameLobby
