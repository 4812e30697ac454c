/*
 * Runs the welcome screen from its first animation to the hand-over to the loading screen.
 * `OnInit` queues the animation and binds both buttons, and the end of the animation reveals the
 * play button. A tap on either button and the timed tap all meet in `HandleBtnSpine`, which
 * cancels the wait, closes the screen and then opens the next one. `Update` stands apart: it only
 * reports touches and starts nothing. Opening and tapping share the handle of the wait.
 */
#include "shell/LauncherUI.h"

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "lobby/SoundManager.h"
#include "lobby/UserCenter.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "shell/LoadingUI.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby {
namespace {

using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using nlohmann::json;

}  // namespace

// The strings are the names serialized data uses for these references, so renaming one here breaks
// its match with the data.
void LauncherUI::Fields(engine::FieldList<LauncherUI>& f) {
  f("SpineLauncher", &LauncherUI::SpineLauncher);
  f("SpineBtnPlay", &LauncherUI::SpineBtnPlay);
  f("BtnSpine", &LauncherUI::BtnSpine);
  f("BtnScreen", &LauncherUI::BtnScreen);
}

void LauncherUI::OnInit() {
  if (skeleton::SkeletonGraphic* spine = SpineLauncher.get()) {
    if (skeleton::AnimationState* state = spine->animationState()) {
      // The listener hangs on this one queued entry, not on the whole track. Without a skeleton, a
      // state or an entry it is not attached, and the play button is not switched on from here.
      if (std::shared_ptr<skeleton::TrackEntry> show = state->AddAnimation(0, "show", false, 0)) {
        showCompleteToken_ =
            show->Complete.Add([this](skeleton::TrackEntry& entry) { SpineLauncherOnShowComplete(entry); });
      }
    }
  }
  if (engine::GameObject* camera = engine::GameObject::Find("LobbyUICamera"))
    _uiCamera = camera->GetComponent<engine::Camera>();
  if (engine::Button* play = BtnSpine.get()) play->onClick().Subscribe([this] { OnClickBtnSpine(); });
  if (engine::Button* screen = BtnScreen.get()) screen->onClick().Subscribe([this] { OnClickBtnScreen(); });
  SoundManager::Instance().PlaySound("town_start_show");
  Ext::FetchUserStatus(gameObject(), nullptr, nullptr);
  UserCenter::RefreshUserInfo(gameObject(), nullptr, nullptr);
}

void LauncherUI::OnOpen(const RLFramework::UIArgs& /*args*/) {
  Ext::LogAction("town_show_welcome");
  // The flag counts as it stands at opening; a later answer to the request from `OnInit` starts no
  // wait. The `IsDone` test keeps a second opening from running two waits side by side.
  if (UserCenter::UserStatus() != 0 && _coAutoClickBtn.IsDone())
    _coAutoClickBtn = StartCoroutine(AutoClickBtn());
}

engine::Routine LauncherUI::AutoClickBtn() {
  co_await engine::WaitForSeconds{kAutoClickDelay};
  // The tap clears the handle itself and closes this screen, so nothing of it is touched after.
  HandleBtnSpine(true, false);
}

void LauncherUI::SpineLauncherOnShowComplete(skeleton::TrackEntry& entry) {
  Ext::LogAction("town_show_welcome_end");
  entry.Complete.Remove(showCompleteToken_);
  showCompleteToken_ = 0;
  // "show" has ended, so "idle" is set at once rather than queued.
  if (skeleton::SkeletonGraphic* spine = SpineLauncher.get())
    if (skeleton::AnimationState* state = spine->animationState()) state->SetAnimation(0, "idle", true);
  if (engine::Button* play = BtnSpine.get()) play->gameObject()->SetActive(true);
  // The button's two animations are queued on one track: "idle" follows "show" by itself and needs
  // no listener.
  if (skeleton::SkeletonGraphic* spine = SpineBtnPlay.get()) {
    if (skeleton::AnimationState* state = spine->animationState()) {
      state->AddAnimation(0, "show", false, 0);
      state->AddAnimation(0, "idle", true, 0);
    }
  }
  Ext::LogAction("town_show_start_btn");
}

void LauncherUI::OnClickBtnSpine() {
  HandleBtnSpine(false, false);
}

void LauncherUI::OnClickBtnScreen() {
  HandleBtnSpine(false, true);
}

void LauncherUI::HandleBtnSpine(bool passive, bool fromFullScreen) {
  if (passive) {
    Ext::LogAction("town_start_autoclick");
  } else {
    // `in_start_btn` is 1 for the play button and 0 for the full-screen area, so a tap through
    // `OnClickBtnScreen` sends 0.
    Ext::LogAction("town_start_click", json{{"in_start_btn", fromFullScreen ? 0 : 1}});
    SoundManager::Instance().PlaySound("town_start_click");
  }
  // A tap by hand ends the pending wait here; otherwise the timed tap could still fire and open
  // the loading screen a second time.
  if (!_coAutoClickBtn.IsDone()) StopCoroutine(_coAutoClickBtn);
  _coAutoClickBtn = {};
  CloseSelf();
  Ext::LogAction("town_welcome_closed");
  Ext::LogAction("town_start_show_loading");
  ClientAssetsManager::Instance().OpenUI<LoadingUI>();
}

void LauncherUI::Update() {
  const int count = engine::Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    // Only the frame in which a finger lands counts, so a held or moving finger is not reported
    // again.
    if (touch.phase != engine::TouchPhase::Began) continue;
    const engine::Button* play = BtnSpine.get();
    // A missing play button makes the touch count as outside.
    const bool inButton = play != nullptr && engine::RectTransformUtility::RectangleContainsScreenPoint(
                                                 play->gameObject()->GetComponent<engine::RectTransform>(),
                                                 touch.position, _uiCamera.get());
    const auto* own = GetComponent<engine::RectTransform>();
    const engine::Vector2 at = own ? own->anchoredPosition() : engine::Vector2{};
    const engine::Vector2 size = own ? own->sizeDelta() : engine::Vector2{};
    // `touch` is the index in this frame's touch list. The casts cut toward zero: 12.7 is sent as
    // 12 and -3.7 as -3.
    Ext::LogAction(inButton ? "town_welcome_touch_in_btn" : "town_welcome_touch_out_btn",
                   json{{"touch", i},
                        {"sw", engine::Screen::width()},
                        {"sh", engine::Screen::height()},
                        {"rx", static_cast<int>(at.x)},
                        {"ry", static_cast<int>(at.y)},
                        {"rw", static_cast<int>(size.x)},
                        {"rh", static_cast<int>(size.y)},
                        {"x", static_cast<int>(touch.position.x)},
                        {"y", static_cast<int>(touch.position.y)}});
  }
}

}  // namespace NV::GameLobby
