/*
 * Fills a message box from its opening arguments and turns presses on its two buttons into handler
 * calls. The base class holds the one accepted press, the action to run after closing and the
 * dismiss animation; this class decides which handler goes there. Handlers are set after the panel
 * has opened, so the click methods read them at the time of the press.
 */
#include "lobby/GeneralToastUI.h"

#include <utility>

#include "framework/UIManager.h"
#include "lobby/SoundManager.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

namespace NV::GameLobby {

void GeneralToastUI::Fields(engine::FieldList<GeneralToastUI>& f) {
  f("m_BtnOK", &GeneralToastUI::m_BtnOK);
  f("m_BtnClose", &GeneralToastUI::m_BtnClose);
  f("m_TextWarning", &GeneralToastUI::m_TextWarning);
  f("m_TextBtn", &GeneralToastUI::m_TextBtn);
  f("TlDismiss", &GeneralToastUI::TlDismiss);
}

GeneralToastUI* GeneralToastUI::OpenToastUI(const std::string& warningText, const std::string& btnText,
                                            Action onClickOK, Action onClickClose, bool autoDismiss,
                                            const std::string& source) {
  if (openToastUI)
    return openToastUI(warningText, btnText, std::move(onClickOK), std::move(onClickClose), autoDismiss,
                       source);
  auto* toast = RLFramework::UIManager::Instance().Open<GeneralToastUI>({warningText, btnText, autoDismiss});
  // When no panel opens, both handlers are dropped without running and the caller gets null.
  if (toast) toast->SetBtnCallBack(std::move(onClickOK), std::move(onClickClose));
  return toast;
}

void GeneralToastUI::OnOpen(const RLFramework::UIArgs& args) {
  if (engine::Button* ok = m_BtnOK.get()) okToken_ = ok->onClick().Subscribe([this] { OnClickOK(); });
  if (engine::Button* close = m_BtnClose.get())
    closeToken_ = close->onClick().Subscribe([this] { OnClickClose(); });
  BindDismissTimeline(TlDismiss.get());

  if (auto text = RLFramework::UIArgText(args, 0))
    if (engine::Text* warning = m_TextWarning.get()) warning->set_text(*text);
  if (auto text = RLFramework::UIArgText(args, 1))
    if (engine::Text* caption = m_TextBtn.get()) caption->set_text(*text);
  // If the flag is skipped it stays false, so confirm leaves the toast open.
  if (const bool* autoDismiss = RLFramework::UIArg<bool>(args, 2)) _autoDismiss = *autoDismiss;
}

void GeneralToastUI::SetBtnCallBack(Action onClickOK, Action onClickClose) {
  m_OnOKCB = std::move(onClickOK);
  m_OnCloseCB = std::move(onClickClose);
}

void GeneralToastUI::OnClickOK() {
  // Every press sounds; only the first chooses.
  SoundManager::Instance().PlaySound("town_home_click");
  // Without auto-dismiss, confirm does not use up the first press, so close can still take it.
  // Once close has, confirm no longer runs its handler while the animation plays.
  if (_autoDismiss) {
    // A refused press changes nothing: if confirm came first and close follows, the confirm
    // handler stays chosen, and the repeated Dismiss returns early.
    TakeFirstPress(m_OnOKCB);
    Dismiss();
  } else if (!FirstPressTaken() && m_OnOKCB) {
    // A copy: the handler may close this toast.
    Action handler = m_OnOKCB;
    // Nothing after this call may touch the toast, which the handler may have destroyed.
    handler();
  }
}

void GeneralToastUI::OnClickClose() {
  SoundManager::Instance().PlaySound("town_home_tipclose");
  // An empty close handler still takes the press, so a later confirm cannot choose its own.
  TakeFirstPress(m_OnCloseCB);
  Dismiss();
}

void GeneralToastUI::CloseWithoutCallback() {
  // Cleared before Dismiss, because without an animation Dismiss closes at once and would run
  // whatever action is still stored.
  SetAfterClose(nullptr);
  Dismiss();
}

std::string GeneralToastUI::WarningText() const {
  const engine::Text* warning = m_TextWarning.get();
  return warning ? warning->text() : std::string();
}

std::string GeneralToastUI::ButtonText() const {
  const engine::Text* caption = m_TextBtn.get();
  return caption ? caption->text() : std::string();
}

}  // namespace NV::GameLobby
