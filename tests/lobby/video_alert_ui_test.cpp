// The intro video pop-up over a real generated clip: its time texts, the seek bar's drags and taps, the
// error view, and closing through the dismiss animation with the callback run once.
#include "lobby/VideoAlertUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lobby/ProgressBar.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/button.h"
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
  // The arguments are positional: the clip's address, videoFrom, then the game id. Trailing ones
  // may be left out, and an empty list opens the error view.
  VideoAlertUI* Open(const RLFramework::UIArgs& args) {
    auto* panel = RLFramework::UIManager::Instance().Open<VideoAlertUI>(args);
    // The callback only counts, so a test can tell one close from two. A null panel is passed on
    // for the test's own assertion to report.
    if (panel) panel->OnCloseCallback = [this] { ++closed_; };
    return panel;
  }
  // The file name is fixed, so a second call in the same test writes to the same path.
  std::string Clip(double seconds) {
    const std::string path = (tempDir() / "persistent" / "intro.mp4").string();
    std::string error;
    EXPECT_TRUE(video::WriteClip(path, {.seconds = seconds}, error)) << error;
    return path;
  }
  // Waiting for the decoders before each step ties playback to the stepped time and not to the
  // machine's speed. With the default step, 30 frames are one second.
  void Frames(int n, double seconds = 1.0 / 30.0) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(video::WaitForDecoders());
      Step(seconds);
    }
  }
  int closed_ = 0;
};

TEST(VideoAlertTime, MinutesAndSeconds) {
  // 75 is 1 x 60 + 15. There is no hours field, so 3600 shows as 60:00, and negative times are
  // held at zero.
  const std::pair<int, const char*> cases[] = {
      {75, "01:15"}, {9, "00:09"}, {0, "00:00"}, {3600, "60:00"}, {-3, "00:00"}};
  for (const auto& [s, text] : cases) EXPECT_EQ(VideoAlertUI::FormatTime(s), text) << s;
}

TEST_F(VideoAlertTest, PlaysAClipToItsEndThenClosesOnceWithTheCallback) {
  auto* panel = Open({Clip(1.5), 1, std::string("town_meadow")});
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->videoFrom(), 1);
  EXPECT_EQ(panel->gameId(), "town_meadow");
  // Six frames are 0.2 s, still short of the delay. The next 30 bring the total to 1.2 s, about
  // 0.9 s into the 1.5 s clip, so it must be playing then.
  Frames(6);
  EXPECT_FALSE(panel->player->IsPlaying()) << "plays only 0.3 s after opening";
  Frames(30);
  ASSERT_TRUE(panel->player->IsPlaying());
  // The fraction is cut off: 1.5 s shows as 00:01, where rounding would give 00:02.
  EXPECT_EQ(panel->textTotalTime->text(), "00:01");
  // Two more seconds carry the clip past its end, and the run after them leaves time for the
  // dismiss animation.
  Frames(60);
  Run(1.0);
  EXPECT_EQ(closed_, 1);
  EXPECT_TRUE(BaseStack().empty());
  // Runs on after the close, so that a second callback arriving late would be counted.
  Run(0.5);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(video::LivePlayerCount(), 0);
}

TEST_F(VideoAlertTest, AMissingAddressShowsTheErrorViewAtOnce) {
  auto* panel = Open({});
  ASSERT_NE(panel, nullptr);
  // Checked before the first step: the error view has to be up as soon as Open returns.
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
  // Far beyond either end the handle stops at 1 or 0. The 1.0 reached here is never reported; only
  // the final 0.0 is, when the drag ends.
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
  // At x = 560 the result is (560 - 20) / 1080 = 0.5. A tap at 10 would give -10 and is held at 0.
  // At the far right the limit is 1060 / 1080, about 0.98, so unlike a drag a tap cannot reach 1.
  for (const auto& [x, p] : taps) {
    bar->OnBarTap(x);
    EXPECT_FLOAT_EQ(bar->progress(), p) << x;
  }
}

TEST_F(VideoAlertTest, AFailureThenRetryResumesWhereItFailedUnlessTheChildSeeks) {
  auto* panel = Open({Clip(3.0), 0, std::string("town_meadow")});
  ASSERT_NE(panel, nullptr);
  Frames(12);
  ASSERT_TRUE(panel->player->IsPlaying());
  panel->player->SeekToTime(2.0f);
  Frames(3);
  const float failedAt = panel->player->CurrentPlaybackTime();
  // The seek must have taken effect first; with a failure near 0, resuming and starting over would
  // look alike.
  ASSERT_GT(failedAt, 1.9f);
  // The library reports a failure the way it would for a dropped connection.
  panel->player->OnPlaybackDidFinish(panel->player->nativePlayerId(), 3);
  EXPECT_TRUE(panel->goErrorView->activeSelf());
  EXPECT_FLOAT_EQ(panel->timeForResume(), failedAt);
  panel->player->Pause();
  panel->OnClickRetry();
  EXPECT_FALSE(panel->goErrorView->activeSelf());
  Frames(4);
  // The position is used up by the resume, so it cannot pull a later playback back to an old
  // place.
  EXPECT_FLOAT_EQ(panel->timeForResume(), 0.0f);
  // The four frames since the retry play at most about 0.13 s, which the tolerance covers.
  EXPECT_NEAR(panel->player->CurrentPlaybackTime(), failedAt, 0.2);
  // Moving the seek bar while the error shows forgets that position.
  panel->player->OnPlaybackDidFinish(panel->player->nativePlayerId(), 1);
  EXPECT_GT(panel->timeForResume(), 0.0f);
  // A tap at 20 is (20 - 20) / 1080 = 0, so besides clearing the remembered position it sends the
  // player to the start.
  panel->progressBar->OnBarTap(20);
  EXPECT_FLOAT_EQ(panel->timeForResume(), 0.0f);
  Frames(2);
  EXPECT_LT(panel->player->CurrentPlaybackTime(), 0.2f);
}

TEST_F(VideoAlertTest, FocusResumesOnlyWhatTheAppPaused) {
  auto* panel = Open({Clip(3.0)});
  ASSERT_NE(panel, nullptr);
  Frames(12);
  ASSERT_TRUE(panel->player->IsPlaying());
  auto& engine = engine::Engine::Get();
  engine.SendApplicationFocus(false);
  Frames(2);
  EXPECT_TRUE(panel->player->isPaused());
  engine.SendApplicationFocus(true);
  Frames(2);
  EXPECT_TRUE(panel->player->IsPlaying());
  // Paused by the child: leaving and coming back keeps it paused.
  Tap(panel->gameObject(), "SafeArea/Board/BtnPause");
  Frames(2);
  EXPECT_TRUE(panel->isClickPauseFlag());
  EXPECT_TRUE(panel->player->isPaused());
  EXPECT_TRUE(panel->btnPlay->gameObject()->activeSelf());
  EXPECT_FALSE(panel->btnPause->gameObject()->activeSelf());
  // The pause flag set by the button has to outlast this round trip; otherwise regaining focus
  // would resume a clip the child had stopped.
  engine.SendApplicationFocus(false);
  engine.SendApplicationFocus(true);
  Frames(2);
  EXPECT_TRUE(panel->player->isPaused());
}

TEST_F(VideoAlertTest, TheCloseButtonClosesThroughTheAnimationAndReportsTheVisit) {
  auto* panel = Open({Clip(3.0), 1, std::string("town_harbor")});
  ASSERT_NE(panel, nullptr);
  Run(2.0);
  Tap(panel->gameObject(), "SafeArea/Board/BtnClose");
  // The second tap lands while the first is still closing the panel. It must add neither a
  // callback nor an analytics event.
  Tap(panel->gameObject(), "SafeArea/Board/BtnClose");
  Run(1.5);
  EXPECT_EQ(closed_, 1);
  EXPECT_TRUE(BaseStack().empty());
  int events = 0;
  for (const auto& e : AnalyticsEvents()) {
    if (e.name != "town_partner_videoshow_closed") continue;
    ++events;
    // The defaults "" and -1 differ from the expected values, so a missing attribute fails the
    // check. The duration is at least 2 because the panel was open for 2.0 s.
    EXPECT_EQ(e.attributes.value("game_id", ""), "town_harbor");
    EXPECT_EQ(e.attributes.value("video_from", -1), 1);
    EXPECT_GE(e.attributes.value("duration", -1), 2);
  }
  EXPECT_EQ(events, 1);
}

TEST_F(VideoAlertTest, ATapOnTheBarSeeksThePlayer) {
  auto* panel = Open({Clip(3.0)});
  ASSERT_NE(panel, nullptr);
  Frames(12);
  ASSERT_TRUE(panel->player->IsPlaying());
  // The bar's centre: local x 540 of 1080, less the 20 of the tap rule.
  Tap(panel->gameObject(), "SafeArea/Board/ProgressBar/BtnBar");
  Frames(3);
  EXPECT_NEAR(panel->player->CurrentPlaybackTime(), 3.0 * 530.0 / 1080, 0.2);
}

// A seek bar laid out with no width seeks to 0, never to a position that is not a number.
TEST_F(VideoAlertTest, ASeekBarOfNoWidthSeeksToZero) {
  auto* go = engine::GameObject::Create("Bar", std::make_unique<engine::RectTransform>());
  go->GetComponent<engine::RectTransform>()->set_sizeDelta({0, 40});
  auto* bar = go->AddComponent<ProgressBar>();
  Step();
  std::vector<float> seeks;
  bar->OnValueChanged = [&](ProgressBar*, float p) { seeks.push_back(p); };
  // With a width of 0 the tap rule would divide 480 by zero, so the bar has to handle this case
  // before dividing.
  bar->OnBarTap(500);
  bar->OnHandleBeginDrag(0);
  bar->OnHandleEndDrag(300);
  // One value comes from the tap and one from the end of the drag; beginning a drag reports
  // nothing.
  ASSERT_EQ(seeks.size(), 2u);
  for (float p : seeks) EXPECT_EQ(p, 0.0f);
  auto* panel = Open({Clip(2.0)});
  ASSERT_NE(panel, nullptr);
  Frames(12);
  // Goes past the bar and hands the panel a NaN directly, so the panel needs its own guard.
  panel->OnSeek(std::nanf(""));
  Frames(2);
  EXPECT_TRUE(std::isfinite(panel->player->CurrentPlaybackTime()));
}

}  // namespace
}  // namespace lobby_ui_testing
