// The alternate-icon chooser: the host's icon marked, a new choice handed to the host, the same choice
// not, and the dismiss animation closing it.
#include "lobby/AppIconSelectorUI.h"

#include <gtest/gtest.h>

#include <string>

#include "lobby/SettingUI.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::AppIconSelectorUI;

// Tests drive the real panel: OpenSelector opens it through the UI manager, Tap presses a node by
// its transform path, and the result is read back from the panel's selection, its markers and the
// calls the host received.
class AppIconSelectorTest : public LobbyUITest {
 protected:
  // The Step after Open runs one frame, so the panel is read only after that frame. The pointer is
  // raw, so a test that closes the panel keeps an engine::Ref beside it.
  AppIconSelectorUI* OpenSelector() {
    AppIconSelectorUI* selector = RLFramework::UIManager::Instance().Open<AppIconSelectorUI>();
    Step();
    return selector;
  }
  // An icon's node name is the same text SelectedIconName returns. The Find result is used
  // unchecked, so the icon must exist under Icons.
  bool Marked(AppIconSelectorUI* selector, const std::string& icon) {
    return selector->transform()
        ->Find("SafeArea/Board/Icons/" + icon + "/Selected")
        ->gameObject()
        ->activeSelf();
  }
};

TEST_F(AppIconSelectorTest, TheHostsIconIsMarkedAndANewChoiceIsSent) {
  AppIconSelectorUI* selector = OpenSelector();
  ASSERT_NE(selector, nullptr);
  engine::Ref<AppIconSelectorUI> alive(selector);
  EXPECT_EQ(selector->SelectedIconName(), "AppIcon");
  EXPECT_TRUE(Marked(selector, "AppIcon"));
  EXPECT_FALSE(Marked(selector, "AppIconNight"));

  Tap(selector->gameObject(), "SafeArea/Board/Icons/AppIconNight");
  EXPECT_EQ(selector->SelectedIconName(), "AppIconNight");
  EXPECT_FALSE(Marked(selector, "AppIcon"));
  EXPECT_TRUE(Marked(selector, "AppIconNight"));

  Tap(selector->gameObject(), "SafeArea/Board/BtnOK");
  // Exactly one call is expected over opening, choosing and confirming together, and the size is
  // asserted first because sent[0] is read next.
  const auto sent = host().CallsTo("set_alternate_icon_name");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].paramStr.find("AppIconNight"), std::string::npos);
  // Half a second gives the dismiss animation time to end before the Ref is expected to be empty.
  Run(0.5);
  EXPECT_FALSE(alive);
}

TEST_F(AppIconSelectorTest, ConfirmingTheIconInUseSendsNothing) {
  AppIconSelectorUI* selector = OpenSelector();
  engine::Ref<AppIconSelectorUI> alive(selector);
  Tap(selector->gameObject(), "SafeArea/Board/Icons/AppIconNight");
  // Going to another icon and back shows that the final choice decides, not the fact that
  // something was tapped.
  Tap(selector->gameObject(), "SafeArea/Board/Icons/AppIcon");
  Tap(selector->gameObject(), "SafeArea/Board/BtnOK");
  Run(0.5);
  EXPECT_EQ(host().CallCount("set_alternate_icon_name"), 0);
  EXPECT_FALSE(alive);
}

TEST_F(AppIconSelectorTest, CloseDismissesWithItsSound) {
  AppIconSelectorUI* selector = OpenSelector();
  engine::Ref<AppIconSelectorUI> alive(selector);
  // The result is dropped on purpose: this call empties the list, so the one below holds only what
  // the close button started.
  SoundsStarted();
  Tap(selector->gameObject(), "SafeArea/Board/BtnClose");
  // Straight after the tap the panel still exists, because it goes only when the animation has
  // run.
  EXPECT_TRUE(alive);
  Run(0.5);
  EXPECT_FALSE(alive);
  EXPECT_EQ(SoundsStarted(), (std::vector<std::string>{"town_home_tipclose"}));
  EXPECT_EQ(host().CallCount("set_alternate_icon_name"), 0);
}

TEST(AppIconSelectorDigest, Md5IsUpperCaseHex) {
  EXPECT_EQ(AppIconSelectorUI::ComputeMd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(AppIconSelectorUI::ComputeMd5(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST_F(AppIconSelectorTest, TheSettingsPanelOpensAndCloses) {
  auto* setting = RLFramework::UIManager::Instance().Open<NV::GameLobby::SettingUI>();
  ASSERT_NE(setting, nullptr);
  EXPECT_TRUE(setting->IsVisible());
  setting->CloseSelf();
  EXPECT_TRUE(BaseStack().empty());
}

}  // namespace
}  // namespace lobby_ui_testing
