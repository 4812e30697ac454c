#pragma once
// Writes small test clips with the same FFmpeg libraries the player decodes with: MPEG-4 video of flat
// colour blocks that encode the frame index, and a steady tone. Used by the test suites, the benchmark
// and the sample content's build, so that no video file is kept in the repository.
#include <cstdint>
#include <string>

namespace video {

struct ClipOptions {
  int width = 320;
  int height = 180;
  int fps = 30;
  double seconds = 3.0;
  bool with_video = true;
  bool with_audio = true;
  double tone_hz = 440.0;
  // Above 0 and below 1: the file is cut to this fraction of its length after writing.
  double keep_fraction = 0.0;
};

// Writes `options` to `path` as an MP4 with its index first; false with `error` set on failure.
bool WriteClip(const std::string& path, const ClipOptions& options, std::string& error);

// The frame index a picture of WriteClip encodes, read from RGBA8 rows stored bottom-up (the engine's
// order) as the player presents them; -1 when the blocks do not read as an index. Indices 0 to 255.
int ReadClipFrameIndex(const std::uint8_t* rgba, int width, int height);

}  // namespace video
