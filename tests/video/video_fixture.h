#pragma once
// A player component on a fresh engine, clips written into the app's folder, and frame stepping that
// lets the decoder threads settle between frames so that the manual clock sees their work in order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/NVVideoPlayer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/video/clip_writer.h"
#include "platform/video/video_library.h"
#include "tests/common/engine_fixture.h"

namespace video_tests {

using namespace Novexa::Player;

class VideoTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* parent = engine::GameObject::Create("Screen", std::make_unique<engine::RectTransform>());
    parent->GetComponent<engine::RectTransform>()->set_sizeDelta({1000, 1000});
    go = engine::GameObject::Create("Video", std::make_unique<engine::RectTransform>());
    go->transform()->SetParent(parent->transform(), false);
    image = go->AddComponent<engine::RawImage>();
    player = go->AddComponent<NVVideoPlayer>();
    player->playbackStateChanged.Subscribe([this](VideoPlaybackState s) { states.push_back(s); });
    player->playbackDidFinish.Subscribe([this](VideoPlaybackFinishReason r) { finishes.push_back(r); });
    Step();
  }

  // A clip under the persistent folder; fails the test when it cannot be written.
  std::string Clip(video::ClipOptions options, const std::string& name = "clip.mp4") {
    const std::string path = (tempDir() / "persistent" / name).string();
    std::string error;
    EXPECT_TRUE(video::WriteClip(path, options, error)) << error;
    return path;
  }

  // One frame of `seconds`, after the decoders have done what they can.
  void Frame(double seconds = 1.0 / 30.0) {
    ASSERT_TRUE(video::WaitForDecoders());
    Step(seconds);
  }
  // Frames of zero time until `done`, at most `limit`.
  bool SettleUntil(const std::function<bool()>& done, int limit = 200) {
    for (int i = 0; i < limit && !done(); ++i) Frame(0.0);
    return done();
  }
  // Frames of `seconds` until `done`, at most `limit`.
  bool PlayUntil(const std::function<bool()>& done, int limit = 600, double seconds = 1.0 / 30.0) {
    for (int i = 0; i < limit && !done(); ++i) Frame(seconds);
    return done();
  }
  // The frame index the raw image shows now, -1 when it shows nothing readable.
  int ShownIndex() const {
    const auto& tex = image->texture();
    if (!tex) return -1;
    return video::ReadClipFrameIndex(tex->GetRawTextureData().data(), tex->width(), tex->height());
  }

  engine::GameObject* go = nullptr;
  engine::RawImage* image = nullptr;
  NVVideoPlayer* player = nullptr;
  std::vector<VideoPlaybackState> states;
  std::vector<VideoPlaybackFinishReason> finishes;
};

}  // namespace video_tests
