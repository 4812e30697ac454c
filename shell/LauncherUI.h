#pragma once
// The welcome screen between the host's launch view and the lobby. It plays the welcome animation
// ("show" once, then "idle" looping), then shows the play button with its own "show" and "idle". A tap on
// the play button or anywhere on the screen closes it and opens the loading screen; in store-review mode
// it taps itself after `kAutoClickDelay` seconds of game time unless the child taps first. Every touch
// that begins while it exists is reported as analytics, inside or outside the play button.
//
// Opened by start-up and by the lobby's home button with an empty argument list; its show flag closes
// the other panels of the base layer. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class Camera;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
class TrackEntry;
}  // namespace skeleton

namespace NV::GameLobby {

class LauncherUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LauncherUI";
  // Seconds of game time after opening at which the screen taps itself in store-review mode.
  static constexpr float kAutoClickDelay = 20.867f;

  std::string_view TypeName() const override { return "LauncherUI"; }
  RLFramework::EUIShowFlag ShowFlag() const override { return RLFramework::EUIShowFlag::CloseOther; }
  std::string UIResource() const override { return std::string(uiResource); }

  void OnClickBtnSpine();
  void OnClickBtnScreen();
  // The tap: `passive` for the automatic one, `fromFullScreen` for the full-screen area rather than the
  // play button. Closes this screen and opens the loading screen.
  void HandleBtnSpine(bool passive, bool fromFullScreen);

  // The touch report of every touch that began this frame.
  void Update() override;

  static void Fields(engine::FieldList<LauncherUI>& f);

 protected:
  // Queues the welcome animation, binds the buttons, plays "town_start_show" and asks the host to refresh
  // the store-review flag and the account record.
  void OnInit() override;
  // Reports the screen and, in store-review mode, starts the automatic tap.
  void OnOpen(const RLFramework::UIArgs& args) override;

 private:
  engine::Routine AutoClickBtn();
  void SpineLauncherOnShowComplete(skeleton::TrackEntry& entry);

  engine::Ref<skeleton::SkeletonGraphic> SpineLauncher;
  engine::Ref<skeleton::SkeletonGraphic> SpineBtnPlay;
  engine::Ref<engine::Button> BtnSpine;
  engine::Ref<engine::Button> BtnScreen;
  engine::Ref<engine::Camera> _uiCamera;
  engine::Coroutine _coAutoClickBtn;

  // The listener on the "show" entry's completion, removed by its first call.
  std::uint64_t showCompleteToken_ = 0;
};

}  // namespace NV::GameLobby
