#include "shell/GameLauncher.h"

#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/BridgeInstall.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageComponet.h"
#include "bridge/NativeMessageDistributer.h"
#include "companion/CompanionInstall.h"
#include "core/NVLog.h"
#include "extensions/AppTimerManager.h"
#include "framework/MVCRegistration.h"
#include "lobby/ABTestManager.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/ConfigVersion.h"
#include "lobby/LobbyInstall.h"
#include "lobby/QuickSaveManager.h"
#include "lobby/SoundManager.h"
#include "lobby/UserCenter.h"
#include "parents/DiversionManager.h"
#include "parents/GuideUserCommentDataManager.h"
#include "parents/ParentsInstall.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/input.h"
#include "script/ScriptInstall.h"
#include "shell/LauncherUI.h"
#include "shell/PlusVipHolder.h"
#include "shell/ShellInstall.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/DownloadTask.h"
#include "towns/TownsInstall.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using Ext = NV::Third::Native::AppNativeCommunicatorExtension;

// The build tree's scriptapi.dll; empty in a packaged player, where the runtime finds it in the packaged
// resources.
std::string ScriptApiAssembly() {
#ifdef LOBBY_SCRIPTAPI_DLL
  return LOBBY_SCRIPTAPI_DLL;
#else
  return {};
#endif
}

bool IsPhone() {
  const engine::RuntimePlatform platform = engine::Application::platform();
  return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

const char* EnvironmentName(AppRunningEnvironment::Environment env) {
  switch (env) {
    case AppRunningEnvironment::Environment::Dev:
      return "Dev";
    case AppRunningEnvironment::Environment::Staging:
      return "Staging";
    case AppRunningEnvironment::Environment::Production:
      return "Production";
  }
  return "0";
}

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

void PrintEnvironment(const AppRunningEnvironment::AppEnvironmentInfo& info) {
  NVLog::Print(std::string("AppRunningEnvironment Env: ") + EnvironmentName(info.Env));
  NVLog::Print(std::string("AppRunningEnvironment DebugMode: ") + BoolText(info.DebugMode));
  NVLog::Print("AppRunningEnvironment DeviceId: " + info.DeviceId);
  NVLog::Print("AppRunningEnvironment Platform: " + info.Platform);
  NVLog::Print(std::string("AppRunningEnvironment Phone: ") + BoolText(info.Phone));
  NVLog::Print("AppRunningEnvironment AppVersion: " + info.AppVersion);
  NVLog::Print("AppRunningEnvironment AppUrl: " + info.AppUrl);
  NVLog::Print("AppRunningEnvironment Channel: " + info.Channel);
}

}  // namespace

struct GameLauncher::CrashQueue {
  struct Report {
    std::string condition;
    std::string stacktrace;
  };

  // Any thread.
  void Push(const std::string& condition, const std::string& stacktrace, engine::LogType type) {
    if (type != engine::LogType::Exception) return;
    std::lock_guard<std::mutex> guard(lock);
    reports.push_back({condition, stacktrace});
  }
  std::vector<Report> Take() {
    std::lock_guard<std::mutex> guard(lock);
    return std::exchange(reports, {});
  }

  std::mutex lock;
  std::vector<Report> reports;
};

void GameLauncher::Awake() {
  engine::Object::DontDestroyOnLoad(gameObject());
  SetMutiTouchEnabled(false);
  // The log calls its listeners on the writing thread, under its own lock: the hook only queues, and the
  // listener holds the queue, not the launcher, for a line written on another thread while the launcher
  // goes.
  _crashQueue = std::make_shared<CrashQueue>();
  _logListener = engine::Debug::AddListener(
      [queue = _crashQueue](const std::string& condition, const std::string& stacktrace,
                            engine::LogType type) { queue->Push(condition, stacktrace, type); });
}

void GameLauncher::ApplicationOnlogMessageReceived(const std::string& condition,
                                                   const std::string& stacktrace, engine::LogType type) {
  if (_crashQueue) _crashQueue->Push(condition, stacktrace, type);
}

void GameLauncher::Start() {
  // Every folder's types and slots first, lower folders first: the first host delivery, the UI root and
  // the first script domain find them filled.
  NV::Third::Native::InstallBridge();
  NV::Plugin::IL::InstallScript({.apiAssembly = ScriptApiAssembly()});
  InstallLobby();
  InstallTowns();
  InstallCompanion();
  InstallParents();
  InstallShell();

  // 1-3: the queue is pumped from this object every frame, the distributer knows the main thread, and
  // the host has the listener, before the first call that expects a reply.
  gameObject()->AddComponent<NV::Third::Native::NativeMessageComponet>();
  NV::Third::Native::NativeMessageDistributer::sharedInstance().Start();
  NV::Third::Native::NativeCommunicater::regist_functions();
  // 4.
  Ext::LogAction("vodu_rizo_daz");
  // 7-9: the environment before anything reads it (the quick-save store, the town paths, the crash hook).
  if (auto env = Ext::GetEnvironment()) AppRunningEnvironment::SetData(*env);
  const AppRunningEnvironment::AppEnvironmentInfo info = AppRunningEnvironment::Info();
  if (info.DebugMode) {
    NVLog::enable = true;
    PrintEnvironment(info);
  } else {
    NVLog::enable = false;
  }
  Config::Version::app_version = info.AppVersion;
  Config::Version::resource_version = Config::Version::app_version;
  // 10-13.
  QuickSaveManager::Init();
  DownloadManager::Instance()->Init();
  UserCenter::Instance().Init();
  SetScreenSleepTime(engine::Application::platform() != engine::RuntimePlatform::Android);
  // 14-15: the catalogue makes the town folders and the UI root the first panel needs.
  ClientAssetsManager::Instance().ForInitSingleton();
  RegisterCommand();
  // 16: the only wait of start-up.
  _waitingForLaunchView = true;
  _launchViewAskedAt = engine::Time::realtimeSinceStartupAsDouble();
  engine::Ref<GameLauncher> self(this);
  Ext::AppShowLaunchView(gameObject(), [self](const std::string& /*reply*/) {
    if (self) self->OnInit();
  });
  // 17.
  PlusVipHolder::Instance().plusVipManager().RequestAll();
}

void GameLauncher::OnInit() {
  if (_initDone) return;
  _initDone = true;
  _waitingForLaunchView = false;
  ClientAssetsManager::Instance().OpenUI<LauncherUI>({});
  GuideUserCommentDataManager::Start();
  ABTestManager::Init();
  InitStep();
}

void GameLauncher::InitStep() {
  ClientAssetsManager::Instance().DownloadGameLobbyResIfNeeded();
}

void GameLauncher::Update() {
  // A host that never answers the launch view must not leave the child without a welcome screen.
  if (_waitingForLaunchView &&
      engine::Time::realtimeSinceStartupAsDouble() - _launchViewAskedAt >= kLaunchViewWaitSeconds) {
    engine::Debug::LogWarning("GameLauncher: no answer to app_show_launch_view after " +
                              std::to_string(static_cast<int>(kLaunchViewWaitSeconds)) +
                              " s; starting without it");
    OnInit();
  }
  SendCrashReports();
  SoundManager::Instance().Update();
  NV::Third::Extension::AppTimerManager::shared_instance().normalUpdate();
}

void GameLauncher::FixedUpdate() {
  NV::Third::Extension::AppTimerManager::shared_instance().fixUpdate();
}

void GameLauncher::SendCrashReports() {
  if (!_crashQueue) return;
  const std::vector<CrashQueue::Report> reports = _crashQueue->Take();
  if (reports.empty() || !IsPhone()) return;
  const std::string version = AppRunningEnvironment::Info().AppVersion;
  for (const CrashQueue::Report& report : reports) {
    nlohmann::ordered_json object;
    object["version"] = version;
    object["msg"] = report.condition;
    object["stack"] = report.stacktrace;
    // Texts that are not UTF-8 still make valid JSON.
    const std::string text = nlohmann::ordered_json::array({object}).dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    NV::Third::Native::NativeCommunicater::app_call_native("bugly_report_exception", text, "");
  }
}

void GameLauncher::OnApplicationPause(bool pause) {
  SoundManager::Instance().PauseAllSound(pause);
  if (pause) return;
  const float now = engine::Time::realtimeSinceStartup();
  const float since = now - _refreshLatestAppVersionTime;
  if (since > kLatestAppVersionRefreshSeconds || !UserCenter::GetLatestAppVersion()) {
    UserCenter::RefreshLatestAppVersion();
    _refreshLatestAppVersionTime = now;
    NVLog::Print("vtdebug OnApplicationPause 刷新latest_version");
  } else {
    NVLog::Print("vtdebug OnApplicationPause 没到时间" + std::to_string(since) + "，不刷新latest_version");
  }
}

void GameLauncher::OnApplicationQuit() {
  DiversionManager::Instance().OnExitGame();
}

void GameLauncher::OnDestroy() {
  // Tokens start at 1: 0 is no subscription.
  if (_logListener != 0) engine::Debug::RemoveListener(_logListener);
  _logListener = 0;
  _waitingForLaunchView = false;
  // The commands hold this launcher; they go with it.
  for (const std::string& name : m_commandNames) RLFramework::MVCFacade::Instance().RemoveCommand(name);
  m_commandNames.clear();
}

void GameLauncher::Dispose() {
  NV::Third::Extension::AppTimerManager::shared_instance().clean();
  engine::Resources::UnloadUnusedAssets();
}

void GameLauncher::SetMutiTouchEnabled(bool enabled) {
  engine::Input::set_multiTouchEnabled(enabled);
}

void GameLauncher::SetScreenSleepTime(bool neverSleep) {
  engine::Screen::set_sleepTimeout(neverSleep ? engine::SleepTimeout::NeverSleep
                                              : engine::SleepTimeout::SystemSetting);
}

void GameLauncher::RegisterCommand() {
  RLFramework::RegisterNotificationHandlers(
      this, {{kUpdateDownloadProgress, &GameLauncher::OnUpdateDownloadProgress}}, m_commandNames);
}

void GameLauncher::OnUpdateDownloadProgress(RLFramework::INotification& notification) {
  auto* typed = dynamic_cast<RLFramework::Notification<DownloadTask*>*>(&notification);
  if (typed == nullptr || typed->Value == nullptr || typed->Value->TaskName() != "LobbyList") return;
  const DownloadTask& task = *typed->Value;
  NVLog::Print("downloadedBytes: " + std::to_string(task.DownloadedBytes()) + ", totalBytes: " +
               std::to_string(task.TotalBytes()) + ", progress:" + std::to_string(task.DownloadProgress()));
}

}  // namespace NV::GameLobby
