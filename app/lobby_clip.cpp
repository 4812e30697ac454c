// lobby-clip: writes a test clip (flat colour blocks that encode the frame index, a tone) for people
// and scripts; the suites and the content build call the same writer directly.
//
//   lobby-clip OUT.mp4 [--seconds S] [--size WxH] [--fps N] [--no-audio] [--no-video] [--keep FRACTION]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/video/clip_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lobby-clip OUT.mp4 [--seconds S] [--size WxH] [--fps N] [--no-audio] [--no-video] "
               "[--keep FRACTION]\n");
  return 2;
}

bool Number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  video::ClipOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    double value = 0;
    if (arg == "--no-audio") {
      options.with_audio = false;
    } else if (arg == "--no-video") {
      options.with_video = false;
    } else if (arg == "--seconds" && has_value && Number(argv[++i], value) && value > 0 && value <= 3600) {
      options.seconds = value;
    } else if (arg == "--fps" && has_value && Number(argv[++i], value) && value >= 1 && value <= 120) {
      options.fps = static_cast<int>(value);
    } else if (arg == "--keep" && has_value && Number(argv[++i], value) && value > 0 && value < 1) {
      options.keep_fraction = value;
    } else if (arg == "--size" && has_value) {
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 4096 || h > 4096)
        return Usage();
      options.width = w;
      options.height = h;
    } else {
      return Usage();
    }
  }
  std::string error;
  if (!video::WriteClip(argv[1], options, error)) {
    std::fprintf(stderr, "lobby-clip: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
