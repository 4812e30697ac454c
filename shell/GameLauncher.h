#pragma once
// The engine component that starts and carries the whole app, on the entry object of the start scene.
//
// It is the process's one composition root. When it is created it keeps its object across scene loads,
// switches multi-touch off and subscribes the crash-report hook to the engine log. Before its first
// frame (`Start`, the start step) it has every folder install its types and slots, then wires the
// process in a fixed order: the bridge's pump, distributer and listener, the host environment, the
// quick-save store, the download manager on the host's reports, the user center, the screen's sleep, the
// town catalogue with the UI root, its own command, the launch view, the family-app list. The welcome
// screen, the rating rules, the A/B configuration and the town-list request wait for the host's answer
// to the launch view (`OnInit`), or for `kLaunchViewWaitSeconds` of real time without one.
//
// From then on it drives the per-frame and fixed-step ticks of the sound manager and the app timers, the
// pause, resume and quit duties, and the crash reports. Main thread only, except the crash hook, which
// any thread may reach through the engine log: it only queues, and the frame sends.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/IDisposable.h"
#include "framework/Notification.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class GameLauncher : public engine::MonoBehaviour, public RLFramework::IDisposable {
 public:
  // The scene whose entry object carries the launcher, and the notification of its one command.
  static constexpr const char* kStartScene = "Start";
  static constexpr const char* kUpdateDownloadProgress = "UpdateDownloadProgress";
  // Real seconds the start step waits for the host's answer to "app_show_launch_view" before it goes on
  // without one.
  static constexpr double kLaunchViewWaitSeconds = 10.0;
  // Real seconds after which a resume refreshes the latest app version again.
  static constexpr float kLatestAppVersionRefreshSeconds = 600.0f;

  std::string_view TypeName() const override { return "GameLauncher"; }
  static void Fields(engine::FieldList<GameLauncher>& /*f*/) {}

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // The crash-report hook on every engine log line: an Exception line is queued for the host, any other
  // line is ignored. Any thread; the report leaves on the main thread in the next frame's tick, on
  // Android and iPhone only.
  void ApplicationOnlogMessageReceived(const std::string& condition, const std::string& stacktrace,
                                       engine::LogType type);
  // The host's answer to the launch view (or its long absence): opens the welcome screen and starts the
  // rating rules, the A/B configuration and the town-list request. Runs once; later calls do nothing.
  void OnInit();
  // Multi-touch input on or off.
  static void SetMutiTouchEnabled(bool enabled);
  // true: the screen never sleeps; false: it follows the system's sleep setting.
  static void SetScreenSleepTime(bool neverSleep);
  // Releases the app timers and the unused assets. No lobby code calls it.
  void Dispose() override;

  // "UpdateDownloadProgress": prints the progress of the town art task "LobbyList"; any other
  // notification is ignored.
  void OnUpdateDownloadProgress(RLFramework::INotification& notification);

 private:
  // The queue between the engine log's threads and the main thread; shared with the log listener so that
  // a line written while the launcher goes never reaches a freed launcher.
  struct CrashQueue;

  void RegisterCommand();
  void InitStep();
  void SendCrashReports();

  float _refreshLatestAppVersionTime = 0;
  std::vector<std::string> m_commandNames;

  std::shared_ptr<CrashQueue> _crashQueue;
  engine::Debug::ListenerToken _logListener{};
  bool _initDone = false;
  bool _waitingForLaunchView = false;
  double _launchViewAskedAt = 0;
};

}  // namespace NV::GameLobby
