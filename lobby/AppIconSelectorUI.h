#pragma once
// The chooser of the app's alternate icon: one button per icon under `tIcons` (each named after its
// icon, with a child "Selected" that marks the choice), a confirm button that hands a changed choice to
// the host, and a close button; both leave through the dismiss animation. The lobby screen keeps its
// entry hidden, so nothing opens it. Main thread only.
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class PlayableDirector;
class RectTransform;
}  // namespace engine

namespace NV::Third::Extension {
class UIButtonExtension;
}

namespace NV::GameLobby {

class AppIconSelectorUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/AppIconSelectorUI/AppIconSelectorUI";

  std::string_view TypeName() const override { return "AppIconSelectorUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Nothing when `iconName` is the current choice; otherwise it becomes the choice and only its icon
  // shows "Selected".
  void UpdateSelectIconName(const std::string& iconName);
  // Sends the choice to the host ("set_alternate_icon_name") when there is one and it differs from the
  // icon the host uses now; then dismisses.
  void OnClickBtnOK();
  void OnClickClose();
  // Plays the dismiss animation unless it is playing already; without one the panel closes at once.
  void Dismiss();
  const std::string& SelectedIconName() const { return _selectedIconName; }

  // MD5 of the text's bytes as 32 upper-case hexadecimal digits.
  static std::string ComputeMd5(const std::string& strSource);

  static void Fields(engine::FieldList<AppIconSelectorUI>& f);

 protected:
  void OnInit() override;
  void OnClose() override;

 private:
  void OnStopTimelineDismiss(engine::PlayableDirector* director);

  engine::Ref<engine::Button> btnClose;
  engine::Ref<NV::Third::Extension::UIButtonExtension> btnOK;
  engine::Ref<engine::RectTransform> tIcons;
  engine::Ref<engine::PlayableDirector> TlDismiss;
  std::string _selectedIconName;
  engine::Event<engine::PlayableDirector*>::Token stoppedToken_ = 0;
};

}  // namespace NV::GameLobby
