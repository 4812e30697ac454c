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
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/common/best_time_reporter.h"
#include "framework/SingletonManager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"
#include "platform/window/desktop_window.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LobbyUI.h"
#include "shell/ShellInstall.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownListMono.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60;

std::unique_ptr<engine::UiRenderer> g_renderer;
std::unique_ptr<window::DesktopWindow> g_window;

template <typename Done>
bool StepUntil(host::SimulatedHost& host, int frames, Done done) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    host.Flush();
    engine::Engine::Get().Step(kFrameSeconds);
  }
  return done();
}

bool LobbyListStarted() {
  auto* screen = engine::Engine::FindObjectOfType<NV::GameLobby::LobbyUI>();
  if (screen == nullptr) return false;
  for (auto* list : screen->gameObject()->GetComponentsInChildren<NV::GameLobby::TownListMono>())
    if (list->IsStarted()) return true;
  return false;
}

// The app as the program starts it, over the app package, on to its lobby screen, settled.
std::shared_ptr<host::SimulatedHost> StartLobby(const fs::path& scratch) {
  engine::Engine::Reset({.clock = std::make_shared<engine::ManualClock>(),
                         .platform = engine::RuntimePlatform::Android,
                         .persistent_path = (scratch / "persistent").string(),
                         .packaged_path = LOBBY_APP_PACKAGE_DIR,
                         .temporary_path = (scratch / "cache").string()});
  if (!engine::Settings::LoadPackaged()) return nullptr;
  engine::RegisterPackagedSceneSource();
  auto simulated = std::make_shared<host::SimulatedHost>(host::SimulatedHostOptions{});
  simulated->SetResponder("get_environment", [](host::SimulatedHost&, const host::HostCall&) {
    const nlohmann::json* packaged = engine::Settings::Find("host.environment");
    nlohmann::json env = packaged != nullptr && packaged->is_object() ? *packaged : nlohmann::json::object();
    env["debug_mode"] = false;
    return host::Reply{.sync = host::ValueReply(env.dump())};
  });
  host::NativeCommunicatorForAndroid::Install(simulated);
  NV::GameLobby::LoadStartScene();
  if (!StepUntil(*simulated, 600,
                 [] { return engine::Engine::FindObjectOfType<NV::GameLobby::LauncherUI>() != nullptr; }))
    return nullptr;
  NV::GameLobby::ClientAssetsManager::Instance().LoadTownItemList();
  if (!NV::GameLobby::GameLobby::Instance().SwitchToLobby(NV::GameLobby::GameLobby::kFromLaunch))
    return nullptr;
  if (!StepUntil(*simulated, 600, LobbyListStarted)) return nullptr;
  StepUntil(*simulated, 120, [] { return false; });
  return simulated;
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
  std::random_device random;
  const fs::path scratch = fs::temp_directory_path() / ("lobby-window-bench-" + std::to_string(random()));
  fs::create_directories(scratch);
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
  std::error_code ec;
  fs::remove_all(scratch, ec);
  benchmark::Shutdown();
  return status;
}
