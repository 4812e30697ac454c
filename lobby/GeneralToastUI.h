#pragma once
// The lobby's message box: a message, a confirm button with its caption and a close button, dismissed
// by an animation. It is opened through `ClientAssetsManager.OpenToastUI` (`GeneralToastUI::OpenToastUI`
// here), which keeps one toast up at a time.
//
// Confirm with auto-dismiss, and close, each play their sound and the dismiss animation (once); only the
// first of them chooses the handler (see DismissPopupUI); when the animation stops the toast closes and
// then the chosen handler runs. Confirm without auto-dismiss
// runs the confirm handler at once, on every press, and the toast stays. A toast whose template has no
// dismiss animation closes at once where the animation would have played. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lobby/DismissPopupUI.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class PlayableDirector;
class Text;
}  // namespace engine

namespace NV::GameLobby {

class GeneralToastUI : public DismissPopupUI {
 public:
  static constexpr std::string_view uiResource = "UI/GeneralToastUI";

  using Action = std::function<void()>;

  std::string_view TypeName() const override { return "GeneralToastUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Stores the caller's confirm and close handlers; the opener sets them right after opening.
  void SetBtnCallBack(Action onClickOK, Action onClickClose);
  void OnClickOK();
  void OnClickClose();
  // Dismisses without a handler, unless a button chooses one while the animation plays.
  void CloseWithoutCallback();

  // The texts shown now.
  std::string WarningText() const;
  std::string ButtonText() const;
  bool AutoDismiss() const { return _autoDismiss; }

  // `ClientAssetsManager.OpenToastUI`: the toast with `warningText` and the caption `btnText`, its
  // handlers, auto-dismiss, and the source whose repeated toasts the opener may suppress. Answers the
  // toast, or null when none was shown. Filled by the town catalogue; unfilled, the toast opens directly
  // through the UI manager with no suppression.
  static inline std::function<GeneralToastUI*(const std::string& warningText, const std::string& btnText,
                                              Action onClickOK, Action onClickClose, bool autoDismiss,
                                              const std::string& source)>
      openToastUI;
  static GeneralToastUI* OpenToastUI(const std::string& warningText, const std::string& btnText,
                                     Action onClickOK, Action onClickClose, bool autoDismiss,
                                     const std::string& source);

  static void Fields(engine::FieldList<GeneralToastUI>& f);

 protected:
  // Arguments: [warningText string, btnText string, autoDismiss bool]; a missing or mistyped element is
  // skipped.
  void OnOpen(const RLFramework::UIArgs& args) override;

 private:
  engine::Ref<engine::Button> m_BtnOK;
  engine::Ref<engine::Button> m_BtnClose;
  engine::Ref<engine::Text> m_TextWarning;
  engine::Ref<engine::Text> m_TextBtn;
  engine::Ref<engine::PlayableDirector> TlDismiss;
  Action m_OnOKCB;
  Action m_OnCloseCB;
  bool _autoDismiss = false;

  std::uint64_t okToken_ = 0;
  std::uint64_t closeToken_ = 0;
};

}  // namespace NV::GameLobby
