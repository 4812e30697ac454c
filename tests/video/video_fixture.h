#pragma once
// A fresh engine, clips written into the app's folder, and frame stepping that lets the decoder threads
// settle between frames so that the manual clock sees their work in order. The video library and the
// engine only: the player component's suite builds on this one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/video/clip_writer.h"
#include "platform/video/video_library.h"
#include "tests/common/engine_fixture.h"

namespace video_tests {

class VideoClipTest : public testing_support::EngineTest {
 protected:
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
};

}  // namespace video_tests
