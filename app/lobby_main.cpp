// The lobby program. It starts the engine on the real clock, puts the simulated host app in place of the
// host's native side and loads the start scene, whose launcher wires the app and starts it.
//
// By default it then drives the child's whole road headless with injected touches (app/lobby_autopilot.h):
// the welcome screen, the loading screen, the lobby with its town list, a tap on a town that is not
// installed, its cell downloading over a local content server that serves the build's content folder
// (a text progress bar on standard output), Play, a tap, the town running its scripts until it sends
// "gohome", and the lobby again, centred on that town. A picture of each stage goes into a folder it
// prints; a summary of what happened follows. The exit code is 0 when the whole road was driven and the
// town was cleared, 1 otherwise.
//
//   lobby [--town CODE] [--shots DIR] [--platform android|iphone|desktop] [--content DIR]
//         [--package DIR] [--data DIR] [--download-rate KIB] [--max-seconds S] [--debug] [--verbose]
//         [--no-pacing]
//
// `--town` chooses the town (default: the first town of the list that is not installed); `--shots` the
// pictures' folder (default: a new folder under the system's temporary folder, kept); `--content` the
// content server's folder and `--package` the app package (packaged folder S), both the build's by
// default; `--data` keeps the app's persistent folder there across runs (default: a fresh folder,
// removed at the end, so every run delivers afresh). `--download-rate` is the content server's speed in
// KiB a second (default 128, a slow phone line, so that a download shows on its cell; 0 for no limit). The
// server takes the port the content was built for
// when it is free, else any free port (its answers then name that port). `--max-seconds` ends a run that
// has not finished (default 120, real time). `--debug` runs the app in the host's debug mode (the lobby's
// own log lines and developer texts on the town pages). `--verbose` echoes the engine log to standard
// error.
//
// With `--frames N` it runs N frames of the lobby instead, without a town, for the panels:
//
//   lobby --frames N [--platform ...] [--debug] [--screenshot FILE [--screenshot-frame N]]
//         [--show toast|account]... [--tap X,Y [--tap-frame N]] [--no-pacing]
//
// With `--screenshot FILE` it draws the screen after frame `--screenshot-frame` (1-based, default the
// last) and saves it as a PNG. `--show` opens a panel once the welcome screen is up, in place of it (a
// comma list, or the option repeated): "toast" the lobby's toast with the connection warning, "account"
// the account panel. `--tap X,Y` touches the screen at X,Y (pixels from the lower-left corner) before
// frame `--tap-frame` (default 2) and lifts the finger before the next one. `--no-pacing` runs the frames
// back to back instead of 60 per second.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lobby_autopilot.h"
#include "core/NVLog.h"
#include "framework/SingletonManager.h"
#include "framework/UIManager.h"
#include "lobby/AccountUI.h"
#include "lobby/GeneralToastDef.h"
#include "lobby/GeneralToastUI.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/input.h"
#include "platform/host/content_server.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"
#include "script/ILGlobal.h"
#include "shell/GameLauncher.h"
#include "shell/LauncherUI.h"
#include "shell/ShellInstall.h"
#include "towns/ClientAssetsManager.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;

#ifndef LOBBY_CONTENT_DIR
#define LOBBY_CONTENT_DIR ""
#endif
#ifndef LOBBY_APP_PACKAGE_DIR
#define LOBBY_APP_PACKAGE_DIR ""
#endif
#ifndef LOBBY_CONTENT_BASE_URL
#define LOBBY_CONTENT_BASE_URL ""
#endif

// ---------------------------------------------------------------------------------------------------
// Options

// The value after the last `name` on the command line.
std::optional<std::string> Option(int argc, char** argv, std::string_view name) {
  std::optional<std::string> value;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == name) value = argv[i + 1];
  return value;
}

bool HasFlag(int argc, char** argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == flag) return true;
  return false;
}

engine::RuntimePlatform ParsePlatform(int argc, char** argv) {
  const std::string name = Option(argc, argv, "--platform").value_or("android");
  if (name == "iphone") return engine::RuntimePlatform::IPhonePlayer;
  if (name == "desktop") return engine::RuntimePlatform::Desktop;
  return engine::RuntimePlatform::Android;
}

// The screenshot to take: a file and the frame after which to draw it (clamped into the run).
struct ScreenshotRequest {
  std::string path{};
  int frame = 0;
};

ScreenshotRequest ParseScreenshot(int argc, char** argv, int frames) {
  ScreenshotRequest request{.path = Option(argc, argv, "--screenshot").value_or(""), .frame = frames};
  if (auto frame = Option(argc, argv, "--screenshot-frame")) request.frame = std::atoi(frame->c_str());
  request.frame = std::clamp(request.frame, 1, frames);
  return request;
}

// The panels to open before the first frame, in order; false (with a line on stderr) for a name that is
// no panel.
bool ParseShow(int argc, char** argv, std::vector<std::string>& panels) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--show") continue;
    std::stringstream list(argv[i + 1]);
    for (std::string name; std::getline(list, name, ',');) {
      if (name != "toast" && name != "account") {
        std::fprintf(stderr, "lobby: --show takes toast or account, not '%s'\n", name.c_str());
        return false;
      }
      panels.push_back(name);
    }
  }
  return true;
}

void OpenPanels(const std::vector<std::string>& panels) {
  for (const std::string& name : panels) {
    if (name == "toast")
      NV::GameLobby::GeneralToastUI::OpenToastUI(NV::GameLobby::GeneralToastDef::ON_NET_ERROR_Warning,
                                                 NV::GameLobby::GeneralToastDef::BTN_OK, {}, {}, true, "");
    else if (name == "account")
      RLFramework::UIManager::Instance().Open<NV::GameLobby::AccountUI>();
  }
}

// A tap to inject: where, and the frame before which the finger goes down.
struct TapRequest {
  engine::Vector2 position{};
  int frame = 2;
};

// Nothing without --tap; false (with a line on stderr) for a position that is not "X,Y".
bool ParseTap(int argc, char** argv, std::optional<TapRequest>& tap) {
  const std::optional<std::string> at = Option(argc, argv, "--tap");
  if (!at) return true;
  float x = 0, y = 0;
  char end = 0;
  if (std::sscanf(at->c_str(), "%f,%f%c", &x, &y, &end) != 2) {
    std::fprintf(stderr, "lobby: --tap takes X,Y, not '%s'\n", at->c_str());
    return false;
  }
  tap = TapRequest{.position = {x, y}};
  if (auto frame = Option(argc, argv, "--tap-frame")) tap->frame = std::max(1, std::atoi(frame->c_str()));
  return true;
}

// The port of an "http://127.0.0.1:<port>" address; 0 when it names none.
int PortOf(std::string_view base_url) {
  const std::size_t colon = base_url.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= base_url.size()) return 0;
  const int port = std::atoi(std::string(base_url.substr(colon + 1)).c_str());
  return port > 0 && port < 65536 ? port : 0;
}

// ---------------------------------------------------------------------------------------------------
// The app's persistent folder

// `--data DIR`, kept; otherwise a fresh folder under the system's temporary folder, removed when the
// program ends.
class DataFolder {
 public:
  explicit DataFolder(std::optional<std::string> kept) {
    if (kept) {
      path_ = *kept;
    } else {
      std::random_device random;
      path_ = fs::temp_directory_path() / ("lobby-run-" + std::to_string(random()));
      owned_ = true;
    }
    std::error_code ec;
    fs::create_directories(path_, ec);
  }
  ~DataFolder() {
    std::error_code ec;
    if (owned_) fs::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
  bool owned_ = false;
};

// ---------------------------------------------------------------------------------------------------
// Start-up

// The host's native side (the simulated host, its server requests going to `server_base_url`), then the
// start scene; the launcher does the rest in its first frames. The host reports the packaged
// environment, with its debug mode only when `debug` is set: a child's lobby shows no developer texts.
void StartApp(const std::string& server_base_url, bool debug) {
  auto simulated =
      std::make_shared<host::SimulatedHost>(host::SimulatedHostOptions{.server_base_url = server_base_url});
  simulated->SetResponder("get_environment", [debug](host::SimulatedHost&, const host::HostCall&) {
    const nlohmann::json* packaged = engine::Settings::Find("host.environment");
    nlohmann::json env = packaged != nullptr && packaged->is_object() ? *packaged : nlohmann::json::object();
    env["debug_mode"] = debug && env.value("debug_mode", false);
    return host::Reply{.sync = host::ValueReply(env.dump())};
  });
  host::NativeCommunicatorForAndroid::Install(std::move(simulated));
  NV::GameLobby::LoadStartScene();
}

// The launcher's start step has run: the UI root is there for panels, the catalogue for the road.
bool AppStarted() {
  return engine::Engine::FindObjectOfType<NV::GameLobby::GameLauncher>() != nullptr &&
         RLFramework::UIManager::Instance().UIRoot() != nullptr;
}

// The host has answered the launch view and the welcome screen is up.
bool WelcomeShown() {
  return AppStarted() && engine::Engine::FindObjectOfType<NV::GameLobby::LauncherUI>() != nullptr;
}

// Runs frames until `done` holds, the engine is asked to quit or `max_seconds` of real time have passed;
// at 60 frames a second unless `paced` is false. True when `done` held.
template <typename Done>
bool RunFrames(bool paced, double max_seconds, Done done) {
  const auto frame_time = std::chrono::microseconds(16667);
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  while (!engine::Engine::Get().quitRequested()) {
    if (done()) return true;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > max_seconds)
      return false;
    engine::Engine::Get().RunFrame();
    if (paced) {
      next += frame_time;
      std::this_thread::sleep_until(next);
    } else {
      // Host threads deliver between frames; give them the processor.
      std::this_thread::yield();
    }
  }
  return done();
}

void Shutdown() {
  engine::Engine::Get().SendApplicationQuit();
  engine::Engine::Reset();
  RLFramework::SingletonManager::ReleaseAllSingleton();
}

// ---------------------------------------------------------------------------------------------------
// The panel run (--frames)

void TakeScreenshot(const ScreenshotRequest& request) {
  if (engine::UiRenderer().SaveScreenshot(request.path))
    engine::Debug::Log("lobby: screenshot of frame " + std::to_string(engine::Time::frameCount()) +
                       " saved to " + request.path);
}

int RunPanels(int argc, char** argv, int frames) {
  const ScreenshotRequest screenshot = ParseScreenshot(argc, argv, frames);
  std::vector<std::string> panels;
  std::optional<TapRequest> tap;
  if (!ParseShow(argc, argv, panels) || !ParseTap(argc, argv, tap)) return 2;
  const bool paced = !HasFlag(argc, argv, "--no-pacing");
  DataFolder data(Option(argc, argv, "--data"));
  engine::Engine::Reset(engine::EngineSettings{
      .platform = ParsePlatform(argc, argv),
      .persistent_path = data.path(),
      .packaged_path = Option(argc, argv, "--package").value_or(LOBBY_APP_PACKAGE_DIR)});
  if (!engine::Settings::LoadPackaged()) return 1;
  engine::RegisterPackagedSceneSource();
  StartApp("", HasFlag(argc, argv, "--debug"));
  // The frames the launcher takes to start and show the welcome screen are not counted: the panels open
  // before the first counted frame, in place of the welcome screen, so that they are seen alone.
  if (!RunFrames(paced, 30, WelcomeShown)) {
    Shutdown();
    return 1;
  }
  if (!panels.empty()) RLFramework::UIManager::Instance().CloseLayer(RLFramework::EUILayer::Base);
  OpenPanels(panels);

  bool screenshot_taken = false;
  int frame = 0;
  RunFrames(paced, 1e9, [&] {
    // Between frames: the finger of frame `tap->frame` goes down before it and up after it, and the
    // picture of frame `screenshot.frame` is taken after it.
    if (!screenshot.path.empty() && frame == screenshot.frame && !screenshot_taken) {
      TakeScreenshot(screenshot);
      screenshot_taken = true;
    }
    if (tap && frame + 1 == tap->frame) engine::Input::BeginTouch(0, tap->position);
    if (tap && frame == tap->frame) engine::Input::EndTouch(0);
    return frame++ == frames;
  });
  // A quit before the chosen frame still leaves a picture of where the run ended.
  if (!screenshot.path.empty() && !screenshot_taken) TakeScreenshot(screenshot);
  NVLog::Print("lobby: ran " + std::to_string(engine::Time::frameCount()) + " frames in " +
               std::to_string(engine::Time::realtimeSinceStartup()) + " s");
  Shutdown();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The road (default)

// A text progress bar on standard output, redrawn in place; other lines end it first.
class Terminal {
 public:
  void Progress(double downloaded, double total, float progress) {
    constexpr int kWidth = 30;
    const int filled = std::clamp(static_cast<int>(progress * kWidth + 0.5f), 0, kWidth);
    std::printf("\r[%s%s] %3d%%  %.2f / %.2f MB", std::string(filled, '#').c_str(),
                std::string(kWidth - filled, '-').c_str(), static_cast<int>(progress * 100 + 0.5f),
                downloaded / 1048576.0, total / 1048576.0);
    std::fflush(stdout);
    bar_open_ = true;
  }
  void Line(const std::string& text) {
    if (bar_open_) std::printf("\n");
    bar_open_ = false;
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }

 private:
  bool bar_open_ = false;
};

void PrintSummary(Terminal& out, const lobby_app::AutopilotSummary& s, const std::string& shots, int errors) {
  out.Line("");
  out.Line("town:            " + s.town);
  out.Line("version:         " + (s.version == 0 ? std::string("-") : std::to_string(s.version)));
  out.Line("delivery:        " + s.delivery + ", " + std::to_string(static_cast<long long>(s.bytes)) +
           " bytes");
  out.Line("installed files: " + std::to_string(s.downloadedFiles + s.packagedFiles) + " of " +
           std::to_string(s.headFiles) + " (" + std::to_string(s.downloadedFiles) + " downloaded, " +
           std::to_string(s.packagedFiles) + " from the app package)");
  out.Line("frames in town:  " + std::to_string(s.framesInTown));
  out.Line(std::string("gohome:          ") + (s.gohome ? "received" : "not received"));
  out.Line(std::string("cleared:         ") + (s.cleared ? "yes" : "no"));
  out.Line(std::string("centred:         ") + (s.centred ? "yes" : "no"));
  out.Line("screenshots:     " + std::to_string(s.screenshots.size()) + " in " + shots);
  for (const std::string& shot : s.screenshots) out.Line("  " + fs::path(shot).filename().string());
  out.Line("errors logged:   " + std::to_string(errors));
  out.Line(s.failure.empty() ? "result:          ok" : "result:          failed: " + s.failure);
}

// `--shots DIR`, else a new folder under the system's temporary folder; made now, kept after the run.
std::string ShotsFolder(int argc, char** argv) {
  std::string folder = Option(argc, argv, "--shots").value_or("");
  if (folder.empty()) {
    std::random_device random;
    folder = (fs::temp_directory_path() / ("lobby-road-" + std::to_string(random()))).string();
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

int RunRoad(int argc, char** argv) {
  const bool paced = !HasFlag(argc, argv, "--no-pacing");
  const std::string town = Option(argc, argv, "--town").value_or("");
  const std::string content = Option(argc, argv, "--content").value_or(LOBBY_CONTENT_DIR);
  const double max_seconds = std::atof(Option(argc, argv, "--max-seconds").value_or("120").c_str());
  engine::Debug::SetConsoleEcho(HasFlag(argc, argv, "--verbose"));
  int errors = 0;
  const auto counter =
      engine::Debug::AddListener([&errors](const std::string&, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) ++errors;
      });
  Terminal out;
  const std::string shots = ShotsFolder(argc, argv);
  out.Line("lobby: pictures of the road go to " + shots);

  DataFolder data(Option(argc, argv, "--data"));
  engine::Engine::Reset(engine::EngineSettings{
      .platform = ParsePlatform(argc, argv),
      .persistent_path = data.path(),
      .packaged_path = Option(argc, argv, "--package").value_or(LOBBY_APP_PACKAGE_DIR)});
  if (!engine::Settings::LoadPackaged()) {
    std::fprintf(stderr, "lobby: no settings in the app package %s\n",
                 engine::Application::streamingAssetsPath().c_str());
    return 1;
  }
  engine::RegisterPackagedSceneSource();

  // The content names the address it was built for; the server takes that port when it can, so that the
  // app package's own town list points at it too, and otherwise points its answers at the port it got.
  host::ContentServer server(
      {.folder = content,
       .content_base_url = LOBBY_CONTENT_BASE_URL,
       .max_bytes_per_second =
           std::atoll(Option(argc, argv, "--download-rate").value_or("128").c_str()) * 1024});
  if (server.StartPreferring(PortOf(LOBBY_CONTENT_BASE_URL)))
    out.Line("lobby: content server " + server.baseUrl() + " over " + content);
  else
    out.Line("lobby: no content server over " + content + "; only towns in the app package can start");
  StartApp(server.baseUrl(), HasFlag(argc, argv, "--debug"));
  // The autopilot starts once the launcher has: the catalogue and the download manager are in place.
  if (!RunFrames(paced, max_seconds, AppStarted)) {
    Shutdown();
    server.Stop();
    return 1;
  }
  // The app package's town list names the port the content was built for; when another server holds it,
  // ours answers on another port, and the towns must take the served list's addresses as it arrives
  // (shortly after the welcome screen, before any tap) rather than at the next start.
  NV::GameLobby::ClientAssetsManager::Instance().SetShouldUpdateDataSource(true);
  engine::GameObject* entry = engine::GameObject::Create("Autopilot");
  engine::Object::DontDestroyOnLoad(entry);
  engine::Ref<lobby_app::LobbyAutopilot> pilot = entry->AddComponent<lobby_app::LobbyAutopilot>();
  pilot->Begin(
      {.town = town, .screenshotFolder = shots},
      [&out](double downloaded, double total, float progress) { out.Progress(downloaded, total, progress); },
      [&out](std::string_view stage, const std::string& detail) {
        out.Line("[" + std::string(stage) + "] " + detail);
      });

  const bool ended = RunFrames(paced, max_seconds, [&] { return !pilot || pilot->finished(); });
  if (pilot && !ended)
    pilot->Abandon("no end after " + Option(argc, argv, "--max-seconds").value_or("120") + " s");
  lobby_app::AutopilotSummary summary =
      pilot ? pilot->summary()
            : lobby_app::AutopilotSummary{.town = town, .failure = "the run was destroyed"};
  // A town the watchdog stopped comes back like one that went home; the summary says why it did not.
  if (summary.failure.empty() && !NV::Plugin::IL::ILGlobal::LastTownStop().empty())
    summary.failure = "the town's scripts were stopped: " + NV::Plugin::IL::ILGlobal::LastTownStop();
  engine::Debug::RemoveListener(counter);
  PrintSummary(out, summary, shots, errors);
  Shutdown();
  server.Stop();
  return summary.failure.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto frames = Option(argc, argv, "--frames"))
    return RunPanels(argc, argv, std::max(1, std::atoi(frames->c_str())));
  return RunRoad(argc, argv);
}
