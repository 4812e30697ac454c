#pragma once
// A player component on a raw image under a screen-sized parent, on the video suite's clips and
// decoder-settled frames, with every playback state and finish it reports recorded in order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bridge/NVVideoPlayer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/video/clip_writer.h"
#include "tests/video/video_fixture.h"

namespace video_tests {

using namespace Novexa::Player;

class VideoTest : public VideoClipTest {
 protected:
  void SetUp() override {
    VideoClipTest::SetUp();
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
