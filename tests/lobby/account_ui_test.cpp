// The account panel: the account's e-mail, back, and logout after the toast's confirmation.
#include "lobby/AccountUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/GeneralToastUI.h"
#include "platform/engine/ui/text.h"
#include "platform/host/responder.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::AccountUI;
using NV::GameLobby::GeneralToastUI;

// Opens the account panel over a simulated host that knows one account, then taps its buttons by
// their path in the scene. Logout runs through a second panel, the toast, which TopToast takes
// from the top of the base stack. The tests judge the outcome by the host's logout calls and by
// what remains on that stack.
class AccountUITest : public LobbyUITest {
 protected:
  void SetUp() override {
    LobbyUITest::SetUp();
    host().SetResponder("current_account", [](host::SimulatedHost&, const host::HostCall&) {
      // The e-mail comes back within the call itself, so no posted message has to arrive before
      // the panel can show it.
      return host::Reply{.sync = host::ValueReply(R"({"email": "parent@example.com"})")};
    });
  }
  AccountUI* OpenAccount() {
    AccountUI* account = RLFramework::UIManager::Instance().Open<AccountUI>();
    Step();
    return account;
  }
  // Gives null for an empty stack and also when the top panel is of another type.
  GeneralToastUI* TopToast() {
    const auto stack = BaseStack();
    return stack.empty() ? nullptr : dynamic_cast<GeneralToastUI*>(stack.back());
  }
};

TEST_F(AccountUITest, ShowsTheAccountAndBackCloses) {
  AccountUI* account = OpenAccount();
  ASSERT_NE(account, nullptr);
  // The reference turns false once the panel is destroyed, when the raw pointer may no longer be
  // used.
  engine::Ref<AccountUI> alive(account);
  auto* email =
      account->transform()->Find("SafeArea/Board/TextEmail")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(email->text(), "parent@example.com");
  Tap(account->gameObject(), "SafeArea/BtnBack");
  EXPECT_FALSE(alive);
  EXPECT_TRUE(BaseStack().empty());
}

TEST_F(AccountUITest, LogoutAsksFirstThenLogsOutAndCloses) {
  AccountUI* account = OpenAccount();
  engine::Ref<AccountUI> alive(account);
  // The result is dropped on purpose: the list read at the end should hold only the clicks of the
  // logout and OK buttons.
  SoundsStarted();
  Tap(account->gameObject(), "SafeArea/Board/BtnLogout");
  GeneralToastUI* toast = TopToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->WarningText(), "Are you sure want to log out?");
  EXPECT_EQ(toast->ButtonText(), "OK");
  EXPECT_TRUE(toast->AutoDismiss());
  // The tap on logout alone must not reach the host.
  EXPECT_EQ(host().CallCount("logout"), 0);

  Tap(toast->gameObject(), "SafeArea/Board/BtnOK");
  Run(0.5);
  EXPECT_EQ(host().CallCount("logout"), 1);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(BaseStack().empty());
  EXPECT_EQ(SoundsStarted(), (std::vector<std::string>{"town_home_click", "town_home_click"}));
}

TEST_F(AccountUITest, ClosingTheQuestionKeepsTheAccount) {
  AccountUI* account = OpenAccount();
  Tap(account->gameObject(), "SafeArea/Board/BtnLogout");
  Tap(TopToast()->gameObject(), "SafeArea/Board/BtnClose");
  Run(0.5);
  EXPECT_EQ(host().CallCount("logout"), 0);
  // The toast is gone and the account panel is the one thing left.
  EXPECT_EQ(BaseStack(), (std::vector<RLFramework::IUIPanel*>{account}));
}

TEST_F(AccountUITest, AConfirmationAfterTheAccountClosedStillLogsOut) {
  AccountUI* account = OpenAccount();
  Tap(account->gameObject(), "SafeArea/Board/BtnLogout");
  GeneralToastUI* toast = TopToast();
  // Closes the panel underneath while its question is still open, so the confirmation has to work
  // without it.
  RLFramework::UIManager::Instance().Close(account);
  Tap(toast->gameObject(), "SafeArea/Board/BtnOK");
  Run(0.5);
  EXPECT_EQ(host().CallCount("logout"), 1);
  EXPECT_TRUE(BaseStack().empty());
}

}  // namespace
}  // namespace lobby_ui_testing
