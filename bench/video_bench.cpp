// Decoding and presenting a generated 1280x720 30 fps clip through the video player (library thread,
// frame queue, texture update on the main thread, frames stepped on the manual clock) against a bare
// libavcodec decode + swscale loop over the same file in the same run, both with one decoding thread.
// The player's frames are stepped back to back, so its decoder and the main thread work side by side.
// The clip has no sound, so that both sides decode the same stream.
// Prints the frames per second of each and "ratio video_present: X" (player fps / bare fps; 1 = as fast
// as the bare loop).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "bench/common/best_time_reporter.h"
#include "bridge/NVVideoPlayer.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/video/clip_writer.h"
#include "platform/video/video_library.h"

namespace {

namespace fs = std::filesystem;
using Novexa::Player::NVVideoPlayer;
using Novexa::Player::VideoPlaybackFinishReason;

constexpr int kFrames = 120;  // 4 s at 30 fps

fs::path& Root() {
  static fs::path root = fs::temp_directory_path() / ("lobby-video-bench-" + std::to_string(::getpid()));
  return root;
}
std::string ClipPath() {
  return (Root() / "persistent" / "clip.mp4").string();
}

void PresentThroughPlayer(benchmark::State& state) {
  auto clock = std::make_shared<engine::ManualClock>();
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineSettings settings;
    settings.clock = clock;
    settings.persistent_path = (Root() / "persistent").string();
    settings.temporary_path = (Root() / "cache").string();
    engine::Engine::Reset(std::move(settings));
    auto* go = engine::GameObject::Create("Video", std::make_unique<engine::RectTransform>());
    go->AddComponent<engine::RawImage>();
    auto* player = go->AddComponent<NVVideoPlayer>();
    bool ended = false;
    player->playbackDidFinish.Subscribe([&](VideoPlaybackFinishReason) { ended = true; });
    state.ResumeTiming();
    player->Init(ClipPath(), Novexa::Player::VideoDecodeType::Hard);
    player->Prepare();
    player->Play();
    // Frames follow each other as fast as the main thread runs them, while the decoder works beside
    // it; a frame that finds no picture ready holds the clock (stalls) instead of skipping one.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended && std::chrono::steady_clock::now() < give_up) {
      engine::Engine::Get().Step(1.0 / 30.0);
      // A real frame waits for the display; here the main thread only rests while the picture it needs
      // is not decoded yet, so that it does not take the decoder's core on a busy machine.
      if (player->isStalled()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!ended) {
      std::fprintf(stderr, "stopped at %.2f s of %.2f, state %d, load %d\n", player->CurrentPlaybackTime(),
                   player->Duration(), static_cast<int>(player->playbackState()),
                   static_cast<int>(player->loadState()));
      state.SkipWithError("the clip did not end");
      engine::Engine::Reset();
      return;
    }
    state.PauseTiming();
    engine::Engine::Reset();
    state.ResumeTiming();
  }
}

void BareDecodeLoop(benchmark::State& state) {
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, ClipPath().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("cannot open the clip");
      return;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    SwsContext* sws = sws_getContext(ctx->width, ctx->height, ctx->pix_fmt, ctx->width, ctx->height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(ctx->width) * ctx->height * 4);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    auto drain = [&] {
      while (avcodec_receive_frame(ctx, frame) >= 0) {
        std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {ctx->width * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, ctx->height, dst, stride);
        benchmark::DoNotOptimize(rgba.data());
        ++frames;
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) avcodec_send_packet(ctx, packet);
      av_packet_unref(packet);
      drain();
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    if (frames != kFrames) state.SkipWithError("the bare loop lost frames");
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(sws);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fs::create_directories(Root() / "persistent");
  fs::create_directories(Root() / "cache");
  std::string error;
  if (!video::WriteClip(
          ClipPath(),
          {.width = 1280, .height = 720, .fps = 30, .seconds = kFrames / 30.0, .with_audio = false}, error)) {
    std::fprintf(stderr, "could not write the clip: %s\n", error.c_str());
    return 1;
  }
  // Alternating repetitions, so both see the same drift of the machine's load.
  for (int i = 0; i < 3; ++i) {
    benchmark::RegisterBenchmark("PresentThroughPlayer", PresentThroughPlayer)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BareDecodeLoop", BareDecodeLoop)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  bench_support::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto player = reporter.Best("PresentThroughPlayer");
  const auto bare = reporter.Best("BareDecodeLoop");
  if (player && bare && *player > 0) {
    std::printf("player: %.0f frames/s, bare loop: %.0f frames/s (real time needs 30)\n", kFrames / *player,
                kFrames / *bare);
    std::printf("ratio video_present: %.2f\n", *bare / *player);
  }
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return 0;
}
