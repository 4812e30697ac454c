#pragma once
// The app as the lobby program starts it, for the benchmarks that measure its screens: the packaged
// settings and scenes over the built app package, the simulated host reporting the packaged environment
// without its debug mode (as on a child's phone), the start scene and its launcher, on the manual clock.
// Main thread; one app at a time (the engine is process-wide).
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/settings.h"
#include "platform/host/native_bridge.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LobbyUI.h"
#include "shell/ShellInstall.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownListMono.h"

namespace bench_support {

// A fresh folder for the app's persistent ("persistent") and temporary ("cache") files, removed at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_ / "persistent");
    std::filesystem::create_directories(path_ / "cache");
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Frames of `frameSeconds` until `done` holds, at most `frames`; the host's threads deliver before each.
// True when it held.
template <typename Done>
bool StepUntil(host::SimulatedHost& host, int frames, Done done, double frameSeconds = 1.0 / 60) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    host.Flush();
    engine::Engine::Get().Step(frameSeconds);
  }
  return done();
}

inline void StepFor(host::SimulatedHost& host, double seconds, double frameSeconds = 1.0 / 60) {
  for (double t = 0; t < seconds; t += frameSeconds) {
    host.Flush();
    engine::Engine::Get().Step(frameSeconds);
  }
}

// The lobby screen is up and its town list has started.
inline bool LobbyListStarted() {
  auto* screen = engine::Engine::FindObjectOfType<NV::GameLobby::LobbyUI>();
  if (screen == nullptr) return false;
  for (auto* list : screen->gameObject()->GetComponentsInChildren<NV::GameLobby::TownListMono>())
    if (list->IsStarted()) return true;
  return false;
}

// The app up to its welcome screen, over `scratch`; null when the package has no settings or the welcome
// screen did not come.
inline std::shared_ptr<host::SimulatedHost> StartWelcome(const ScratchFolder& scratch,
                                                         host::SimulatedHostOptions options = {}) {
  engine::Engine::Reset({.clock = std::make_shared<engine::ManualClock>(),
                         .platform = engine::RuntimePlatform::Android,
                         .persistent_path = (scratch.path() / "persistent").string(),
                         .packaged_path = LOBBY_APP_PACKAGE_DIR,
                         .temporary_path = (scratch.path() / "cache").string()});
  if (!engine::Settings::LoadPackaged()) return nullptr;
  engine::RegisterPackagedSceneSource();
  auto simulated = std::make_shared<host::SimulatedHost>(std::move(options));
  simulated->SetResponder("get_environment", [](host::SimulatedHost&, const host::HostCall&) {
    const nlohmann::json* packaged = engine::Settings::Find("host.environment");
    nlohmann::json env = packaged != nullptr && packaged->is_object() ? *packaged : nlohmann::json::object();
    env["debug_mode"] = false;
    return host::Reply{.sync = host::ValueReply(env.dump())};
  });
  host::NativeCommunicatorForAndroid::Install(simulated);
  NV::GameLobby::LoadStartScene();
  const bool welcome = StepUntil(*simulated, 600, [] {
    return engine::Engine::FindObjectOfType<NV::GameLobby::LauncherUI>() != nullptr;
  });
  return welcome ? simulated : nullptr;
}

// On from the welcome screen to the lobby screen as the loading screen leaves it (the packaged town list),
// its list started; false when it did not open.
inline bool OpenLobby(host::SimulatedHost& host) {
  NV::GameLobby::ClientAssetsManager::Instance().LoadTownItemList();
  if (!NV::GameLobby::GameLobby::Instance().SwitchToLobby(NV::GameLobby::GameLobby::kFromLaunch))
    return false;
  return StepUntil(host, 600, LobbyListStarted);
}

}  // namespace bench_support
