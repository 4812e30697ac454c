// The lobby program. It starts the engine, puts the simulated host app in place of the host's native
// side and loads the start scene, whose launcher wires the app and starts it. `lobby --help` lists every
// option (app/lobby_options.cpp holds the table); the modes:
//
// - By default it drives the child's whole road headless with injected touches (app/lobby_autopilot.h):
//   the welcome screen, the loading screen, the lobby with its town list, a tap on a town that is not
//   installed, its cell downloading over a local content server that serves the build's content folder
//   (a text progress bar on standard output), Play, a tap, the town running its scripts until it sends
//   "gohome", and the lobby again, centred on that town. A picture of each stage goes into a folder it
//   prints; a summary follows. The exit code is 0 when the whole road was driven and the town was
//   cleared, 1 otherwise.
// - `--window` runs the same app over the same content server in a desktop window with sound, for a
//   person: the mouse is the finger, resizing the window resizes the screen the lobby sees, closing it
//   quits the app the normal way.
// - `--frames N` runs N frames of the lobby without a town, for the panels (`--show` opens one in place
//   of the welcome screen).
// - `--gallery DIR` writes a picture of every panel (app/lobby_gallery.h) and a contact sheet.
//
// In every mode `--screenshot-at` and `--tap` take pictures and touch the screen (app/lobby_run_script.h),
// and the engine log goes to "lobby.log" in the app's data folder, or to `--log FILE`; `--verbose` also
// echoes it to standard error. The exit code is 2 for a command line it cannot read.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lobby_autopilot.h"
#include "app/lobby_gallery.h"
#include "app/lobby_log.h"
#include "app/lobby_options.h"
#include "app/lobby_run_script.h"
#include "app/lobby_screen.h"
#include "core/NVLog.h"
#include "framework/SingletonManager.h"
#include "framework/UIManager.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/media/audio_output.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/process_memory.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/host/content_server.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"
#include "platform/window/desktop_window.h"
#include "platform/window/sdl_audio_output.h"
#include "script/ILGlobal.h"
#include "shell/GameLauncher.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/ShellInstall.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace {

namespace fs = std::filesystem;
using lobby_app::DeviceScreen;
using lobby_app::ProgramOptions;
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

constexpr const char* kLogName = "lobby.log";

// ---------------------------------------------------------------------------------------------------
// Options

engine::RuntimePlatform PlatformOf(const std::string& name) {
  if (name == "iphone") return engine::RuntimePlatform::IPhonePlayer;
  if (name == "desktop") return engine::RuntimePlatform::Desktop;
  return engine::RuntimePlatform::Android;
}

// What the command line asks for beyond the plain options, checked before anything starts.
struct RunRequest {
  DeviceScreen device{};
  std::vector<const lobby_app::GalleryPanel*> panels{};
  lobby_app::RunScript script{};
};

// False with `error` set for a value the program cannot use.
bool ReadRequest(const ProgramOptions& options, RunRequest& request, std::string& error) {
  if (auto platform = options.Value("--platform");
      platform && *platform != "android" && *platform != "iphone" && *platform != "desktop") {
    error = "--platform takes android, iphone or desktop, not '" + *platform + "'";
    return false;
  }
  if (auto device = options.Value("--device")) {
    auto preset = lobby_app::DevicePreset(*device);
    if (!preset) {
      error = "--device takes phone or tablet, not '" + *device + "'";
      return false;
    }
    request.device = *preset;
  }
  if (auto screen = options.Value("--screen")) {
    auto size = lobby_app::ParseScreenSize(*screen);
    if (!size) {
      error = "--screen takes WxH in pixels, not '" + *screen + "'";
      return false;
    }
    request.device = *size;
  }
  if (auto safe = options.Value("--safe-area"); safe && !lobby_app::ParseSafeArea(*safe, request.device)) {
    error = "--safe-area takes L,T,R,B insets that leave some of the screen, not '" + *safe + "'";
    return false;
  }
  for (const std::string& name : options.ListValues("--show")) {
    const lobby_app::GalleryPanel* panel = lobby_app::FindGalleryPanel(name);
    if (panel == nullptr) {
      error = "--show takes " + lobby_app::GalleryPanelNames() + ", not '" + name + "'";
      return false;
    }
    request.panels.push_back(panel);
  }
  for (const char* number : {"--frames", "--download-rate", "--max-seconds"}) {
    const auto value = options.Value(number);
    char* end = nullptr;
    if (value && (value->empty() || std::strtod(value->c_str(), &end) < 0 || *end != '\0')) {
      error = std::string(number) + " takes a number, not '" + *value + "'";
      return false;
    }
  }
  // The pictures' names are checked now; where they go depends on the mode.
  lobby_app::RunScript names;
  if (!names.AddPictures(options.Values("--screenshot-at"), "", "", error)) return false;
  return request.script.AddTaps(options.Values("--tap"), error);
}

// The port of an "http://127.0.0.1:<port>" address; 0 when it names none.
int PortOf(std::string_view base_url) {
  const std::size_t colon = base_url.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= base_url.size()) return 0;
  const int port = std::atoi(std::string(base_url.substr(colon + 1)).c_str());
  return port > 0 && port < 65536 ? port : 0;
}

// ---------------------------------------------------------------------------------------------------
// The app's persistent folder and the log

// `--data DIR`, kept; otherwise a fresh folder under the system's temporary folder, emptied when the
// program ends but for the run's log.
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
    if (!owned_) return;
    std::error_code ec;
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(path_, ec)) {
      if (entry.path().filename() == kLogName) {
        kept = true;
        continue;
      }
      fs::remove_all(entry.path(), ec);
    }
    if (!kept) fs::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
  bool owned_ = false;
};

// The run's data folder and log, made before the engine starts and kept until the program ends.
class Session {
 public:
  explicit Session(const ProgramOptions& options) : data_(options.Value("--data")) {
    engine::Debug::SetConsoleEcho(options.Has("--verbose"));
    const std::string path = options.ValueOr("--log", (fs::path(data_.path()) / kLogName).string());
    std::string error;
    if (!log_.Open(path, error)) std::fprintf(stderr, "lobby: %s\n", error.c_str());
  }
  std::string dataPath() const { return data_.path(); }
  std::string logPath() const { return log_.isOpen() ? log_.path() : std::string(); }

 private:
  DataFolder data_;
  lobby_app::LogFile log_;
};

// ---------------------------------------------------------------------------------------------------
// Start-up

// The engine over the run's folders with the device's screen, and the app package's settings. False
// (with a line on standard error) when the package has none.
bool StartEngine(const ProgramOptions& options, const Session& session, const DeviceScreen& device,
                 std::shared_ptr<engine::Clock> clock = {}) {
  engine::Engine::Reset(
      engine::EngineSettings{.clock = std::move(clock),
                             .platform = PlatformOf(options.ValueOr("--platform", "android")),
                             .persistent_path = session.dataPath(),
                             .packaged_path = options.ValueOr("--package", LOBBY_APP_PACKAGE_DIR),
                             // The run's own: runs side by side must never share the host's download files.
                             .temporary_path = (fs::path(session.dataPath()) / "temporary").string(),
                             .screen_width = device.width,
                             .screen_height = device.height});
  engine::Screen::SetSafeArea(lobby_app::SafeAreaOf(device, device.width, device.height));
  if (!engine::Settings::LoadPackaged()) {
    std::fprintf(stderr, "lobby: no settings in the app package %s\n",
                 engine::Application::streamingAssetsPath().c_str());
    return false;
  }
  engine::RegisterPackagedSceneSource();
  return true;
}

// The host's native side (the simulated host, its server requests going to `server_base_url`), then the
// start scene; the launcher does the rest in its first frames. The host reports the packaged
// environment, with its debug mode only when `debug` is set: a child's lobby shows no developer texts.
std::shared_ptr<host::SimulatedHost> StartApp(const std::string& server_base_url, bool debug) {
  auto simulated =
      std::make_shared<host::SimulatedHost>(host::SimulatedHostOptions{.server_base_url = server_base_url});
  simulated->SetResponder("get_environment", [debug](host::SimulatedHost&, const host::HostCall&) {
    const nlohmann::json* packaged = engine::Settings::Find("host.environment");
    nlohmann::json env = packaged != nullptr && packaged->is_object() ? *packaged : nlohmann::json::object();
    env["debug_mode"] = debug && env.value("debug_mode", false);
    return host::Reply{.sync = host::ValueReply(env.dump())};
  });
  host::NativeCommunicatorForAndroid::Install(simulated);
  NV::GameLobby::LoadStartScene();
  return simulated;
}

// The town a script line comes from: the running town, or while it loads the page the child entered
// it from (scripts run only in a town). Used once the app has started, until it shuts down.
std::string TownOfScriptLine() {
  NV::GameLobby::GameLobby& lobby = NV::GameLobby::GameLobby::Instance();
  if (!lobby.CurGameCode().empty()) return lobby.CurGameCode();
  const auto& items = NV::GameLobby::TownListDataSource::Instance().TownItems();
  const int index = lobby.CurLobbyIndex();
  return index >= 0 && index < static_cast<int>(items.size())
             ? items[static_cast<std::size_t>(index)]->game_code
             : std::string();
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

void Shutdown() {
  engine::Debug::SetScriptLabeler(nullptr);
  // A window closed has quit the app already: its components hear of the quit once.
  if (!engine::Engine::Get().quitRequested()) engine::Engine::Get().SendApplicationQuit();
  engine::Engine::Reset();
  RLFramework::SingletonManager::ReleaseAllSingleton();
}

// Opens `panels` in place of the welcome screen, so that they are seen alone.
void OpenPanels(const std::vector<const lobby_app::GalleryPanel*>& panels) {
  if (panels.empty()) return;
  RLFramework::UIManager::Instance().CloseLayer(RLFramework::EUILayer::Base);
  for (const lobby_app::GalleryPanel* panel : panels) panel->open();
}

// The content server over `--content`, on the port the content was built for when it is free.
std::unique_ptr<host::ContentServer> StartContentServer(const ProgramOptions& options,
                                                        const std::function<void(const std::string&)>& say) {
  const std::string content = options.ValueOr("--content", LOBBY_CONTENT_DIR);
  auto server = std::make_unique<host::ContentServer>(host::ContentServerOptions{
      .folder = content,
      .content_base_url = LOBBY_CONTENT_BASE_URL,
      .max_bytes_per_second = std::atoll(options.ValueOr("--download-rate", "128").c_str()) * 1024});
  if (server->StartPreferring(PortOf(LOBBY_CONTENT_BASE_URL)))
    say("lobby: content server " + server->baseUrl() + " over " + content);
  else
    say("lobby: no content server over " + content + "; only towns in the app package can start");
  return server;
}

// ---------------------------------------------------------------------------------------------------
// The frame loop

// Runs the app's frames for every mode: the window's events before a frame and its picture after, the
// run script's taps and pictures between frames, the stages seen, and the mark of a town's log lines.
class FrameLoop {
 public:
  struct Parts {
    bool paced = true;
    lobby_app::RunScript* script = nullptr;
    // Reports stages when no autopilot does; null on the road.
    lobby_app::StageWatcher* watcher = nullptr;
    window::DesktopWindow* window = nullptr;
    host::SimulatedHost* host = nullptr;
    const DeviceScreen* device = nullptr;
    // Once, when the welcome screen is first up (before the first counted frame).
    std::function<void()> on_welcome{};
  };
  explicit FrameLoop(Parts parts) : parts_(std::move(parts)) {}

  // Frames counted since the welcome screen was up.
  int counted() const { return counting_ ? counted_ : 0; }
  // The welcome screen has been up (it may have given way to the panels asked for since).
  bool welcomed() const { return counting_; }

  // Runs frames until `done` holds, the app quits or `max_seconds` of real time have passed; at 60
  // frames a second unless unpaced. True when `done` held.
  template <typename Done>
  bool Run(double max_seconds, Done done) {
    const auto frame_time = std::chrono::microseconds(16667);
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (true) {
      if (parts_.window) PumpWindow();
      if (engine::Engine::Get().quitRequested()) return done();
      if (done()) return true;
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > max_seconds)
        return false;
      if (counting_ && parts_.script) parts_.script->Between(counted_);
      engine::Engine::Get().Step(1.0 / 60.0);
      AfterFrame();
      if (parts_.paced) {
        next = std::max(next + frame_time, std::chrono::steady_clock::now() - frame_time);
        std::this_thread::sleep_until(next);
      } else {
        // Host threads deliver between frames; give them the processor.
        std::this_thread::yield();
      }
    }
  }

 private:
  void PumpWindow() {
    const window::WindowEvents events = parts_.window->Pump();
    if (events.quit && !engine::Engine::Get().quitRequested()) engine::Application::Quit();
    if (events.resized)
      lobby_app::ResizeLobbyScreen(events.resized->x, events.resized->y,
                                   parts_.device ? *parts_.device : DeviceScreen{}, parts_.host);
    minimized_ = events.minimized;
  }

  void AfterFrame() {
    if (counting_) {
      ++counted_;
    } else if (WelcomeShown()) {
      counting_ = true;
      if (parts_.on_welcome) parts_.on_welcome();
    }
    if (!labeled_ && AppStarted()) {
      engine::Debug::SetScriptLabeler(TownOfScriptLine);
      labeled_ = true;
    }
    if (parts_.watcher && parts_.script && AppStarted())
      if (const std::string stage = parts_.watcher->Next(); !stage.empty()) parts_.script->Stage(stage);
    if (parts_.window && !minimized_) {
      std::string error;
      if (!parts_.window->Present(*renderer_.Render(), error) && !present_failed_) {
        present_failed_ = true;
        engine::Debug::LogError("lobby: the window shows nothing: " + error);
      }
    }
  }

  Parts parts_;
  engine::UiRenderer renderer_{};
  bool counting_ = false;
  int counted_ = 0;
  bool minimized_ = false;
  bool present_failed_ = false;
  bool labeled_ = false;
};

// ---------------------------------------------------------------------------------------------------
// The panel run (--frames)

int RunPanels(const ProgramOptions& options, RunRequest& request, Session& session) {
  const int frames = std::max(1, std::atoi(options.ValueOr("--frames", "1").c_str()));
  std::vector<std::string> at = options.Values("--screenshot-at");
  if (at.empty() && options.Has("--screenshot")) at.push_back(std::to_string(frames));
  std::string error;
  if (!request.script.AddPictures(at, options.ValueOr("--screenshot", ""), "", error)) {
    std::fprintf(stderr, "lobby: %s\n", error.c_str());
    return 2;
  }
  if (!StartEngine(options, session, request.device)) return 1;
  const auto host = StartApp("", options.Has("--debug"));
  lobby_app::StageWatcher watcher;
  FrameLoop loop({.paced = !options.Has("--no-pacing"),
                  .script = &request.script,
                  .watcher = &watcher,
                  .host = host.get(),
                  .device = &request.device,
                  .on_welcome = [&] { OpenPanels(request.panels); }});
  // The frames the launcher takes to start and show the welcome screen are not counted.
  if (!loop.Run(30, [&] { return loop.welcomed(); })) {
    Shutdown();
    return 1;
  }
  loop.Run(1e9, [&] { return loop.counted() >= frames; });
  // A quit before the chosen frame still leaves a picture of where the run ended.
  request.script.Finish();
  NVLog::Print("lobby: ran " + std::to_string(engine::Time::frameCount()) + " frames in " +
               std::to_string(engine::Time::realtimeSinceStartup()) + " s");
  Shutdown();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The window (--window)

int RunWindow(const ProgramOptions& options, RunRequest& request, Session& session) {
  std::string error;
  if (!request.script.AddPictures(options.Values("--screenshot-at"), options.ValueOr("--screenshot", ""), "",
                                  error)) {
    std::fprintf(stderr, "lobby: %s\n", error.c_str());
    return 2;
  }
  auto say = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  // The software renderer's time grows with the screen's pixels; unless a device is chosen, the window
  // shows the design's shape at half its size, one screen pixel a window pixel.
  if (!options.Has("--screen") && !options.Has("--device")) {
    const DeviceScreen design = request.device;
    request.device.width = design.width / 2;
    request.device.height = design.height / 2;
    request.device.left = design.left / 2;
    request.device.top = design.top / 2;
    request.device.right = design.right / 2;
    request.device.bottom = design.bottom / 2;
  }
  auto shown = window::DesktopWindow::Open(
      {.title = "Lobby", .screen_width = request.device.width, .screen_height = request.device.height},
      error);
  if (!shown) {
    std::fprintf(stderr, "lobby: no window: %s\n", error.c_str());
    return 1;
  }
  // Sound plays when there is a device; without one the lobby runs silent, as headless.
  std::shared_ptr<window::SdlAudioOutput> sound = window::SdlAudioOutput::Open(error);
  if (!sound) say("lobby: no sound: " + error);
  if (!StartEngine(options, session, request.device)) return 1;
  engine::AudioOutput::Install(sound);
  const auto server = StartContentServer(options, say);
  const auto host = StartApp(server->baseUrl(), options.Has("--debug"));
  lobby_app::StageWatcher watcher;
  bool listUpdated = false;
  FrameLoop loop({.paced = !options.Has("--no-pacing"),
                  .script = &request.script,
                  .watcher = &watcher,
                  .window = shown.get(),
                  .host = host.get(),
                  .device = &request.device,
                  .on_welcome = [&] { OpenPanels(request.panels); }});
  const int frames = std::atoi(options.ValueOr("--frames", "0").c_str());
  const double max_seconds = std::atof(options.ValueOr("--max-seconds", "1e9").c_str());
  loop.Run(max_seconds, [&] {
    // As on the road: the towns take the served list's addresses as it arrives.
    if (!listUpdated && AppStarted()) {
      NV::GameLobby::ClientAssetsManager::Instance().SetShouldUpdateDataSource(true);
      listUpdated = true;
    }
    return frames > 0 && loop.counted() >= frames;
  });
  request.script.Finish();
  say("lobby: " + std::to_string(engine::Time::frameCount()) + " frames in " +
      std::to_string(engine::Time::realtimeSinceStartup()) + " s, " +
      std::to_string(shown->presentedFrames()) + " shown");
  Shutdown();
  engine::AudioOutput::Install(nullptr);
  server->Stop();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The gallery (--gallery)

struct GallerySize {
  const char* name;
  DeviceScreen device;
};

int RunGallery(const ProgramOptions& options, Session& session) {
  const std::string folder = options.ValueOr("--gallery", "");
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::vector<GallerySize> sizes = {{"phone", *lobby_app::DevicePreset("phone")},
                                          {"tablet", *lobby_app::DevicePreset("tablet")}};
  std::vector<const lobby_app::GalleryPanel*> panels;
  for (const lobby_app::GalleryPanel& panel : lobby_app::GalleryPanels()) panels.push_back(&panel);
  int failures = 0;
  for (const GallerySize& size : sizes) {
    // Game time by frames, not by the wall: every entrance is seen at the same point of its animation.
    if (!StartEngine(options, session, size.device, std::make_shared<engine::ManualClock>())) return 1;
    const auto host = StartApp("", false);
    FrameLoop loop({.paced = false});
    auto frames_for = [](double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); };
    if (!loop.Run(30, WelcomeShown)) {
      std::fprintf(stderr, "lobby: the app did not start at the %s's size\n", size.name);
      Shutdown();
      return 1;
    }
    for (const lobby_app::GalleryPanel* panel : panels) {
      RLFramework::UIManager::Instance().CloseAll();
      int n = 0;
      loop.Run(5, [&] { return n++ >= 2; });
      panel->open();
      n = 0;
      const bool ready =
          loop.Run(20, [&] { return (panel->ready && panel->ready()) || (!panel->ready && n++ >= 1); });
      n = 0;
      loop.Run(20, [&] { return n++ >= frames_for(panel->settle_seconds); });
      const std::string file =
          (fs::path(folder) / (std::string(panel->name) + "-" + size.name + ".png")).string();
      if (!ready || !lobby_app::SavePicture(file)) {
        std::fprintf(stderr, "lobby: no picture of %s at the %s's size\n", panel->name, size.name);
        ++failures;
      } else {
        std::printf("gallery: %s %s\n", panel->name, file.c_str());
      }
      if (panel->close) panel->close();
    }
    Shutdown();
  }
  std::string error;
  if (!lobby_app::WriteGalleryIndex(folder, panels, {"phone", "tablet"}, error)) {
    std::fprintf(stderr, "lobby: %s\n", error.c_str());
    return 1;
  }
  std::printf("gallery: %s\n", (fs::path(folder) / "index.html").string().c_str());
  return failures == 0 ? 0 : 1;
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
std::string ShotsFolder(const ProgramOptions& options) {
  std::string folder = options.ValueOr("--shots", "");
  if (folder.empty()) {
    std::random_device random;
    folder = (fs::temp_directory_path() / ("lobby-road-" + std::to_string(random()))).string();
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

int RunRoad(const ProgramOptions& options, RunRequest& request, Session& session) {
  const bool paced = !options.Has("--no-pacing");
  const std::string town = options.ValueOr("--town", "");
  const double max_seconds = std::atof(options.ValueOr("--max-seconds", "120").c_str());
  int errors = 0;
  const auto counter =
      engine::Debug::AddListener([&errors](const std::string&, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) ++errors;
      });
  Terminal out;
  const std::string shots = ShotsFolder(options);
  std::string error;
  if (!request.script.AddPictures(options.Values("--screenshot-at"), options.ValueOr("--screenshot", ""),
                                  shots, error)) {
    std::fprintf(stderr, "lobby: %s\n", error.c_str());
    engine::Debug::RemoveListener(counter);
    return 2;
  }
  out.Line("lobby: pictures of the road go to " + shots);
  if (!session.logPath().empty()) out.Line("lobby: the log goes to " + session.logPath());
  if (!StartEngine(options, session, request.device)) {
    engine::Debug::RemoveListener(counter);
    return 1;
  }
  // The content names the address it was built for; the server takes that port when it can, so that the
  // app package's own town list points at it too, and otherwise points its answers at the port it got.
  const auto server = StartContentServer(options, [&out](const std::string& line) { out.Line(line); });
  const auto host = StartApp(server->baseUrl(), options.Has("--debug"));
  FrameLoop loop({.paced = paced, .script = &request.script, .host = host.get(), .device = &request.device});
  // The autopilot starts once the launcher has: the catalogue and the download manager are in place.
  if (!loop.Run(max_seconds, AppStarted)) {
    engine::Debug::RemoveListener(counter);
    Shutdown();
    server->Stop();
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
      [&out, &request](std::string_view stage, const std::string& detail) {
        out.Line("[" + std::string(stage) + "] " + detail);
        request.script.Stage(stage);
      });

  const bool ended = loop.Run(max_seconds, [&] { return !pilot || pilot->finished(); });
  if (pilot && !ended) pilot->Abandon("no end after " + options.ValueOr("--max-seconds", "120") + " s");
  request.script.Finish();
  lobby_app::AutopilotSummary summary =
      pilot ? pilot->summary()
            : lobby_app::AutopilotSummary{.town = town, .failure = "the run was destroyed"};
  // A town the watchdog stopped comes back like one that went home; the summary says why it did not.
  if (summary.failure.empty() && !NV::Plugin::IL::ILGlobal::LastTownStop().empty())
    summary.failure = "the town's scripts were stopped: " + NV::Plugin::IL::ILGlobal::LastTownStop();
  engine::Debug::RemoveListener(counter);
  PrintSummary(out, summary, shots, errors);
  Shutdown();
  server->Stop();
  return summary.failure.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  engine::KeepLargeBlocksMapped();
  ProgramOptions options;
  std::string error;
  if (!options.Parse(argc, argv, error)) {
    std::fprintf(stderr, "lobby: %s\n%s", error.c_str(), lobby_app::UsageText().c_str());
    return 2;
  }
  if (options.Has("--help")) {
    std::printf("%s", lobby_app::UsageText().c_str());
    return 0;
  }
  RunRequest request;
  if (!ReadRequest(options, request, error)) {
    std::fprintf(stderr, "lobby: %s\n%s", error.c_str(), lobby_app::UsageText().c_str());
    return 2;
  }
  Session session(options);
  if (options.Has("--gallery")) return RunGallery(options, session);
  if (options.Has("--window")) return RunWindow(options, request, session);
  if (options.Has("--frames")) return RunPanels(options, request, session);
  return RunRoad(options, request, session);
}
