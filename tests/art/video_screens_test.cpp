// The intro video pop-up as the child sees it: a generated clip playing, paused on a decoded frame with
// its time, and the error view.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "lobby/VideoAlertUI.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/settings.h"
#include "platform/engine/ui/text.h"
#include "platform/video/clip_writer.h"
#include "platform/video/video_library.h"
#include "tests/art/art_screens.h"
#include "tests/common/log_capture.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::VideoAlertUI;

// Runs the video pop-up in the lobby UI on a clip the test generates itself, then checks labels,
// pixels and screenshots. Frames moves the lobby at 30 steps per second and waits for the decoders
// before each step, so the picture keeps up with the clock. The clip must be written before the
// panel opens, and playback paused before time and texture are compared.
class VideoScreensTest : public LobbyUITest {
 protected:
  void Shoot(const std::string& name) {
    engine::UiRenderer renderer;
    art_testing::SaveScreen(renderer, name);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(video::WaitForDecoders());
      Step(1.0 / 30.0);
    }
  }
};

TEST_F(VideoScreensTest, IntroVideoShowsADecodedFrameWithItsTime) {
  const std::string clip = (tempDir() / "persistent" / "intro.mp4").string();
  std::string error;
  ASSERT_TRUE(video::WriteClip(clip, {.width = 640, .height = 360, .seconds = 75.0}, error)) << error;
  testing_support::LogCapture log;
  auto* panel = RLFramework::UIManager::Instance().Open<VideoAlertUI>({clip, 1, std::string("town_meadow")});
  ASSERT_NE(panel, nullptr);
  Frames(15);
  // 12.4 s plus 20 steps of 1/30 s is about 13.07 s, hence the label 00:13 below.
  panel->player->SeekToTime(12.4f);
  Frames(20);
  Tap(panel->gameObject(), "SafeArea/Board/BtnPause");
  Frames(2);
  ASSERT_TRUE(panel->player->isPaused());
  EXPECT_EQ(panel->textTotalTime->text(), "01:15");
  EXPECT_EQ(panel->textCurTime->text(), "00:13");
  const auto& texture = panel->player->texture();
  ASSERT_TRUE(texture);
  const int shown =
      video::ReadClipFrameIndex(texture->GetRawTextureData().data(), texture->width(), texture->height());
  // The small addition stops a product just under a whole number from truncating to the previous
  // frame. The mask wraps the index at 256: frame 392 reads as 136.
  EXPECT_EQ(shown, static_cast<int>(panel->player->CurrentPlaybackTime() * 30 + 1e-3) & 255);
  Shoot("video_alert_paused");
  art_testing::ExpectNoProblems(log);

  // Calling the end callback directly, with the player's own id, brings up the error view without
  // a broken clip.
  panel->player->OnPlaybackDidFinish(panel->player->nativePlayerId(), 3);
  Step();
  Shoot("video_alert_error");
}

}  // namespace
}  // namespace lobby_ui_testing
