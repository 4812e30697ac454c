// The promotion pop-ups' video surface: blank until the first frame is drawn into its render texture,
// then showing it; released and let go of when the component goes.
#include <gtest/gtest.h>

#include <memory>

#include "parents/DivertVimsVideoPlayerMono.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/video/clip_writer.h"
#include "platform/video/engine_video_player.h"
#include "platform/video/video_library.h"
#include "tests/common/engine_fixture.h"

namespace {

using NV::GameLobby::DivertVimsVideoPlayerMono;

// Plays a real clip through the engine's player, so each test has to move the decoders and the
// engine clock forward together.
class DivertVideoTest : public testing_support::EngineTest {
 protected:
  // Waiting for the decoders before each step keeps playback independent of machine speed. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(video::WaitForDecoders());
      Step(1.0 / 30.0);
    }
  }
};

TEST_F(DivertVideoTest, TheSurfaceShowsTheRenderTextureFromTheFirstFrameOn) {
  const std::string clip = (tempDir() / "persistent" / "promo.mp4").string();
  std::string error;
  ASSERT_TRUE(video::WriteClip(clip, {.seconds = 1.0, .with_audio = false}, error)) << error;
  auto* go = engine::GameObject::Create("Promo", std::make_unique<engine::RectTransform>());
  auto* image = go->AddComponent<engine::RawImage>();
  auto* player = go->AddComponent<video::VideoPlayer>();
  player->url = clip;
  player->isLooping = true;
  auto* surface = go->AddComponent<DivertVimsVideoPlayerMono>();
  // A step of zero seconds lets the new components start without moving time on, so the texture
  // can be examined before playback advances.
  Step(0.0);
  ASSERT_TRUE(surface->renderTexture());
  EXPECT_EQ(surface->renderTexture()->width(), 2048);
  EXPECT_EQ(surface->renderTexture()->height(), 1024);
  EXPECT_EQ(player->targetTexture, surface->renderTexture());
  // Conditional because a first frame may already have been drawn, in which case the image may
  // rightly show it.
  if (player->frame() == 0) {
    EXPECT_EQ(image->texture(), nullptr) << "blank until a frame is drawn";
  }

  // firstFrameReady() is true while the surface still waits and turns false once a frame is shown.
  // The cap of 30 steps of 1/30 s allows one second.
  for (int i = 0; i < 30 && surface->firstFrameReady(); ++i) Frames(1);
  ASSERT_FALSE(surface->firstFrameReady());
  EXPECT_GT(player->frame(), 0);
  auto rt = surface->renderTexture();
  EXPECT_EQ(image->texture(), rt->texture());
  EXPECT_GE(video::ReadClipFrameIndex(rt->pixels().data(), rt->width(), rt->height()), 0);
  // Looping: it keeps drawing past the clip's end.
  Frames(45);
  // 45 steps of 1/30 s are 1.5 s, longer than the 1.0 s clip, so a player that did not loop would
  // have stopped.
  EXPECT_TRUE(player->isPlaying());

  // Counted just before the destruction, so the rise of exactly one below can only come from the
  // surface giving its texture back.
  const int pooled = engine::RenderTexture::pooledCount();
  engine::Object::DestroyImmediate(surface);
  EXPECT_EQ(image->texture(), nullptr);
  EXPECT_EQ(player->targetTexture, nullptr);
  EXPECT_EQ(engine::RenderTexture::pooledCount(), pooled + 1);
  // The player outlives the surface and must keep stepping without a target texture.
  Frames(3);
  // A temporary of that size comes back from the pool, cleared.
  auto again = engine::RenderTexture::GetTemporary(2048, 1024, 0);
  // `rt` was kept from before the destruction, so this compares identity: the same texture is
  // handed out again, not a new one of equal size.
  EXPECT_EQ(again, rt);
  EXPECT_EQ(again->pixels()[0], 0);
  engine::RenderTexture::ReleaseTemporary(again);
}

TEST_F(DivertVideoTest, AClipThatCannotPlayLeavesTheSurfaceBlank) {
  auto* go = engine::GameObject::Create("Promo", std::make_unique<engine::RectTransform>());
  auto* image = go->AddComponent<engine::RawImage>();
  auto* player = go->AddComponent<video::VideoPlayer>();
  player->url = "ftp://127.0.0.1/promo.mp4";
  auto* surface = go->AddComponent<DivertVimsVideoPlayerMono>();
  Frames(10);
  // Still true after ten steps means that no frame ever arrived.
  EXPECT_TRUE(surface->firstFrameReady());
  EXPECT_EQ(image->texture(), nullptr);
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
