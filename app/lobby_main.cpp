// The lobby program. At this stage it boots the engine core and the framework services on the real
// clock, connects the bridge to the simulated host app (on the phone platforms), reads the host
// environment, runs a number of frames at 60 per second, and exits. With `--screenshot FILE` it draws
// the screen after frame `--screenshot-frame` (1-based, default the last) and saves it as a PNG.
//
//   lobby [--frames N] [--platform android|iphone|desktop] [--screenshot FILE [--screenshot-frame N]]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageComponet.h"
#include "bridge/NativeMessageDistributer.h"
#include "core/Msg.h"
#include "core/MsgType.h"
#include "core/NVLog.h"
#include "extensions/AppTimerManager.h"
#include "extensions/GameObjectScheduleExtension.h"
#include "framework/MVCFacade.h"
#include "framework/SingletonManager.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/BridgeSlots.h"
#include "lobby/CoroutineAgent.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/host/simulated_host.h"

namespace {

using NV::Game::Core::NVLog;

// Drives the process-wide ticks from the persistent entry object, as the launcher does.
class LobbyBoot final : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "LobbyBoot"; }

  void Start() override {
    NV::Third::Extension::GameObjectScheduleExtension::schedule(
        gameObject(), 0.5f, [this](int, float, const std::string&) { ++timer_fires_; });
    NV::GameLobby::CoroutineAgent::Instance()->AddScheduleToNextFrame([] { NVLog::Print("lobby: first frame"); });
    home_ = NV::Game::Core::MsgHandler::Make([](const std::string&) { NVLog::Print("lobby: back home"); });
    NV::Game::Core::Msg::getInstance().AddMsgListener(NV::Game::Core::MsgType::HOME, home_);
  }
  void Update() override { NV::Third::Extension::AppTimerManager::shared_instance().normalUpdate(); }
  void FixedUpdate() override { NV::Third::Extension::AppTimerManager::shared_instance().fixUpdate(); }
  void OnDestroy() override {
    NV::Game::Core::Msg::getInstance().RemoveMsgListener(NV::Game::Core::MsgType::HOME, home_);
    NV::Third::Extension::AppTimerManager::shared_instance().clean();
  }

  int timer_fires() const { return timer_fires_; }

 private:
  int timer_fires_ = 0;
  NV::Game::Core::MsgHandler home_;
};

engine::RuntimePlatform ParsePlatform(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--platform") continue;
    const std::string_view name = argv[i + 1];
    if (name == "iphone") return engine::RuntimePlatform::IPhonePlayer;
    if (name == "desktop") return engine::RuntimePlatform::Desktop;
  }
  return engine::RuntimePlatform::Android;
}

// The bridge in start-up order: the pump on a persistent object, the distributer started on the main
// thread, the listener registered with the host; then the environment is read from the host.
void ConnectHost() {
  host::NativeCommunicatorForAndroid::Install(std::make_shared<host::SimulatedHost>());
  engine::GameObject* pump = engine::GameObject::Create("NativeMessagePump");
  engine::Object::DontDestroyOnLoad(pump);
  pump->AddComponent<NV::Third::Native::NativeMessageComponet>();
  NV::Third::Native::NativeMessageDistributer::sharedInstance().Start();
  NV::Third::Native::NativeCommunicater::regist_functions();
  NV::GameLobby::ConnectBridgeSlots();
  if (auto env = NV::Third::Native::AppNativeCommunicatorExtension::GetEnvironment()) {
    NV::GameLobby::AppRunningEnvironment::SetData(*env);
    NVLog::enable = NV::GameLobby::AppRunningEnvironment::Info().DebugMode;
  }
}

int ParseFrames(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--frames") return std::max(1, std::atoi(argv[i + 1]));
  return 120;
}

// The screenshot to take: a file and the frame after which to draw it (clamped into the run).
struct ScreenshotRequest {
  std::string path{};
  int frame = 0;
};

ScreenshotRequest ParseScreenshot(int argc, char** argv, int frames) {
  ScreenshotRequest request{.path = {}, .frame = frames};
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--screenshot") request.path = argv[i + 1];
    if (std::string_view(argv[i]) == "--screenshot-frame") request.frame = std::atoi(argv[i + 1]);
  }
  request.frame = std::clamp(request.frame, 1, frames);
  return request;
}

void TakeScreenshot(const ScreenshotRequest& request) {
  if (engine::UiRenderer().SaveScreenshot(request.path))
    engine::Debug::Log("lobby: screenshot of frame " + std::to_string(engine::Time::frameCount()) +
                       " saved to " + request.path);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = ParseFrames(argc, argv);
  const ScreenshotRequest screenshot = ParseScreenshot(argc, argv, frames);
  bool screenshot_taken = false;
  engine::Engine::Reset(engine::EngineSettings{.platform = ParsePlatform(argc, argv)});
  if (!engine::Settings::LoadPackaged()) return 1;
  engine::RegisterPackagedSceneSource();
  ConnectHost();

  engine::GameObject* entry = engine::GameObject::Create("LobbyEntry");
  engine::Object::DontDestroyOnLoad(entry);
  auto* boot = entry->AddComponent<LobbyBoot>();
  RLFramework::MVCFacade::Instance();

  const auto frame_time = std::chrono::microseconds(16667);
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < frames && !engine::Engine::Get().quitRequested(); ++i) {
    engine::Engine::Get().RunFrame();
    if (!screenshot.path.empty() && i + 1 == screenshot.frame) {
      TakeScreenshot(screenshot);
      screenshot_taken = true;
    }
    if (i == frames / 2) NV::Game::Core::Msg::getInstance().TriggerMsg(NV::Game::Core::MsgType::HOME, std::string());
    next += frame_time;
    std::this_thread::sleep_until(next);
  }
  // A quit before the chosen frame still leaves a picture of where the run ended.
  if (!screenshot.path.empty() && !screenshot_taken) TakeScreenshot(screenshot);
  NVLog::Print("lobby: ran " + std::to_string(engine::Time::frameCount()) + " frames in " +
               std::to_string(engine::Time::realtimeSinceStartup()) + " s, app timer fired " +
               std::to_string(boot->timer_fires()) + " times");
  engine::Engine::Get().SendApplicationQuit();
  engine::Engine::Reset();
  RLFramework::SingletonManager::ReleaseAllSingleton();
  return 0;
}
