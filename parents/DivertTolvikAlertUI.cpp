/*
 * Scrolls two picture strips every frame, pulses the ok button and turns the first press into one
 * event, one sound and the dismissal. OnOpen stores the game code and source number, which
 * Attributes then puts into the show event and the click event alike. Both click handlers first
 * pass through TakeFirstPress, so whatever follows that check runs once per pop-up.
 */
#include "parents/DivertTolvikAlertUI.h"

#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SoundManager.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/engine_tweens.h"

namespace NV::GameLobby {

using NV::Third::Native::AppNativeCommunicatorExtension;

namespace {

constexpr const char* kReleaseAppId = "com.plumio.nukotolvik";
constexpr const char* kStagingAppId = "com.plumio.nukotolvik.staging";

// Moves `strip` by `distance` units toward `direction` (-1 left, 1 right) and, once it is more than its
// own width out that way, back by that width.
void ScrollStrip(engine::RectTransform* strip, float direction, float distance) {
  // A strip missing from the template is skipped, so the other one still moves.
  if (strip == nullptr) return;
  engine::Vector2 at = strip->anchoredPosition();
  const float width = strip->rect().width;
  at.x += direction * distance;
  // The test works on the distance travelled in the strip's own direction, so one line serves
  // both. With width 400, direction -1 and x at -395, a step of 10 gives -405; 405 is past 400, so
  // x becomes -5, keeping the overshoot and avoiding a visible jump. A width of 0 never wraps. One
  // call takes back at most one width.
  if (width > 0 && direction * at.x > width) at.x -= direction * width;
  strip->set_anchoredPosition(at);
}

}  // namespace

void DivertTolvikAlertUI::Fields(engine::FieldList<DivertTolvikAlertUI>& f) {
  f("btnClose", &DivertTolvikAlertUI::btnClose);
  f("btnOk", &DivertTolvikAlertUI::btnOk);
  f("tlDismiss", &DivertTolvikAlertUI::tlDismiss);
  f("tScroller", &DivertTolvikAlertUI::tScroller);
  f("tScroller2", &DivertTolvikAlertUI::tScroller2);
}

std::string DivertTolvikAlertUI::AppIdForEnvironment() {
  return AppRunningEnvironment::Info().Env == AppRunningEnvironment::Environment::Staging ? kStagingAppId
                                                                                          : kReleaseAppId;
}

// The actions are read at the moment of the press, so they must be set before it; a later call has
// no effect on a press already taken.
void DivertTolvikAlertUI::SetBtnCallBack(Action onSubmit, Action onClose) {
  _onSubmit = std::move(onSubmit);
  _onClose = std::move(onClose);
}

void DivertTolvikAlertUI::OnInit() {
  BindDismissTimeline(tlDismiss.get());
  if (engine::Button* ok = btnOk.get()) {
    ok->onClick().Subscribe([this] { OnClickOk(); });
    // Endless yoyo: 0.7 seconds up to scale 1.1 and 0.7 back, so one pulse lasts 1.4 seconds.
    tween::ScaleTo(ok->transform(), 1.1f, 0.7f)
        .SetLoops(-1, tween::LoopType::Yoyo)
        .SetEase(tween::Ease::InOutSine);
  }
  if (engine::Button* close = btnClose.get()) close->onClick().Subscribe([this] { OnClickClose(); });
}

void DivertTolvikAlertUI::OnOpen(const RLFramework::UIArgs& args) {
  // Both values are stored before the event is logged, because Attributes reads them from the
  // fields. A missing number leaves 0, a missing code is sent as empty text.
  _diversion_from = RLFramework::UIArgText(args, 0);
  if (const int* from = RLFramework::UIArg<int>(args, 1)) _from_game = *from;
  AppNativeCommunicatorExtension::LogAction("town_diversion_download_show", Attributes());
}

void DivertTolvikAlertUI::OnClose() {
  NotificationCenter::Remove(this);
  DismissPopupUI::OnClose();
}

void DivertTolvikAlertUI::Update() {
  const float distance = kScrollSpeed * engine::Time::deltaTime();
  ScrollStrip(tScroller.get(), -1.0f, distance);
  ScrollStrip(tScroller2.get(), 1.0f, distance);
}

nlohmann::json DivertTolvikAlertUI::Attributes() const {
  return {{"diversion_from", _diversion_from.value_or("")}, {"from", _from_game}};
}

void DivertTolvikAlertUI::OnClickOk() {
  if (!TakeFirstPress(_onSubmit)) return;
  nlohmann::json attributes = Attributes();
  attributes["diversion_download_button"] = "download";
  AppNativeCommunicatorExtension::LogAction("town_diversion_download_click", attributes);
  SoundManager::Instance().PlaySound("town_home_click");
  // The check and the launch use the same environment-dependent id, so under Staging an installed
  // release build alone does not count as openable and the store page is shown.
  const std::string appId = AppIdForEnvironment();
  if (AppNativeCommunicatorExtension::CanOpenApp(appId)) {
    AppNativeCommunicatorExtension::OpenApp(appId);
  } else {
    AppNativeCommunicatorExtension::OpenAppStoreToApp(kReleaseAppId);
  }
  Dismiss();
}

void DivertTolvikAlertUI::OnClickClose() {
  if (!TakeFirstPress(_onClose)) return;
  nlohmann::json attributes = Attributes();
  attributes["diversion_download_button"] = "close";
  AppNativeCommunicatorExtension::LogAction("town_diversion_download_click", attributes);
  SoundManager::Instance().PlaySound("town_home_tipclose");
  Dismiss();
}

}  // namespace NV::GameLobby
