// Real clips through the library and the player component on the manual clock.
#include <cmath>

#include "tests/bridge/video/video_player_fixture.h"
#include "tests/common/log_capture.h"

namespace video_tests {
namespace {

// Tells only that a state was reported at some point since SetUp; order and repeats are not looked
// at.
bool Has(const std::vector<VideoPlaybackState>& states, VideoPlaybackState s) {
  return std::find(states.begin(), states.end(), s) != states.end();
}

// Clips run at 30 frames a second and each frame carries its index, so the picture on the image
// can be compared with the playback position. Two seconds give 60 frames, numbered 0 to 59.
TEST_F(VideoTest, ClipPlaysToItsEndShowingEachFrameAtItsTime) {
  player->Init(Clip({.seconds = 2.0}), VideoDecodeType::Hard);
  player->Prepare();
  player->Play();
  ASSERT_TRUE(SettleUntil([&] { return player->IsPlaying() && ShownIndex() == 0; }));
  EXPECT_TRUE(player->isPrepared());
  EXPECT_NEAR(player->Duration(), 2.0, 0.1);
  ASSERT_NE(image->texture(), nullptr);
  EXPECT_EQ(image->texture()->width(), 320);
  // Chosen times: the picture is the frame of the playback position.
  for (double at : {0.5, 1.0, 1.5}) {
    // The small margin accepts a position that lands a rounding error short of the chosen time.
    ASSERT_TRUE(PlayUntil([&] { return player->CurrentPlaybackTime() >= at - 1e-4; })) << at;
    // Run one more frame without advancing the clock, so the image catches up with the position
    // before the two are compared.
    Frame(0.0);
    // The 1e-3 keeps rounding from dropping a frame: at 0.49999 s the product is 14.9997, which
    // floors to 14, while 15.0007 gives the right frame, 15.
    const int expected = static_cast<int>(std::floor(player->CurrentPlaybackTime() * 30 + 1e-3));
    EXPECT_EQ(ShownIndex(), expected) << "at " << player->CurrentPlaybackTime();
  }
  ASSERT_TRUE(PlayUntil([&] { return !finishes.empty(); }));
  EXPECT_EQ(finishes, (std::vector{VideoPlaybackFinishReason::Ended}));
  // The last frame stays on the image after the player has stopped.
  EXPECT_EQ(ShownIndex(), 59);
  EXPECT_EQ(player->playbackState(), VideoPlaybackState::Stopped);
  EXPECT_TRUE(Has(states, VideoPlaybackState::Playing));
  EXPECT_EQ(states.back(), VideoPlaybackState::Stopped);
  // Play after the end starts again from the beginning.
  player->Play();
  ASSERT_TRUE(SettleUntil([&] { return player->IsPlaying(); }));
  EXPECT_LT(player->CurrentPlaybackTime(), 0.1);
}

// Seeks are checked by frame index at 30 a second: 1.0 s must show frame 30 and 0.5 s frame 15.
// The first seek happens before any Play, so a prepared player has to show the new picture without
// running.
TEST_F(VideoTest, SeekShowsTheFrameOfThatTimeAndPauseHoldsIt) {
  player->Init(Clip({.seconds = 3.0}), VideoDecodeType::Hard);
  player->Prepare();
  ASSERT_TRUE(SettleUntil([&] { return player->isPrepared() && ShownIndex() == 0; }));
  player->SeekToTime(1.0f);
  ASSERT_TRUE(SettleUntil([&] { return ShownIndex() == 30; })) << ShownIndex();
  EXPECT_TRUE(Has(states, VideoPlaybackState::SeekingForward)) << testing::PrintToString(states);
  player->Play();
  ASSERT_TRUE(PlayUntil([&] { return player->CurrentPlaybackTime() >= 1.5f; }));
  player->Pause();
  // Let the picture settle at the paused position first; a frame still on its way would otherwise
  // change the index after it was noted.
  Frame(0.0);
  const int held = ShownIndex();
  const float at = player->CurrentPlaybackTime();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(player->isPaused());
  EXPECT_EQ(ShownIndex(), held);
  EXPECT_FLOAT_EQ(player->CurrentPlaybackTime(), at);
  // Backwards.
  player->SeekToTime(0.5f);
  ASSERT_TRUE(SettleUntil([&] { return ShownIndex() == 15; })) << ShownIndex();
  // Seeking while paused changes the picture but must not resume playback.
  EXPECT_TRUE(player->isPaused());
}

// With no audio track the position must still advance to the end: 1 second is 30 frames, so the
// last index is 29.
TEST_F(VideoTest, ClipWithoutSoundPlays) {
  player->Init(Clip({.seconds = 1.0, .with_audio = false}), VideoDecodeType::Hard);
  player->Prepare();
  player->Play();
  ASSERT_TRUE(PlayUntil([&] { return !finishes.empty(); }));
  EXPECT_EQ(finishes, (std::vector{VideoPlaybackFinishReason::Ended}));
  EXPECT_EQ(ShownIndex(), 29);
}

// One player is reused for all the clips, so each case also shows that Init recovers from the
// failure before it.
TEST_F(VideoTest, BrokenClipsEndWithAnErrorNeverAHang) {
  struct Case {
    const char* name;
    video::ClipOptions options;
    int reason;  // -1: any error
  };
  const Case cases[] = {
      {"cut", {.seconds = 4.0, .keep_fraction = 0.5}, 1},
      {"cut before the first frame", {.seconds = 2.0, .keep_fraction = 0.02}, -1},
      {"sound only", {.seconds = 1.0, .with_video = false}, 5},
      // Wider than the library plays: refused before anything is allocated for it.
      {"too wide", {.width = 4112, .height = 16, .seconds = 0.2, .with_audio = false}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::LogCapture log;
    // The fixture keeps adding to this list; a finish left from the previous case would end the
    // wait below at once.
    finishes.clear();
    player->Init(Clip(c.options, std::string(c.name) + ".mp4"), VideoDecodeType::Hard);
    player->Prepare();
    player->Play();
    // The bound turns a hang into a failed assertion.
    ASSERT_TRUE(PlayUntil([&] { return !finishes.empty(); }, 300));
    EXPECT_NE(finishes.front(), VideoPlaybackFinishReason::Ended);
    if (c.reason >= 0) {
      EXPECT_EQ(static_cast<int>(finishes.front()), c.reason);
    }
    // The capture lives for one case, so each broken clip must log exactly one error, neither
    // silence nor a repeat.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_EQ(player->playbackState(), VideoPlaybackState::Stopped);
  }
  // Every Init ended the player before it.
  EXPECT_EQ(video::LivePlayerCount(), 1);
}

TEST_F(VideoTest, RefusedAddressesFinishWithAnErrorAndOpenNothing) {
  const std::string outside = (tempDir() / "outside.mp4").string();
  Clip({.seconds = 1.0});
  // The addresses cover an empty string, other schemes, files elsewhere on disk, paths that climb
  // out with ".." and a bare name without a scheme. The "persistent/../outside.mp4" entry names
  // the same file as the one before it.
  const std::string cases[] = {
      "",
      "ftp://127.0.0.1/a.mp4",
      "rtmp://127.0.0.1/live",
      "file://" + outside,
      "file://" + (tempDir() / "persistent" / ".." / "outside.mp4").string(),
      "file:///android_asset/../settings.json",
      "file:///etc/passwd",
      "concat:/etc/passwd",
      "clip.mp4",
  };
  for (const auto& url : cases) {
    SCOPED_TRACE(url);
    testing_support::LogCapture log;
    finishes.clear();
    player->Init(url, VideoDecodeType::Hard);
    player->Prepare();
    EXPECT_TRUE(finishes.empty()) << "no callback from inside an entry point";
    // Play is never called: the refusal has to arrive on a later frame from Init and Prepare
    // alone.
    ASSERT_TRUE(SettleUntil([&] { return !finishes.empty(); }, 5));
    EXPECT_EQ(finishes, (std::vector{VideoPlaybackFinishReason::ErrorUnknow}));
    // The log line tells a refusal from a file that merely failed to open, which could also finish
    // with an error.
    EXPECT_TRUE(log.Contains("[video] refused"));
  }
}

TEST_F(VideoTest, DestroyRightAfterAFrameNoticeIsClean) {
  player->Init(Clip({.seconds = 1.0}), VideoDecodeType::Hard);
  player->Prepare();
  player->Play();
  ASSERT_TRUE(SettleUntil([&] { return image->texture() != nullptr; }));
  // Holds a share of the texture, so it outlives the player that made it.
  const auto wrapper = image->texture();
  for (int i = 0; i < 3; ++i) Frame();
  engine::Object::DestroyImmediate(player);
  EXPECT_EQ(image->texture(), nullptr);
  EXPECT_EQ(video::LivePlayerCount(), 0);
  // A wrapper someone kept reads its own pixels, not the freed buffer.
  EXPECT_FALSE(wrapper->isExternal());
  // Alpha 0 shows the wrapper now has blank pixels of its own instead of the last video frame.
  EXPECT_EQ(wrapper->GetPixel32(0, 0).a, 0);
  // Keep the frames running so that a notice still queued for the destroyed player gets its chance
  // to be delivered; it must reach nobody.
  for (int i = 0; i < 5; ++i) Frame();
}

// The pause goes through the engine to the component, as when the app leaves the foreground; the
// test never calls Pause on the player.
TEST_F(VideoTest, AppPauseHoldsTheClock) {
  player->Init(Clip({.seconds = 2.0}), VideoDecodeType::Hard);
  player->Prepare();
  player->Play();
  ASSERT_TRUE(PlayUntil([&] { return player->CurrentPlaybackTime() >= 0.5f; }));
  engine::Engine::Get().SendApplicationPause(true);
  const float at = player->CurrentPlaybackTime();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(player->CurrentPlaybackTime(), at);
  engine::Engine::Get().SendApplicationPause(false);
  // Playback must pick up by itself, without another Play, and move more than 0.2 s past the held
  // position within the bound.
  ASSERT_TRUE(PlayUntil([&] { return player->CurrentPlaybackTime() > at + 0.2f; }, 20));
}

}  // namespace
}  // namespace video_tests
