#pragma once
// A stand-in for the lobby shell's part in one town visit, until the lobby screen and the lobby/town
// switch are built and replace it: the lobby program's headless run uses it to tap one town, follow its
// delivery, start it, bring the child back on "gohome" and clear the town's runtime, as those screens
// will. It keeps to the shell's steps where they touch the towns' services (the tap rule, the head and
// package downloads through `DownloadManager`, `ResLoader.Init` and `GameLoader.LoadGame`, "gohome" with
// the time scale set back to 1, the scene "GameLobby" reloaded and `ResLoader.Clear` one frame later),
// and leaves out what has no screen yet (panels, sounds, the companion, promotion and rating records).
//
// The catalogue is what start-up loads (`ClientAssetsManager.LoadTownItemList`: the cached copy, else
// the packaged one); the served list is asked for at once and, when it arrives within
// `list_wait_seconds`, refreshes the towns' package addresses and digests before the tap, so a run
// follows the content server it talks to.
//
// One component on a persistent object; main thread only. Needs the engine, the host bridge and the
// app started by the launcher (`GameLauncher`).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/MsgHandler.h"
#include "platform/engine/mono_behaviour.h"
#include "towns/DownloadManager.h"

namespace NV::GameLobby {
class TownItem;
}

namespace lobby_app {

struct TownRunOptions {
  // The code of the town to tap.
  std::string town{};
  // Real seconds to wait for the served town list before tapping with the catalogue as loaded.
  double list_wait_seconds = 10.0;
};

// What happened in one run, for the program's summary.
struct TownRunSummary {
  std::string town{};
  // The package version of the head the town started with ("time" without separators); 0 when it did
  // not start.
  std::int64_t version = 0;
  // How the town's files came: "zip", "patch", "files" (single files), "none" (nothing to fetch: already
  // installed, or shipped in the app package).
  std::string delivery = "none";
  // Bytes of the package transfers, from the host's reports.
  double bytes = 0;
  // Files of the starting head found in the town's download folder and in the app package.
  int downloadedFiles = 0;
  int packagedFiles = 0;
  int headFiles = 0;
  // Frames between the town's start and its "gohome".
  int framesInTown = 0;
  bool gohome = false;
  // After `ResLoader.Clear`: no town message left on the bus, no script assembly, no bundle cached.
  bool cleared = false;
  // Why the run stopped short; empty when the child came back home and the town was cleared.
  std::string failure{};
};

class TownRunStandIn final : public engine::MonoBehaviour, public NV::GameLobby::DownloadManager::Observer {
 public:
  // Told on every progress report of the town's package task.
  using ProgressListener = std::function<void(double downloadedBytes, double totalBytes, float progress)>;
  // Told once per stage reached ("catalogue", "list", "head", "package", "installed", "started", "home",
  // "cleared"), with a short detail.
  using StageListener = std::function<void(std::string_view stage, const std::string& detail)>;

  std::string_view TypeName() const override { return "TownRunStandIn"; }

  // Starts the run: loads the catalogue and asks for the served list. Call once, before the frames run.
  void Begin(TownRunOptions options, ProgressListener progress = {}, StageListener stages = {});
  // The run has ended, well or not; `summary()` says how.
  bool finished() const { return state_ == State::kDone; }
  const TownRunSummary& summary() const { return summary_; }
  // Ends the run as failed with `why` (the program's time limit); nothing once it has ended.
  void Abandon(const std::string& why);

  void Update() override;
  void OnDestroy() override;

  // DownloadManager::Observer
  void DownloadTaskDidSuccess(NV::GameLobby::DownloadTask& task) override;
  void DownloadTaskDidFailed(NV::GameLobby::DownloadTask& task) override;
  void DownloadTaskDidUpdateProgress(NV::GameLobby::DownloadTask& task) override;
  void DownloadTaskPostProcessingDidSuccess(NV::GameLobby::DownloadTask& task) override;
  void DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                   const std::string& gameResourceUrl,
                                   const std::string& gameJsonMd5) override;

  // The scene the lobby returns to. Until the shell ships its own, the stand-in serves it empty.
  static constexpr const char* kLobbyScene = "GameLobby";

 private:
  enum class State { kIdle, kWaitingForList, kDelivering, kStarting, kInTown, kReturning, kDone };

  // The lobby screen's tap on the town: enter it when installed, else fetch its head.
  void Tap();
  void EnterGame();
  void OnLoaded(bool loaded);
  void OnGoHome();
  void ClearTown();
  void Fail(const std::string& why);
  void Stage(std::string_view stage, const std::string& detail);
  bool IsOurs(const NV::GameLobby::DownloadTask& task) const;
  void CountStartingFiles();

  TownRunOptions options_{};
  ProgressListener progress_{};
  StageListener stages_{};
  TownRunSummary summary_{};
  State state_ = State::kIdle;
  std::shared_ptr<NV::GameLobby::TownItem> item_{};
  bool listArrived_ = false;
  double listDeadline_ = 0;
  int taps_ = 0;
  int enteredFrame_ = 0;
  int sceneSource_ = 0;
  engine::Ref<NV::GameLobby::DownloadManager> manager_{};
  NV::Game::Core::MsgHandler home_{};
};

}  // namespace lobby_app
