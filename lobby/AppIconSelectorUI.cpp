/*
 * Holds one icon name as the current choice and mirrors it in the "Selected" markers; the host
 * hears of it only when the confirm button is clicked. OnInit connects the buttons and the
 * timeline, then seeds the choice with the icon the host reports. Both buttons end in Dismiss, and
 * with a timeline it is the timeline's stopped event, not the click, that closes the panel.
 * OnClose takes the panel off that event.
 */
#include "lobby/AppIconSelectorUI.h"

#include "bridge/AppNativeCommunicatorExtension.h"
#include "extensions/UIButtonExtension.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SoundManager.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/game_object.h"
#include "platform/engine/md5.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"

namespace NV::GameLobby {
namespace {

using NV::Third::Native::AppNativeCommunicatorExtension;

}  // namespace

void AppIconSelectorUI::Fields(engine::FieldList<AppIconSelectorUI>& f) {
  f("btnClose", &AppIconSelectorUI::btnClose);
  f("btnOK", &AppIconSelectorUI::btnOK);
  f("tIcons", &AppIconSelectorUI::tIcons);
  f("TlDismiss", &AppIconSelectorUI::TlDismiss);
}

void AppIconSelectorUI::OnInit() {
  if (auto* ok = btnOK.get()) ok->onClick().Subscribe([this] { OnClickBtnOK(); });
  if (engine::Button* close = btnClose.get()) close->onClick().Subscribe([this] { OnClickClose(); });
  if (engine::PlayableDirector* director = TlDismiss.get())
    stoppedToken_ =
        director->stopped.Subscribe([this](engine::PlayableDirector* d) { OnStopTimelineDismiss(d); });
  if (engine::RectTransform* icons = tIcons.get()) {
    for (engine::Transform* icon : icons->children()) {
      auto* button = icon->gameObject()->GetComponent<engine::Button>();
      if (button == nullptr) continue;
      // The name is copied when the button is connected, so a click selects the name the icon had
      // then, even if its object is renamed later.
      button->onClick().Subscribe([this, name = icon->gameObject()->name()] { UpdateSelectIconName(name); });
    }
  }
  // Takes the same path as a click. The choice starts empty, so a non-empty name sets the markers,
  // while an empty one returns early and leaves them as they were loaded.
  UpdateSelectIconName(AppNativeCommunicatorExtension::GetAlternateIconName());
}

void AppIconSelectorUI::UpdateSelectIconName(const std::string& iconName) {
  if (iconName == _selectedIconName) return;
  // Stored before the icons are looked up, so the choice holds even when there is no icon
  // container to show it.
  _selectedIconName = iconName;
  engine::RectTransform* icons = tIcons.get();
  if (icons == nullptr) return;
  for (engine::Transform* icon : icons->children())
    if (engine::Transform* marker = icon->Find("Selected"))
      marker->gameObject()->SetActive(icon->gameObject()->name() == iconName);
}

void AppIconSelectorUI::OnClickBtnOK() {
  // The host is asked again instead of reusing the name read in OnInit, so the comparison is with
  // the icon in use at the click.
  if (!_selectedIconName.empty() &&
      _selectedIconName != AppNativeCommunicatorExtension::GetAlternateIconName())
    AppNativeCommunicatorExtension::SetAlternateIconName(_selectedIconName, nullptr);
  Dismiss();
}

void AppIconSelectorUI::OnClickClose() {
  SoundManager::Instance().PlaySound("town_home_tipclose");
  Dismiss();
}

void AppIconSelectorUI::Dismiss() {
  engine::PlayableDirector* director = TlDismiss.get();
  if (director == nullptr) {
    OnStopTimelineDismiss(nullptr);
    return;
  }
  // A second click during the animation must not start it over, since the panel closes only when
  // it stops.
  if (director->state() == engine::PlayState::Playing) return;
  director->Play();
}

void AppIconSelectorUI::OnStopTimelineDismiss(engine::PlayableDirector* /*director*/) {
  // The animation also stops when the panel's objects are torn down: then there is nothing to close.
  if (!IsAlive() || !engine::IsAlive(gameObject())) return;
  CloseSelf();
}

void AppIconSelectorUI::OnClose() {
  // The handler captures `this`, so it has to come off while the panel still exists; a director
  // that outlived the panel would otherwise call into freed memory.
  if (engine::PlayableDirector* director = TlDismiss.get()) director->stopped.Unsubscribe(stoppedToken_);
  stoppedToken_ = 0;
  NotificationCenter::Remove(this);
}

std::string AppIconSelectorUI::ComputeMd5(const std::string& strSource) {
  return engine::Md5HexUpper(strSource);
}

}  // namespace NV::GameLobby
