#pragma once
// The loading screen between the welcome screen and the lobby. Its bar fills in `kProgressDuration`
// seconds of game time while the companion runs from the start mark to the end mark, switching on each
// decoration along the bar as it passes that decoration's trigger; then, after `kEndDelay` more seconds,
// it loads the town list and enters the lobby (`GameLobby::SwitchToLobby(1)`), whose screen closes this
// one. When the lobby screen cannot be opened, the child goes back to the welcome screen with the host's
// toast "Oops, something went wrong.".
//
// Opened by the welcome screen with an empty argument list; game time drives it, so it stands still
// while the game clock is stopped. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/serialization.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}  // namespace skeleton

namespace NV::GameLobby {

class LoadingUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LoadingUI";
  // Seconds of game time in which the bar fills, and the pause after it before the lobby is entered.
  static constexpr float kProgressDuration = 1.0f;
  static constexpr float kEndDelay = 0.4f;

  std::string_view TypeName() const override { return "LoadingUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Takes the marks' local positions and starts the bar.
  void Start() override;

  // Shows `progress` (clamped to 0..1): the runner's place between the marks, the decorations it has
  // passed switched on (never off again) and the bar's fill.
  void UpdateProgress(float progress);
  float progress() const { return _progress; }
  // Closes the loading screen; nothing in the lobby calls it.
  void ClosePaoge();

  static void Fields(engine::FieldList<LoadingUI>& f);

 private:
  engine::Routine SwitchToLobbyProgress();
  // Back to the welcome screen after the lobby could not be entered; `why` is logged. Closes this screen.
  void OnSwitchToLobbyFailed(const std::string& why);

  engine::Ref<engine::GameObject> goListSpineProgress;
  engine::Ref<engine::GameObject> goListProgressTriggerPos;
  engine::Ref<skeleton::SkeletonGraphic> spineNuko;
  engine::Ref<engine::RectTransform> posNukoStart;
  engine::Ref<engine::RectTransform> posNukoEnd;
  engine::Ref<engine::Image> imgProgress;
  engine::Vector3 _localPosNukoStart{};
  engine::Vector3 _localPosNukoEnd{};
  float _progress = 0;
};

}  // namespace NV::GameLobby
