// The loading screen: the bar on game time, the runner and the decorations it switches on, the pause,
// the town list and the lobby switch, and the way back to the welcome screen when the lobby does not open.
#include "shell/LoadingUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "shell/LauncherUI.h"
#include "tests/common/log_capture.h"
#include "tests/shell/screens_fixture.h"

namespace shell_testing {
namespace {

using NV::GameLobby::LauncherUI;
using NV::GameLobby::LoadingUI;
using Names = std::vector<std::string>;

// Every test here reaches the lobby switch, where the lobby screen cannot open.
class LoadingUITest : public ScreensWithoutLobbyTest {
 protected:
  // The loading screen, opened in the current frame: its bar starts in the next one.
  void OpenLoading() {
    loading_ = NV::GameLobby::ClientAssetsManager::Instance().OpenUI<LoadingUI>();
    ASSERT_NE(loading_, nullptr);
    alive_ = loading_;
    bar_ = Field<engine::Image>(*loading_, "imgProgress");
    runner_ = Field<skeleton::SkeletonGraphic>(*loading_, "spineNuko");
    start_ = Field<engine::RectTransform>(*loading_, "posNukoStart");
    end_ = Field<engine::RectTransform>(*loading_, "posNukoEnd");
    decorations_ = Field<engine::GameObject>(*loading_, "goListSpineProgress");
    triggers_ = Field<engine::GameObject>(*loading_, "goListProgressTriggerPos");
    ASSERT_TRUE(bar_ && runner_ && start_ && end_ && decorations_ && triggers_)
        << "the template binds every part";
  }
  float RunnerX() const { return runner_->transform()->localPosition().x; }
  // Position of `progress` along the run, in the runner's parent's space.
  float XAt(float progress) const {
    const float from = start_->localPosition().x;
    return from + (end_->localPosition().x - from) * progress;
  }
  // Index of the first event `name`; -1 when none.
  int IndexOf(const std::string& name) {
    const Names names = EventNames();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
  }

  LoadingUI* loading_ = nullptr;
  engine::Ref<LoadingUI> alive_;
  engine::Image* bar_ = nullptr;
  skeleton::SkeletonGraphic* runner_ = nullptr;
  engine::RectTransform* start_ = nullptr;
  engine::RectTransform* end_ = nullptr;
  engine::GameObject* decorations_ = nullptr;
  engine::GameObject* triggers_ = nullptr;
};

TEST_F(LoadingUITest, TheBarFillsInASecondPausesThenLoadsTheTownsAndSwitches) {
  testing_support::LogCapture log;
  const double opened = engine::Time::timeAsDouble();
  OpenLoading();
  EXPECT_EQ(bar_->fillAmount(), 0.0f);
  double full = -1;
  double ended = -1;
  for (int frame = 0; frame < 60; ++frame) {
    Step(0.05);
    const double now = engine::Time::timeAsDouble() - opened;
    if (EventCount("town_start_show_loading_end") > 0) {
      // The lobby switch comes in the same step, and the screen is gone.
      ended = now;
      break;
    }
    EXPECT_FLOAT_EQ(bar_->fillAmount(), loading_->progress());
    if (full >= 0) continue;
    EXPECT_NEAR(loading_->progress(), std::min(now, 1.0), 1e-4) << "at " << now;
    if (loading_->progress() >= 1) {
      full = now;
      EXPECT_NEAR(RunnerX(), XAt(1), 1e-3);
    }
  }
  EXPECT_NEAR(full, 1.0, 0.05 + 1e-4);
  // The pause starts in the frame after the bar's last step.
  EXPECT_GE(ended - full, 0.4 - 1e-4);
  EXPECT_LE(ended - full, 0.4 + 2 * 0.05 + 1e-4);

  // The town list is loaded after the pause's report, then the lobby switch is asked for.
  const int endIndex = IndexOf("town_start_show_loading_end");
  const int listIndex = IndexOf("town_hall_res_load");
  ASSERT_GE(endIndex, 0);
  EXPECT_GT(listIndex, endIndex);
  EXPECT_TRUE(Events().at(endIndex).attributes.empty());
  const std::vector<testing_support::LogLine> lines = log.lines();
  const auto at = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == text; });
  };
  ASSERT_NE(at("开始协程：切换场景"), lines.end());
  ASSERT_NE(at("SwitchToLobby"), lines.end());
  EXPECT_LT(at("开始协程：切换场景"), at("SwitchToLobby"));
}

TEST_F(LoadingUITest, TheBarStandsStillWhileTheGameClockIsStopped) {
  engine::Time::set_timeScale(0);
  OpenLoading();
  Run(5, 0.1);
  EXPECT_EQ(loading_->progress(), 0.0f);
  EXPECT_EQ(bar_->fillAmount(), 0.0f);
  EXPECT_NEAR(RunnerX(), XAt(0), 1e-3);
  EXPECT_EQ(EventCount("town_start_show_loading_end"), 0);
  EXPECT_TRUE(alive_);

  engine::Time::set_timeScale(1);
  Run(0.5, 0.1);
  EXPECT_NEAR(loading_->progress(), 0.5, 1e-4);
  Run(1.5, 0.1);
  EXPECT_EQ(EventCount("town_start_show_loading_end"), 1);
}

TEST_F(LoadingUITest, DecorationsSwitchOnAsTheRunnerPassesTheirTriggers) {
  OpenLoading();
  const int count = decorations_->transform()->childCount();
  ASSERT_GE(count, 1);
  ASSERT_GE(triggers_->transform()->childCount(), count);
  // Triggers of our own: the first left of the start mark, the others spread along the run.
  std::vector<float> triggerX;
  for (int i = 0; i < count; ++i) {
    const float x = i == 0 ? XAt(0) - 50 : XAt(static_cast<float>(i) / count);
    engine::Transform* trigger = triggers_->transform()->GetChild(i);
    trigger->set_localPosition({x, trigger->localPosition().y, trigger->localPosition().z});
    triggerX.push_back(x);
    ASSERT_FALSE(decorations_->transform()->GetChild(i)->gameObject()->activeSelf()) << "decoration " << i;
  }

  for (int frame = 0; frame < 25; ++frame) {
    Step(0.05);
    ASSERT_TRUE(alive_);
    const float x = RunnerX();
    EXPECT_NEAR(x, XAt(loading_->progress()), 1e-3);
    EXPECT_NEAR(runner_->transform()->localPosition().y, start_->localPosition().y, 1e-3);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(decorations_->transform()->GetChild(i)->gameObject()->activeSelf(), x >= triggerX[i])
          << "decoration " << i << " at frame " << frame << ", runner at " << x;
    }
  }
  EXPECT_TRUE(decorations_->transform()->GetChild(count - 1)->gameObject()->activeSelf());
}

TEST_F(LoadingUITest, ALobbyScreenThatDoesNotOpenLeadsBackToTheWelcomeScreen) {
  testing_support::LogCapture log;
  OpenLoading();
  Run(2, 0.05);
  EXPECT_FALSE(alive_);
  const auto launchers = OnBase<LauncherUI>();
  ASSERT_EQ(launchers.size(), 1u);
  EXPECT_EQ(BaseStack().size(), 1u);
  EXPECT_EQ(HostToasts(), (Names{"Oops, something went wrong."}));
  EXPECT_TRUE(log.Contains("GameLauncher::SwitchToLobby() exception: "));

  const Names names = EventNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "town_show_hall_failed");
  EXPECT_EQ(Events().back().attributes, nlohmann::json::object());
  EXPECT_EQ(EventCount("town_show_hall_failed"), 1);
  EXPECT_LT(IndexOf("town_hall_res_load"), IndexOf("town_show_welcome"));

  // The child can start again from the welcome screen that came back.
  engine::Ref<LauncherUI> launcher(launchers.front());
  TouchAt(CentreOf(Field<engine::Button>(*launchers.front(), "BtnScreen")));
  EXPECT_FALSE(launcher);
  EXPECT_EQ(OnBase<LoadingUI>().size(), 1u);
  Run(2, 0.05);
  EXPECT_EQ(HostToasts().size(), 2u);
  EXPECT_EQ(OnBase<LauncherUI>().size(), 1u);
}

}  // namespace
}  // namespace shell_testing
