// The software renderer's frame at 2494x1536 over the built app package, against a floor measured in the
// same run:
//   - RenderWelcome: the welcome screen, as the launcher first shows it;
//   - RenderLobby: the lobby screen with its town list, settled;
//   - Floor: a bare loop that draws one screen of texels from an RGBA texture source-over onto an opaque
//     frame (8-bit integer blend, texels of varying alpha), then copies the frame into a new texture as
//     Render does: the least a frame can cost that covers every pixel once.
// Prints the best time of each, "ratio render_welcome: X" and "ratio render_lobby: X" (frame over
// floor). The target for the lobby is under 16 ms a frame on this machine. The renderer paints on a few
// threads and the floor on one, so on a loaded machine the ratios rise with the load; the CPU column is
// the calling thread's alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/best_time_reporter.h"
#include "bench/common/lobby_app.h"
#include "framework/SingletonManager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/host/simulated_host.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kWidth = 2494;
constexpr int kHeight = 1536;

std::unique_ptr<engine::UiRenderer> g_renderer;

// The app's welcome screen, settled.
std::shared_ptr<host::SimulatedHost> SettledWelcome(const bench_support::ScratchFolder& scratch) {
  auto host = bench_support::StartWelcome(scratch);
  if (!host) return nullptr;
  engine::Screen::SetResolution(kWidth, kHeight);
  engine::Screen::SetSafeArea(engine::Rect{0, 0, kWidth, kHeight});
  bench_support::StepFor(*host, 2.0);
  return host;
}

// On from the welcome screen to the lobby screen, settled.
bool SettledLobby(host::SimulatedHost& host) {
  if (!bench_support::OpenLobby(host)) return false;
  bench_support::StepFor(host, 2.0);
  return true;
}

void Render(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_renderer->Render());
}

void Floor(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
  std::vector<engine::Color32> source(n);
  std::mt19937 random(7);
  for (engine::Color32& c : source) {
    const std::uint32_t bits = random();
    c = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
         static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  }
  for (auto _ : state) {
    std::vector<engine::Color32> frame(n, engine::Color32{40, 80, 120, 255});
    for (std::size_t i = 0; i < n; ++i) {
      const engine::Color32 s = source[i];
      engine::Color32& d = frame[i];
      const unsigned a = s.a, keep = 255 - a;
      d.r = static_cast<std::uint8_t>((s.r * a + d.r * keep + 127) / 255);
      d.g = static_cast<std::uint8_t>((s.g * a + d.g * keep + 127) / 255);
      d.b = static_cast<std::uint8_t>((s.b * a + d.b * keep + 127) / 255);
    }
    auto texture = std::make_shared<engine::Texture2D>(kWidth, kHeight);
    texture->SetPixels32(frame);
    texture->Apply(false);
    benchmark::DoNotOptimize(texture);
  }
}

void Register(const char* name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  engine::Debug::SetConsoleEcho(false);
  int status = 1;
  bench_support::BestTimeReporter reporter;
  const bench_support::ScratchFolder scratch("lobby-render-bench");
  if (auto host = SettledWelcome(scratch)) {
    g_renderer = std::make_unique<engine::UiRenderer>();
    Register("Floor", Floor);
    Register("RenderWelcome", Render);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    if (SettledLobby(*host)) {
      Register("RenderLobby", Render);
      benchmark::RunSpecifiedBenchmarks(&reporter);
      reporter.PrintRatio("render_welcome", "RenderWelcome", "Floor");
      reporter.PrintRatio("render_lobby", "RenderLobby", "Floor");
      status = 0;
    } else {
      std::fprintf(stderr, "render_bench: the lobby did not open\n");
    }
    g_renderer.reset();
    engine::Engine::Get().SendApplicationQuit();
    engine::Engine::Reset();
    RLFramework::SingletonManager::ReleaseAllSingleton();
  } else {
    std::fprintf(stderr, "render_bench: the welcome screen did not open\n");
  }
  benchmark::Shutdown();
  return status;
}
