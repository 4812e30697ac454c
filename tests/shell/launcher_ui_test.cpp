// The welcome screen: the welcome animation and the play button after it, the taps on the play button
// and on the full-screen area, the automatic tap of store review, and the report of every touch.
#include "shell/LauncherUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "shell/LoadingUI.h"
#include "tests/shell/screens_fixture.h"

namespace shell_testing {
namespace {

using NV::GameLobby::LauncherUI;
using NV::GameLobby::LoadingUI;
using Names = std::vector<std::string>;
using nlohmann::json;

// The welcome screen opened on its own, with its bound parts.
template <typename Base>
class LauncherFixture : public Base {
 protected:
  void OpenLauncher() {
    launcher_ = this->template Open<LauncherUI>();
    ASSERT_NE(launcher_, nullptr);
    alive_ = launcher_;
    welcome_ = this->template Field<skeleton::SkeletonGraphic>(*launcher_, "SpineLauncher");
    playSpine_ = this->template Field<skeleton::SkeletonGraphic>(*launcher_, "SpineBtnPlay");
    play_ = this->template Field<engine::Button>(*launcher_, "BtnSpine");
    screen_ = this->template Field<engine::Button>(*launcher_, "BtnScreen");
    ASSERT_TRUE(welcome_ && playSpine_ && play_ && screen_) << "the template binds every part";
  }
  // Frames until the welcome animation has ended (the play button shows); false after `limit` seconds.
  bool RunUntilPlayButton(double limit = 5.0) {
    for (double t = 0; t < limit; t += 0.05) {
      if (this->EventCount("town_show_welcome_end") > 0) return true;
      this->Step(0.05);
    }
    return this->EventCount("town_show_welcome_end") > 0;
  }
  // A point on the full-screen area outside the play button's rectangle.
  engine::Vector2 OutsidePlayButton() {
    const engine::Camera* camera = RLFramework::UIManager::Instance().UICamera();
    const engine::Rect area = RLFramework::StaticUtil::RectTransToScreenPos(
        screen_->template GetComponent<engine::RectTransform>(), camera);
    const engine::Rect button = RLFramework::StaticUtil::RectTransToScreenPos(
        play_->template GetComponent<engine::RectTransform>(), camera);
    for (const engine::Vector2 p : {engine::Vector2{area.xMin() + 8, area.yMin() + 8},
                                    engine::Vector2{area.xMax() - 8, area.yMax() - 8},
                                    engine::Vector2{area.xMin() + 8, area.yMax() - 8},
                                    engine::Vector2{area.xMax() - 8, area.yMin() + 8}}) {
      if (!button.Contains(p)) return p;
    }
    ADD_FAILURE() << "the play button covers the whole screen";
    return {};
  }
  static std::string Current(skeleton::SkeletonGraphic* spine) {
    auto entry = spine->animationState()->GetCurrent(0);
    return entry ? entry->animation().name + (entry->loop() ? " loop" : " once") : "none";
  }

  LauncherUI* launcher_ = nullptr;
  engine::Ref<LauncherUI> alive_;
  skeleton::SkeletonGraphic* welcome_ = nullptr;
  skeleton::SkeletonGraphic* playSpine_ = nullptr;
  engine::Button* play_ = nullptr;
  engine::Button* screen_ = nullptr;
};

using LauncherUITest = LauncherFixture<ScreensTest>;
// For runs long enough to reach the lobby switch: the lobby screen then cannot open, and the welcome
// screen comes back.
using LauncherUIReturnTest = LauncherFixture<ScreensWithoutLobbyTest>;

TEST_F(LauncherUITest, PlaysTheWelcomeThenShowsThePlayButtonOnce) {
  OpenLauncher();
  EXPECT_EQ(BaseStack(), (std::vector<RLFramework::IUIPanel*>{launcher_}));
  EXPECT_EQ(launcher_->ShowFlag(), RLFramework::EUIShowFlag::CloseOther);
  EXPECT_EQ(EventNames(), (Names{"town_show_welcome"}));
  EXPECT_EQ(Sounds(), (Names{"town_start_show"}));
  // The host refreshes the store-review flag and the account record.
  EXPECT_EQ(host().CallCount("fetch_user_status"), 1);
  EXPECT_EQ(host().CallCount("refresh_user_info"), 1);
  EXPECT_EQ(Current(welcome_), "show once");
  EXPECT_FALSE(play_->gameObject()->activeSelf());

  const double opened = engine::Time::timeAsDouble();
  const float showLength = welcome_->animationState()->GetCurrent(0)->animation().duration;
  ASSERT_TRUE(RunUntilPlayButton());
  EXPECT_NEAR(engine::Time::timeAsDouble() - opened, showLength, 0.1);
  EXPECT_EQ(EventNames(), (Names{"town_show_welcome", "town_show_welcome_end", "town_show_start_btn"}));
  EXPECT_TRUE(play_->gameObject()->activeInHierarchy());
  EXPECT_EQ(Current(welcome_), "idle loop");
  EXPECT_EQ(Current(playSpine_), "show once");
  auto next = playSpine_->animationState()->GetCurrent(0)->next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->animation().name, "idle");
  EXPECT_TRUE(next->loop());

  // The welcome's idle loops, and the "show" entry still mixing under it, complete again and again:
  // the play button is shown once.
  Run(10, 0.1);
  EXPECT_EQ(EventCount("town_show_welcome_end"), 1);
  EXPECT_EQ(EventCount("town_show_start_btn"), 1);
  EXPECT_EQ(Current(playSpine_), "idle loop");
  EXPECT_EQ(OnBase<LoadingUI>().size(), 0u);
}

TEST_F(LauncherUITest, OutsideStoreReviewItWaitsForATap) {
  SetUserStatus(0);
  OpenLauncher();
  Run(120, 0.5);
  EXPECT_TRUE(alive_);
  EXPECT_EQ(BaseStack(), (std::vector<RLFramework::IUIPanel*>{launcher_}));
  EXPECT_EQ(EventCount("town_start_autoclick"), 0);
  EXPECT_EQ(EventCount("town_start_show_loading"), 0);
}

TEST_F(LauncherUITest, InStoreReviewItTapsItselfAfterItsDelayOfGameTime) {
  SetUserStatus(1);
  const double opened = engine::Time::timeAsDouble();
  OpenLauncher();
  // The game clock at half speed: the delay counts game time, so it takes twice as long in real time.
  engine::Time::set_timeScale(0.5f);
  Run(40.0, 0.5);
  ASSERT_TRUE(alive_);
  EXPECT_EQ(OnBase<LoadingUI>().size(), 0u);
  while (alive_ && engine::Time::timeAsDouble() - opened < 25) Step(0.01);
  ASSERT_FALSE(alive_) << "no automatic tap";
  const double at = engine::Time::timeAsDouble() - opened;
  EXPECT_GE(at, LauncherUI::kAutoClickDelay - 1e-4);
  EXPECT_LE(at, LauncherUI::kAutoClickDelay + 0.01);
  EXPECT_FLOAT_EQ(LauncherUI::kAutoClickDelay, 20.867f);

  EXPECT_EQ(OnBase<LoadingUI>().size(), 1u);
  EXPECT_EQ(BaseStack().size(), 1u);
  const Names names = EventNames();
  const Names tail(names.end() - 3, names.end());
  EXPECT_EQ(tail, (Names{"town_start_autoclick", "town_welcome_closed", "town_start_show_loading"}));
  EXPECT_EQ(EventCount("town_start_click"), 0);
  EXPECT_EQ(Sounds(), (Names{"town_start_show"}));
  EXPECT_TRUE(Events().at(names.size() - 3).attributes.empty());
}

TEST_F(LauncherUIReturnTest, ARealTapCancelsTheAutomaticTap) {
  SetUserStatus(1);
  OpenLauncher();
  Run(5);
  TouchAt(OutsidePlayButton());
  EXPECT_FALSE(alive_);
  EXPECT_EQ(EventCount("town_start_click"), 1);
  // Past the first screen's delay; the welcome screen that comes back when the lobby does not open
  // starts a delay of its own.
  Run(20);
  EXPECT_EQ(EventCount("town_start_autoclick"), 0);
  EXPECT_EQ(EventCount("town_start_show_loading"), 1);
}

struct TapCase {
  const char* name;
  bool afterWelcome;  // the play button is shown
  bool onPlayButton;  // the touch lies in the play button's rectangle
  int inStartBtn;
  const char* touchEvent;
};

class LauncherTapTest : public LauncherUITest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LauncherTapTest, ATapReportsWhereItLandedAndOpensTheLoadingScreen) {
  const TapCase& c = GetParam();
  OpenLauncher();
  if (c.afterWelcome) {
    ASSERT_TRUE(RunUntilPlayButton());
  }
  const engine::Vector2 point = c.onPlayButton ? CentreOf(play_) : OutsidePlayButton();
  // Fractions of a pixel are cut toward zero in the report.
  const engine::Vector2 at{point.x + 0.75f, point.y + 0.5f};
  // The tap closes the welcome screen: its own rectangle is read first.
  const auto* rect = launcher_->GetComponent<engine::RectTransform>();
  const engine::Vector2 panelAt = rect->anchoredPosition();
  const engine::Vector2 panelSize = rect->sizeDelta();
  host().ClearCalls();
  TouchAt(at);

  ASSERT_FALSE(alive_);
  const std::vector<Event> events = Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, c.touchEvent);
  EXPECT_EQ(events[0].attributes, (json{{"touch", 0},
                                        {"sw", engine::Screen::width()},
                                        {"sh", engine::Screen::height()},
                                        {"rx", static_cast<int>(panelAt.x)},
                                        {"ry", static_cast<int>(panelAt.y)},
                                        {"rw", static_cast<int>(panelSize.x)},
                                        {"rh", static_cast<int>(panelSize.y)},
                                        {"x", static_cast<int>(at.x)},
                                        {"y", static_cast<int>(at.y)}}));
  EXPECT_EQ(events[1].name, "town_start_click");
  EXPECT_EQ(events[1].attributes, (json{{"in_start_btn", c.inStartBtn}}));
  EXPECT_EQ(events[2].name, "town_welcome_closed");
  EXPECT_EQ(events[3].name, "town_start_show_loading");
  EXPECT_EQ(Sounds(), (Names{"town_start_show", "town_start_click"}));
  EXPECT_EQ(OnBase<LoadingUI>().size(), 1u);
  EXPECT_EQ(BaseStack().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, LauncherTapTest,
    ::testing::Values(TapCase{"PlayButton", true, true, 1, "town_welcome_touch_in_btn"},
                      TapCase{"FullScreenArea", true, false, 0, "town_welcome_touch_out_btn"},
                      // Still hidden, the play button takes no tap, though the touch lies in its rectangle.
                      TapCase{"PlayButtonBeforeItShows", false, true, 0, "town_welcome_touch_in_btn"},
                      TapCase{"FullScreenAreaDuringTheWelcome", false, false, 0,
                              "town_welcome_touch_out_btn"}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(LauncherUITest, EveryTouchIsReportedOnceWhenItBeginsInTouchOrder) {
  OpenLauncher();
  ASSERT_TRUE(RunUntilPlayButton());
  host().ClearCalls();
  engine::Input::BeginTouch(7, OutsidePlayButton());
  engine::Input::BeginTouch(3, CentreOf(play_));
  Step();
  // Held and moved touches are not reported again.
  engine::Input::MoveTouch(7, OutsidePlayButton() + engine::Vector2{1, 1});
  Step();
  Step();
  const std::vector<Event> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "town_welcome_touch_out_btn");
  EXPECT_EQ(events[0].attributes["touch"], 0);
  EXPECT_EQ(events[1].name, "town_welcome_touch_in_btn");
  EXPECT_EQ(events[1].attributes["touch"], 1);
  engine::Input::CancelTouch(7);
  engine::Input::CancelTouch(3);
  Step();
  EXPECT_TRUE(alive_);
}

}  // namespace
}  // namespace shell_testing
