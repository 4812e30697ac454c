/*
 * Wires the account panel's two buttons and shows the user's e-mail when the panel is initialised.
 * A logout click only opens a confirmation toast; the logout itself runs in that toast's confirm
 * callback.
 */
#include "lobby/AccountUI.h"

#include "lobby/GeneralToastDef.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/SoundManager.h"
#include "lobby/UserCenter.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

namespace NV::GameLobby {

void AccountUI::Fields(engine::FieldList<AccountUI>& f) {
  f("mBtnBack", &AccountUI::mBtnBack);
  f("mBtnLogout", &AccountUI::mBtnLogout);
  f("mTextEmail", &AccountUI::mTextEmail);
}

void AccountUI::OnInit() {
  // Each reference is tested before use, so a button or text that is absent is skipped and the
  // rest still works.
  if (engine::Button* back = mBtnBack.get()) back->onClick().Subscribe([this] { CloseSelf(); });
  if (engine::Button* logout = mBtnLogout.get()) logout->onClick().Subscribe([this] { OnClickBtnLogout(); });
  if (engine::Text* email = mTextEmail.get()) email->set_text(UserCenter::GetUserEmail());
}

void AccountUI::OnClickBtnLogout() {
  SoundManager::Instance().PlaySound("town_home_click");
  // The confirmation may come after this panel was closed some other way.
  engine::Ref<AccountUI> self(this);
  GeneralToastUI::OpenToastUI(
      GeneralToastDef::ON_LOGOUT_Warning, GeneralToastDef::BTN_OK,
      [self] {
        // Runs even when the panel is gone, since it needs nothing from it. The weak handle is
        // looked up only afterwards, so a panel destroyed in the meantime is not touched.
        UserCenter::Logout();
        if (AccountUI* panel = self.get()) panel->CloseSelf();
      },
      [] {}, true, "");
}

}  // namespace NV::GameLobby
