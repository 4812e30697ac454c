#pragma once
// The `lobby` program's autopilot: it plays the child's road through the real screens with injected
// touches, as a person would, and takes a picture at each stage:
//
//   welcome -> loading -> lobby -> [without `--town`: the companion greets, is tapped until it
//   recommends a town in its bubble, and flies along the list to one not yet downloaded, which becomes
//   the road's town] -> tap a town that is not installed -> its cell downloads -> Play -> tap -> the
//   town runs -> "gohome" -> back in the lobby, centred on that town.
//
// It only looks and taps: the screens do the work (the welcome and loading screens, the lobby screen's
// tap rule, the download manager, the town start, the switch back and the clean-up). It finds elements
// by what they are (the screens' components, the town list's cells, a cell's "btn_town") and touches them
// through `engine::UiDriver`, one step a frame. A town shipped installed skips the download stages.
//
// One component on a persistent object, started after the launcher; main thread only. It never sleeps:
// stages wait for frames, and the program ends the run at its time limit (`Abandon`).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/ui_driver.h"
#include "towns/DownloadManager.h"

namespace NV::GameLobby {
class TownItem;
class TownListMono;
}  // namespace NV::GameLobby

namespace lobby_app {

struct AutopilotOptions {
  // The town to visit; empty: the first town of the list that is not installed, else the first town.
  std::string town{};
  // Where the pictures go; empty: no pictures.
  std::string screenshotFolder{};
};

// What happened on the road, for the program's summary.
struct AutopilotSummary {
  std::string town{};
  // The package version of the head the town started with ("time" without separators); 0 when it did
  // not start.
  std::int64_t version = 0;
  // How the town's files came: "zip", "patch", "files" (single files), "none" (already installed).
  std::string delivery = "none";
  double bytes = 0;
  // Files of the starting head found in the town's download folder and in the app package.
  int downloadedFiles = 0;
  int packagedFiles = 0;
  int headFiles = 0;
  int framesInTown = 0;
  bool gohome = false;
  // After the clean-up: no script assembly, no town bundle or asset table left.
  bool cleared = false;
  // Back in the lobby, the town list's selected page is the town's.
  bool centred = false;
  // The pictures taken, in order.
  std::vector<std::string> screenshots{};
  // Why the run stopped short; empty when the whole road was driven.
  std::string failure{};
};

class LobbyAutopilot final : public engine::MonoBehaviour, public NV::GameLobby::DownloadManager::Observer {
 public:
  // Told on every progress report of the town's package task.
  using ProgressListener = std::function<void(double downloadedBytes, double totalBytes, float progress)>;
  // Told once per stage reached ("welcome", "loading", "lobby", "downloading", "play", "town", "home",
  // "cleared"), with a short detail.
  using StageListener = std::function<void(std::string_view stage, const std::string& detail)>;

  std::string_view TypeName() const override { return "LobbyAutopilot"; }

  // Call once, before the frames run.
  void Begin(AutopilotOptions options, ProgressListener progress = {}, StageListener stages = {});
  bool finished() const { return state_ == State::kDone; }
  const AutopilotSummary& summary() const { return summary_; }
  // Ends the run as failed with `why` (the program's time limit); nothing once it has ended.
  void Abandon(const std::string& why);

  void Update() override;
  void OnDestroy() override;

  // DownloadManager::Observer: only the chosen town's delivery is followed.
  void DownloadTaskDidSuccess(NV::GameLobby::DownloadTask& task) override;
  void DownloadTaskDidFailed(NV::GameLobby::DownloadTask& task) override;
  void DownloadTaskDidUpdateProgress(NV::GameLobby::DownloadTask& task) override;
  void DownloadTaskPostProcessingDidSuccess(NV::GameLobby::DownloadTask& task) override;
  void DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                   const std::string& gameResourceUrl,
                                   const std::string& gameJsonMd5) override;

 private:
  enum class State {
    kIdle,
    kWelcome,
    kLoading,
    kLobby,
    kCompanion,
    kSeek,
    kDownloading,
    kPlay,
    kStarting,
    kInTown,
    kHome,
    kDone
  };

  void EnterState(State state);
  void StepWelcome();
  void StepLoading();
  void StepLobby();
  void StepCompanion();
  void StepSeek();
  void StepDownloading();
  void StepPlay();
  void StepStarting();
  void StepInTown();
  void StepHome();

  // The town list of the lobby screen now open; null while none.
  NV::GameLobby::TownListMono* List() const;
  // The chosen town's button on its page; null while its art is not there.
  engine::GameObject* TownButton() const;
  bool ChooseTown();
  void TapTown();
  void CountStartingFiles();
  void Shot(const std::string& name);
  void Stage(std::string_view stage, const std::string& detail);
  void Fail(const std::string& why);
  bool IsOurs(const NV::GameLobby::DownloadTask& task) const;

  AutopilotOptions options_{};
  ProgressListener progress_{};
  StageListener stages_{};
  AutopilotSummary summary_{};
  State state_ = State::kIdle;
  // Game seconds in the current state.
  double Elapsed() const;

  // When the current state began: game time and real time.
  double stateTime_ = 0;
  double stateRealTime_ = 0;
  bool townShot_ = false;
  // A picture was drawn in the last frame.
  bool clockRestart_ = false;
  // Game time at which the welcome screen's play button first showed; negative before.
  double playShownAt_ = -1;
  bool downloadShot_ = false;
  // Game time at which the cell first showed the download; negative before.
  double downloadingSince_ = -1;
  int seekDrags_ = 0;
  // Which of the companion stage's pictures are taken, and whether the companion was seen flying.
  bool companionGreetShot_ = false;
  bool companionBubbleShot_ = false;
  bool companionFlew_ = false;
  int companionTaps_ = 0;
  // Game time at which the list began to move under the flying companion; negative before.
  double companionMoveSince_ = -1;
  // The town behind the bubble the autopilot tapped.
  std::shared_ptr<NV::GameLobby::TownItem> companionTown_{};
  int enteredFrame_ = 0;
  int shotIndex_ = 0;
  // The lobby screen seen before the town, so that its successor is recognised.
  int lobbyScreenId_ = 0;
  bool progressSeen_ = false;
  bool installed_ = false;
  std::shared_ptr<NV::GameLobby::TownItem> item_{};
  engine::UiDriver driver_{};
  engine::Ref<NV::GameLobby::DownloadManager> manager_{};
};

}  // namespace lobby_app
