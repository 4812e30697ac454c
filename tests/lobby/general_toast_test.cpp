// The lobby's toast: its texts, the handler that the first press chooses while the dismiss animation
// plays, confirm without auto-dismiss, and what closing it leaves behind.
#include "lobby/GeneralToastUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/GeneralToastDef.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SettingUI.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::GeneralToastDef;
using NV::GameLobby::GeneralToastUI;
using Events = std::vector<std::string>;

// Opens toasts whose two actions write "ok" or "close" into handled_, so a test can tell which
// handler ran, how often and when.
class GeneralToastTest : public LobbyUITest {
 protected:
  GeneralToastUI* OpenToast(bool autoDismiss) {
    GeneralToastUI* toast = GeneralToastUI::OpenToastUI(
        GeneralToastDef::ON_NET_ERROR_Warning, GeneralToastDef::BTN_OK, [this] { handled_.push_back("ok"); },
        [this] { handled_.push_back("close"); }, autoDismiss, "Lobby");
    // One frame passes so that the toast is up before a test reads or taps it.
    Step();
    return toast;
  }
  // A toast without a director counts as not playing. The toast must still exist, so this can't be
  // asked after it has closed.
  bool Playing(GeneralToastUI* toast) {
    auto* director = toast->GetComponent<engine::PlayableDirector>();
    return director && director->state() == engine::PlayState::Playing;
  }

  Events handled_;
};

TEST_F(GeneralToastTest, OpensWithItsTextsOnTheBaseLayer) {
  GeneralToastUI* toast = OpenToast(true);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->WarningText(), "Unable to connect.\nPlease check your connection.");
  EXPECT_EQ(toast->ButtonText(), "OK");
  EXPECT_TRUE(toast->AutoDismiss());
  EXPECT_EQ(BaseStack(), (std::vector<RLFramework::IUIPanel*>{toast}));
  EXPECT_TRUE(toast->IsVisible());
  EXPECT_FALSE(Playing(toast));
}

// One sequence of presses on a fresh auto-dismissing toast, with the handlers and the sounds
// expected from it, both in order.
struct ChoiceCase {
  const char* name;
  // "ok" and "close" tap the buttons; "silent" is CloseWithoutCallback.
  std::vector<std::string> presses;
  Events handled;
  Events sounds;
};

class ToastChoiceTest : public GeneralToastTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ToastChoiceTest, TheFirstChoiceRunsOnceAfterTheAnimation) {
  const ChoiceCase& c = GetParam();
  GeneralToastUI* toast = OpenToast(true);
  // The reference turns false once the toast is destroyed, whereas the raw pointer would dangle;
  // from the wait onwards only the reference is looked at.
  engine::Ref<GeneralToastUI> alive(toast);
  // The result is dropped on purpose: sounds started while opening must not be counted with those
  // of the presses.
  SoundsStarted();
  for (const std::string& press : c.presses) {
    if (press == "silent") {
      toast->CloseWithoutCallback();
    } else {
      Tap(toast->gameObject(), press == "ok" ? "SafeArea/Board/BtnOK" : "SafeArea/Board/BtnClose");
    }
    ASSERT_TRUE(alive) << "closed before its animation ended";
    EXPECT_TRUE(Playing(toast));
  }
  // The choice has been made but the animation is still playing, so no handler may have run yet.
  EXPECT_TRUE(handled_.empty());
  // Half a second covers the rest of the animation, at whose end the toast closes and the chosen
  // handler runs.
  Run(0.5);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(BaseStack().empty());
  EXPECT_EQ(handled_, c.handled);
  EXPECT_EQ(SoundsStarted(), c.sounds);
}

// The first button pressed fixes the handler, while later presses still sound: "OkThenClose"
// handles "ok" but plays both sounds. A silent close does not count as that first choice, so
// "SilentThenClose" still runs "close". It also cancels one made before, so "OkThenSilent" handles
// nothing although its click was heard.
INSTANTIATE_TEST_SUITE_P(
    Presses, ToastChoiceTest,
    ::testing::Values(
        ChoiceCase{"Ok", {"ok"}, {"ok"}, {"town_home_click"}},
        ChoiceCase{"Close", {"close"}, {"close"}, {"town_home_tipclose"}},
        ChoiceCase{"OkThenClose", {"ok", "close"}, {"ok"}, {"town_home_click", "town_home_tipclose"}},
        ChoiceCase{"CloseThenOk", {"close", "ok"}, {"close"}, {"town_home_tipclose", "town_home_click"}},
        ChoiceCase{"OkThrice",
                   {"ok", "ok", "ok"},
                   {"ok"},
                   {"town_home_click", "town_home_click", "town_home_click"}},
        ChoiceCase{"Silent", {"silent"}, {}, {}},
        ChoiceCase{"SilentThenClose", {"silent", "close"}, {"close"}, {"town_home_tipclose"}},
        ChoiceCase{"OkThenSilent", {"ok", "silent"}, {}, {"town_home_click"}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(GeneralToastTest, WithoutAutoDismissConfirmRunsEveryTimeAndStays) {
  GeneralToastUI* toast = OpenToast(false);
  engine::Ref<GeneralToastUI> alive(toast);
  for (int i = 0; i < 3; ++i) Tap(toast->gameObject(), "SafeArea/Board/BtnOK");
  // Twice the time that ends an auto-dismissing toast, so a dismissal started by one of the three
  // taps would show up here.
  Run(1.0);
  EXPECT_EQ(handled_, (Events{"ok", "ok", "ok"}));
  ASSERT_TRUE(alive);
  EXPECT_FALSE(Playing(toast));

  // Its close button still dismisses it.
  Tap(toast->gameObject(), "SafeArea/Board/BtnClose");
  Run(0.5);
  EXPECT_FALSE(alive);
  EXPECT_EQ(handled_, (Events{"ok", "ok", "ok", "close"}));
}

TEST_F(GeneralToastTest, ClosingLeavesThePanelBelowInFrontAndNoSubscription) {
  auto* below = RLFramework::UIManager::Instance().Open<NV::GameLobby::SettingUI>();
  ASSERT_NE(below, nullptr);
  // Counted after the settings panel has opened, so its own subscription is part of the base and
  // the toast accounts for exactly one more.
  const auto listening = NV::GameLobby::NotificationCenter::Count("ScreenSizeChanged");
  GeneralToastUI* toast = OpenToast(true);
  EXPECT_EQ(NV::GameLobby::NotificationCenter::Count("ScreenSizeChanged"), listening + 1);
  Tap(toast->gameObject(), "SafeArea/Board/BtnClose");
  Run(0.5);
  // The panel below was never closed, so it must be the sole one left on the stack and visible
  // again.
  EXPECT_EQ(BaseStack(), (std::vector<RLFramework::IUIPanel*>{below}));
  EXPECT_TRUE(below->IsVisible());
  EXPECT_EQ(NV::GameLobby::NotificationCenter::Count("ScreenSizeChanged"), listening);
}

TEST_F(GeneralToastTest, AToastClosedWhileItsAnimationPlaysRunsNothing) {
  GeneralToastUI* toast = OpenToast(true);
  engine::Ref<GeneralToastUI> alive(toast);
  Tap(toast->gameObject(), "SafeArea/Board/BtnOK");
  // Without a running animation the test would prove nothing, as "ok" is handled at the
  // animation's end.
  ASSERT_TRUE(Playing(toast));
  // Entering a town closes every panel.
  RLFramework::UIManager::Instance().CloseAll();
  // The toast is gone at once, with no frame in between.
  EXPECT_FALSE(alive);
  // Runs past the moment when the animation would have ended, to show that the pending "ok" was
  // dropped with the toast.
  Run(0.5);
  EXPECT_TRUE(handled_.empty());
}

TEST_F(GeneralToastTest, TheCataloguesDoorOpensToastsWhenConnected) {
  struct Call {
    std::string text, caption, source;
    bool autoDismiss = false;
  };
  std::vector<Call> calls;
  // Once this function is set, OpenToastUI hands its arguments over to it and returns its result,
  // here null, instead of opening a panel itself.
  GeneralToastUI::openToastUI = [&](const std::string& text, const std::string& caption,
                                    GeneralToastUI::Action, GeneralToastUI::Action, bool autoDismiss,
                                    const std::string& source) -> GeneralToastUI* {
    calls.push_back({text, caption, source, autoDismiss});
    return nullptr;
  };
  EXPECT_EQ(GeneralToastUI::OpenToastUI("Hi", "OK", nullptr, nullptr, true, "Lobby"), nullptr);
  // An assertion, because calls[0] is read next and would not exist if the door had been bypassed.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Hi");
  EXPECT_EQ(calls[0].source, "Lobby");
  EXPECT_TRUE(calls[0].autoDismiss);
  EXPECT_TRUE(BaseStack().empty());
}

}  // namespace
}  // namespace lobby_ui_testing
