// The player's own rules, fed by callbacks the way the library delivers them.
#include <vector>

#include "tests/bridge/video/video_player_fixture.h"

namespace video_tests {
namespace {

// Drives the texture callback on a player that never had an Init, so the layout depends only on
// the mode, the 1920x1080 picture and the fixture's 1000x1000 parent. FitInside takes the smaller
// scale, 1000/1920, giving 1000 x 562.5; FitOutside takes the larger, 1000/1080, giving 1777.78 x
// 1000.
TEST_F(VideoTest, AspectModesLayThePictureOutInItsParent) {
  struct Case {
    VideoAspectRatio mode;
    float w, h;
  };
  const Case cases[] = {
      {VideoAspectRatio::FitInside, 1000, 562.5f},       {VideoAspectRatio::FitOutside, 1777.78f, 1000},
      {VideoAspectRatio::FitVertically, 1777.78f, 1000}, {VideoAspectRatio::FitHorizontally, 1000, 562.5f},
      {VideoAspectRatio::NoScaling, 1920, 1080},         {VideoAspectRatio::Stretch, 7, 9},
  };
  std::vector<std::uint8_t> buffer(1920 * 1080 * 4);
  auto* rect = go->GetComponent<engine::RectTransform>();
  rect->set_sizeDelta({7, 9});
  player->set_VideoAspectRatio(VideoAspectRatio::FitInside);
  // Before any texture nothing moves.
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 7);
  for (const auto& c : cases) {
    // Start each case from a size no fitting mode computes. Stretch expects exactly 7 x 9, meaning
    // it leaves the rect alone; without this reset it would find the 1920 x 1080 of the NoScaling
    // case before it.
    rect->set_sizeDelta({7, 9});
    player->set_VideoAspectRatio(c.mode);
    player->OnSharedTextureChanged("x", buffer.data(), 1920, 1080);
    EXPECT_NEAR(rect->sizeDelta().x, c.w, 0.01) << static_cast<int>(c.mode);
    EXPECT_NEAR(rect->sizeDelta().y, c.h, 0.01) << static_cast<int>(c.mode);
  }
}

// A notice only marks the picture as stale, and the next frame does the upload, however many
// notices came in between.
TEST_F(VideoTest, TwoFrameNoticesInOneFrameGiveOneTextureUpdate) {
  player->Init(Clip({.seconds = 1.0}), VideoDecodeType::Hard);
  std::vector<std::uint8_t> buffer(16 * 16 * 4, 0);
  player->OnSharedTextureChanged(player->nativePlayerId(), buffer.data(), 16, 16);
  Step();
  ASSERT_EQ(image->texture(), player->texture());
  // Read after the first Step, so that work caused by the new texture itself is not counted.
  const auto before = player->texture()->updateCount();
  player->OnSharedTextureContentNeedsUpdate(player->nativePlayerId());
  player->OnSharedTextureContentNeedsUpdate(player->nativePlayerId());
  Step();
  EXPECT_EQ(player->texture()->updateCount(), before + 1);
  // A frame without a new notice must upload nothing, which shows the mark was cleared by the
  // update.
  Step();
  EXPECT_EQ(player->texture()->updateCount(), before + 1);
}

// The callback's raw number becomes a state plus a stalled flag: 5 must arrive as stalled, 3 as
// not stalled.
TEST_F(VideoTest, LoadStatesAndFirstFrameReports) {
  std::vector<std::pair<VideoLoadState, bool>> loads;
  player->loadStateChanged.Subscribe([&](VideoLoadState s, bool stalled) { loads.push_back({s, stalled}); });
  player->OnLoadStateChanged("x", 5);
  player->OnLoadStateChanged("x", 3);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_TRUE(loads[0].second);
  EXPECT_FALSE(loads[1].second);
  // Start fully transparent: the first frame has to raise alpha to 1 for the picture to be seen.
  image->set_color({1, 1, 1, 0});
  player->OnFirstFrameRendered("x");
  EXPECT_EQ(image->color().a, 1.0f);
  // Without a raw image the report still goes out.
  int rendered = 0;
  // Subscribed after the first report, so only the one sent without an image counts: 1, not 2.
  player->firstFrameRendered.Subscribe([&] { ++rendered; });
  engine::Object::DestroyImmediate(image);
  player->OnFirstFrameRendered("x");
  EXPECT_EQ(rendered, 1);
}

TEST_F(VideoTest, TheBindingDispatchesOnlyToLiveRegistrations) {
  auto& native = NVVideoPlayerNative::SharedInstance();
  player->Init(Clip({.seconds = 1.0}), VideoDecodeType::Hard);
  const std::string id = player->nativePlayerId();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(native.callbackFor(id), player);
  // A second component under the same id does not take it over.
  auto* other = go->AddComponent<NVVideoPlayer>();
  native.addCallback(id, other);
  EXPECT_EQ(native.callbackFor(id), player);
  EXPECT_EQ(native.callbackFor("never-made"), nullptr);
  // A destroyed component is never called, even before it unregistered.
  engine::Object::DestroyImmediate(other);
  // Registered under its own id, because an id that is already held by a live component would
  // ignore it.
  auto* third = go->AddComponent<NVVideoPlayer>();
  native.addCallback("kept", third);
  engine::Object::DestroyImmediate(third);
  EXPECT_EQ(native.callbackFor("kept"), nullptr);
  // Destroying the player ends its registration and its library player.
  engine::Object::DestroyImmediate(player);
  EXPECT_EQ(native.callbackFor(id), nullptr);
  EXPECT_EQ(video::LivePlayerCount(), 0);
  // However many players were made, the handlers went to the library once.
  EXPECT_EQ(NVVideoPlayerNative::registrationCount(), 1);
  // Every entry point is found by its name.
  for (const char* name : {"NVVideoPlayerNativeyRegisterCallback", "NVVideoPlayerNativeCreateVideoPlayer",
                           "NVVideoPlayerNativeUpdateTexImage", "NVVideoPlayerNativeOnApplicationPause"})
    EXPECT_NE(video::FindEntryPoint(name), nullptr) << name;
  // The lookup is by exact spelling: the register entry point carries a "y" after "Native", and
  // the name without it must find nothing.
  EXPECT_EQ(video::FindEntryPoint("NVVideoPlayerNativeRegisterCallback"), nullptr);
}

TEST_F(VideoTest, ASecondInitEndsTheFirstLibraryPlayer) {
  const std::string clip = Clip({.seconds = 1.0});
  player->Init(clip, VideoDecodeType::Hard);
  const std::string first = player->nativePlayerId();
  player->Prepare();
  // Wait until a picture is really shown; otherwise the null texture expected at the end would
  // prove nothing.
  SettleUntil([&] { return image->texture() != nullptr; });
  player->Init(clip, VideoDecodeType::Hard);
  EXPECT_NE(player->nativePlayerId(), first);
  EXPECT_EQ(video::LivePlayerCount(), 1);
  // No frame runs after the second Init, so Init itself must have taken the old picture off the
  // image.
  EXPECT_EQ(image->texture(), nullptr);
}

}  // namespace
}  // namespace video_tests
