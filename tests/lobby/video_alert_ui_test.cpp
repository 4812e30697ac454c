// The intro video pop-up over a real generated clip: its time texts, the seek bar's drags and taps, the
// error view, and closing through the dismiss animation with the callback run once.
#include "lobby/VideoAlertUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lobby/ProgressBar.h"
#include "platform/engine/ui/text.h"
#include "platform/video/clip_writer.h"
#include "platform/video/video_library.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::ProgressBar;
using NV::GameLobby::VideoAlertUI;

class VideoAlertTest : public LobbyUITest {
 protected:
  VideoAlertUI* Open(const RLFramework::UIArgs& args) {
    auto* panel = RLFramework::UIManager::Instance().Open<VideoAlertUI>(args);
    if (panel) panel->OnCloseCallback = [this] { ++closed_; };
    return panel;
  }
  std::string Clip(double seconds) {
    const std::string path = (tempDir() / "persistent" / "intro.mp4").string();
    std::string error;
    EXPECT_TRUE(video::WriteClip(path, {.seconds = seconds}, error)) << error;
    return path;
  }
  void Frames(int n, double seconds = 1.0 / 30.0) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(video::WaitForDecoders());
      Step(seconds);
    }
  }
  int closed_ = 0;
};

TEST(VideoAlertTime, MinutesAndSeconds) {
  const std::pair<int, const char*> cases[] = {
      {75, "01:15"}, {9, "00:09"}, {0, "00:00"}, {3600, "60:00"}, {-3, "00:00"}};
  for (const auto& [s, text] : cases) EXPECT_EQ(VideoAlertUI::FormatTime(s), text) << s;
}

TEST_F(VideoAlertTest, PlaysAClipToItsEndThenClosesOnceWithTheCallback) {
  auto* panel = Open({Clip(1.5), 1, std::string("town_meadow")});
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->videoFrom(), 1);
  EXPECT_EQ(panel->gameId(), "town_meadow");
  Frames(6);
  EXPECT_FALSE(panel->player->IsPlaying()) << "plays only 0.3 s after opening";
  Frames(30);
  ASSERT_TRUE(panel->player->IsPlaying());
  EXPECT_EQ(panel->textTotalTime->text(), "00:01");
  Frames(60);
  Run(1.0);
  EXPECT_EQ(closed_, 1);
  EXPECT_TRUE(BaseStack().empty());
  Run(0.5);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(video::LivePlayerCount(), 0);
}

TEST_F(VideoAlertTest, AMissingAddressShowsTheErrorViewAtOnce) {
  auto* panel = Open({});
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->goErrorView->activeSelf());
  Step();
  EXPECT_TRUE(panel->url().empty());
}

TEST_F(VideoAlertTest, TheSeekBarClampsDragsAndSeeksOnlyWhenTheyEnd) {
  auto* panel = Open({Clip(2.0)});
  ASSERT_NE(panel, nullptr);
  Step();
  ProgressBar* bar = panel->progressBar.get();
  ASSERT_NE(bar, nullptr);
  std::vector<float> seeks;
  bar->OnValueChanged = [&](ProgressBar*, float p) { seeks.push_back(p); };
  bar->OnHandleBeginDrag(100);
  bar->OnHandleDrag(5000);
  EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
  bar->SetProgress(0.3f);
  EXPECT_FLOAT_EQ(bar->progress(), 1.0f) << "playback does not move a dragged handle";
  bar->OnHandleDrag(-5000);
  EXPECT_TRUE(seeks.empty());
  bar->OnHandleEndDrag(-5000);
  EXPECT_EQ(seeks, (std::vector<float>{0.0f}));
  // Taps: local x less 20, within 0..1060, over the bar's width (1080).
  const std::pair<float, float> taps[] = {
      {10, 0}, {20, 0}, {560, 540.0f / 1080}, {1080, 1060.0f / 1080}, {4000, 1060.0f / 1080}};
  for (const auto& [x, p] : taps) {
    bar->OnBarTap(x);
    EXPECT_FLOAT_EQ(bar->progress(), p) << x;
  }
}

}  // namespace
}  // namespace lobby_ui_testing
