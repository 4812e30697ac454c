// One presented frame of the lobby screen in the desktop window (SDL's offscreen driver unless another is
// chosen), against the same frame rendered alone, in one run:
//   - Render: the software renderer draws the settled lobby screen (its town list over the app package);
//   - RenderAndPresent: the same, then the picture is sent to the window and shown;
//   - RenderAndEncodePng: the same, then encoded as a screenshot's PNG, for the cost of a picture.
// Prints the best time of each, "ratio window_present: X" (render and present over render alone; the
// target is under 1.20) and "ratio screenshot_png: X".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/common/best_time_reporter.h"
#include "bench/common/lobby_app.h"
#include "framework/SingletonManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/host/simulated_host.h"
#include "platform/window/desktop_window.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60;

std::unique_ptr<engine::UiRenderer> g_renderer;
std::unique_ptr<window::DesktopWindow> g_window;

// The app on to its lobby screen, settled.
std::shared_ptr<host::SimulatedHost> StartLobby(const bench_support::ScratchFolder& scratch) {
  auto host = bench_support::StartWelcome(scratch);
  if (!host || !bench_support::OpenLobby(*host)) return nullptr;
  bench_support::StepFor(*host, 2.0);
  return host;
}

void Render(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_renderer->Render());
}

void RenderAndPresent(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    // Every frame is sent: the benchmark measures the present, not the check that skips a still frame.
    g_window->Invalidate();
    if (!g_window->Present(*g_renderer->Render(), error)) state.SkipWithError(error.c_str());
  }
}

void RenderAndEncodePng(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_renderer->Render()->EncodeToPNG());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  engine::Debug::SetConsoleEcho(false);
  const bench_support::ScratchFolder scratch("lobby-window-bench");
  int status = 1;
  if (auto host = StartLobby(scratch)) {
    std::string error;
    g_window = window::DesktopWindow::Open(
        {.screen_width = engine::Screen::width(), .screen_height = engine::Screen::height(), .scale = 0.5f},
        error);
    if (!g_window) std::fprintf(stderr, "window_bench: %s\n", error.c_str());
    g_renderer = std::make_unique<engine::UiRenderer>();
    if (g_window) {
      bench_support::BestTimeReporter reporter;
      benchmark::RegisterBenchmark("Render", Render)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5)
          ->Repetitions(3);
      benchmark::RegisterBenchmark("RenderAndPresent", RenderAndPresent)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5)
          ->Repetitions(3);
      benchmark::RegisterBenchmark("RenderAndEncodePng", RenderAndEncodePng)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5)
          ->Repetitions(3);
      benchmark::RunSpecifiedBenchmarks(&reporter);
      reporter.PrintRatio("window_present", "RenderAndPresent", "Render");
      reporter.PrintRatio("screenshot_png", "RenderAndEncodePng", "Render");
      status = 0;
    }
    g_window.reset();
    g_renderer.reset();
    engine::Engine::Get().SendApplicationQuit();
    engine::Engine::Reset();
    RLFramework::SingletonManager::ReleaseAllSingleton();
  } else {
    std::fprintf(stderr, "window_bench: the lobby did not open\n");
  }
  benchmark::Shutdown();
  return status;
}
