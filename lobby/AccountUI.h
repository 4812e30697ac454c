#pragma once
// The signed-in account: the user's e-mail, a back button and a logout button that asks for
// confirmation in a toast first. The parents' center opens it. Main thread only.
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace NV::GameLobby {

class AccountUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/AccountUI";

  std::string_view TypeName() const override { return "AccountUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Asks "Are you sure want to log out?" in a toast; its confirm logs out and closes this panel (when it
  // is still open), its close does nothing.
  void OnClickBtnLogout();

  static void Fields(engine::FieldList<AccountUI>& f);

 protected:
  // Back closes the panel; the e-mail is the host's current account's.
  void OnInit() override;

 private:
  engine::Ref<engine::Button> mBtnBack;
  engine::Ref<engine::Button> mBtnLogout;
  engine::Ref<engine::Text> mTextEmail;
};

}  // namespace NV::GameLobby
