// The parents' center: its event once per opening, the host's privacy caption, the login state it
// follows while open, what each button asks of the host, and the lobby reopened by every close.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "framework/UIManager.h"
#include "lobby/AccountUI.h"
#include "parents/ParentCenterUI.h"
#include "parents/ParentsCenterGameListUI.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/text.h"
#include "tests/parents/parents_ui_fixture.h"

namespace {

using NV::GameLobby::ParentCenterUI;

// Joined in front of every path, so the tests name objects relative to the safe area.
constexpr const char* kSafe = "SafeArea/";

// Opens the real panel through the UI manager against a simulated host. The lobby is replaced by a
// counter, and the login state by a number the tests can change while the panel is open.
class ParentCenterTest : public parents_ui_testing::ParentsUITest {
 protected:
  void SetUp() override {
    ParentsUITest::SetUp();
    ParentCenterUI::openLobbyUI = [this] { ++lobbyOpened; };
    // Reads `loginState` at each call, so a changed value reaches the panel the next time it asks
    // the host.
    host().SetResponder("login_state", [this](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(std::to_string(loginState))};
    });
  }

  // The step after opening lets the panel run its first frame before its texts and events are
  // examined.
  ParentCenterUI* Open() {
    ParentCenterUI* panel = RLFramework::UIManager::Instance().Open<ParentCenterUI>();
    Step();
    return panel;
  }
  static std::string TextAt(ParentCenterUI* panel, const std::string& path) {
    engine::Transform* t = panel->gameObject()->transform()->Find(kSafe + path);
    // A wrong path shows up as a readable mismatch instead of a null dereference.
    return t ? t->gameObject()->GetComponent<engine::Text>()->text() : "<none>";
  }
  static bool ActiveAt(ParentCenterUI* panel, const std::string& path) {
    engine::Transform* t = panel->gameObject()->transform()->Find(kSafe + path);
    // activeSelf ignores inactive parents, and a missing object counts as inactive. The login test
    // therefore expects each image to be active at some point, which a mistyped path would fail.
    return t && t->gameObject()->activeSelf();
  }
  void Press(ParentCenterUI* panel, const std::string& path) { Tap(panel->gameObject(), kSafe + path); }
  template <typename T>
  int OnBase() {
    // Counts instead of just finding one, so a panel opened twice would be noticed.
    int n = 0;
    for (RLFramework::IUIPanel* p : BaseStack()) n += dynamic_cast<T*>(p) != nullptr;
    return n;
  }

  int lobbyOpened = 0;
  int loginState = 0;
};

TEST_F(ParentCenterTest, EachOpeningSendsItsEventOnceAndEveryCloseReopensTheLobby) {
  ParentCenterUI* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(EventsNamed("town_show_center").size(), 1u);
  Press(panel, "BtnHome");
  EXPECT_EQ(lobbyOpened, 1);
  EXPECT_EQ(OnBase<ParentCenterUI>(), 0);

  // Closed from outside (the lobby's own opening closes the others, say).
  panel = Open();
  EXPECT_EQ(EventsNamed("town_show_center").size(), 2u);
  // Closed through the manager and not by the button, so reopening the lobby has to hang on the
  // closing itself.
  RLFramework::UIManager::Instance().Close(panel);
  Step();
  EXPECT_EQ(lobbyOpened, 2);
}

TEST_F(ParentCenterTest, ThePrivacyCaptionIsTheHostsWhenItGivesOne) {
  struct Case {
    const char* reply;  // JSON of the value
    const char* caption;
  } cases[] = {{R"("Family Privacy")", "Family Privacy"}, {R"("")", "Privacy"}, {"null", "Privacy"}};
  // An empty string and a JSON null both fall back to "Privacy". Each pass closes the panel, so
  // the next one opens it anew and asks the host again.
  for (const Case& c : cases) {
    host().SetResponder("privacy_center_title", [&c](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(c.reply)};
    });
    ParentCenterUI* panel = Open();
    EXPECT_EQ(TextAt(panel, "BtnPrivacy/Text"), c.caption) << c.reply;
    RLFramework::UIManager::Instance().Close(panel);
    Step();
  }
}

TEST_F(ParentCenterTest, LoggingInStartsTheHostsLoginAndTheCaptionFollowsTheHost) {
  ParentCenterUI* panel = Open();
  EXPECT_EQ(TextAt(panel, "AccountCard/BtnLogin/Text"), "<b>Log In</b>");
  EXPECT_TRUE(ActiveAt(panel, "AccountCard/ImgUnLogin"));
  EXPECT_FALSE(ActiveAt(panel, "AccountCard/ImgLogin"));
  EXPECT_EQ(host().CallsTo("refresh_user_info").size(), 1u) << "the account is refreshed on opening";

  Press(panel, "AccountCard/BtnLogin");
  EXPECT_EQ(host().CallsTo("login").size(), 1u);
  EXPECT_EQ(EventsNamed("town_center_click_login").size(), 1u);
  // Pressing only asks the host to log in; the panel must not assume success.
  EXPECT_EQ(OnBase<NV::GameLobby::AccountUI>(), 0) << "a login opens nothing";

  // The login finishes in the host's own screens.
  loginState = 1;
  host().SendHostMessage("noti_login_update", "{}");
  Step();
  EXPECT_EQ(TextAt(panel, "AccountCard/BtnLogin/Text"), "<b>Account</b>");
  EXPECT_TRUE(ActiveAt(panel, "AccountCard/ImgLogin"));
  EXPECT_FALSE(ActiveAt(panel, "AccountCard/ImgUnLogin"));

  Press(panel, "AccountCard/BtnLogin");
  // Still one: the same button now leads to the account panel instead of starting a second login.
  EXPECT_EQ(host().CallsTo("login").size(), 1u);
  EXPECT_EQ(OnBase<NV::GameLobby::AccountUI>(), 1);
}

TEST_F(ParentCenterTest, TheOtherButtonsOpenGameManagementAndTheHostsPages) {
  host().SetResponder("feedback_url_with_extra", [](host::SimulatedHost&, const host::HostCall&) {
    return host::Reply{.sync = host::ValueReply(R"("https://help.example/feedback?x=1")")};
  });
  ParentCenterUI* panel = Open();
  Press(panel, "BtnPrivacy");
  // The count is asserted first because the next line indexes the list, which would be out of
  // range if the call were missing.
  ASSERT_EQ(host().CallsTo("show_privacy_center_with_user_info").size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(host().CallsTo("show_privacy_center_with_user_info")[0].paramStr),
            nlohmann::json::array({""}));

  Press(panel, "BtnHelp");
  ASSERT_EQ(host().CallsTo("show_webview_with_url_and_direction").size(), 1u);
  // Compared as parsed JSON, so spacing in the parameters does not matter. The first entry is the
  // address given by the responder above, passed on unchanged with its query.
  EXPECT_EQ(nlohmann::json::parse(host().CallsTo("show_webview_with_url_and_direction")[0].paramStr),
            nlohmann::json::parse(
                R"(["https://help.example/feedback?x=1", "Customer Service", "customer_service", 0])"));

  Press(panel, "BtnGame");
  EXPECT_EQ(OnBase<NV::GameLobby::ParentsCenterGameListUI>(), 1);
  EXPECT_EQ(EventsNamed("town_center_click_gamemanagement").size(), 1u);
  EXPECT_EQ(OnBase<ParentCenterUI>(), 1) << "game management opens over the center";
  // The center was covered, not closed, so the lobby must not be reopened.
  EXPECT_EQ(lobbyOpened, 0);
}

}  // namespace
