#pragma once
// The lobby's downloads, one task at a time over the host's downloader.
//
// A task (`DownloadTask`) is a named group of file transfers: a town's head (named code + ".config"), a
// town's package (named by the code, tagged "Zip", "Patch" or untagged for single files) or the lobby's
// missing art bundles ("LobbyList"). The manager keeps them in one queue; only its first task runs, and
// it advances on a tick of 0.25 s of real time (whatever the time scale). Host download reports reach
// every queued task through the bridge's pump. A package task that succeeds is post-processed
// (unpacked on a worker thread, its head installed) and the town counts as post-processing meanwhile.
// Observers (the lobby screen, the parents' town list) learn every outcome through `Observer`.
//
// The component lives on the persistent scene object "DownloadManager". Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "towns/DownloadInfo.h"
#include "towns/DownloadTask.h"

namespace NV::GameLobby {

class GameCache;
class TownItem;

class DownloadManager : public engine::MonoBehaviour {
 public:
  // The five reports, in slot order. Observers are told on the main thread, in registration order.
  class Observer {
   public:
    virtual ~Observer() = default;
    // A package task finished its transfers (before unpacking), or needed none at all.
    virtual void DownloadTaskDidSuccess(DownloadTask& task) = 0;
    // A package task failed, no plan could be made (then an empty failed task named by the code), or its
    // files could not be installed. `task.ErrorMessage()` holds the failure's text.
    virtual void DownloadTaskDidFailed(DownloadTask& task) = 0;
    // Once per tick while a package task downloads; its byte counts and progress are current.
    virtual void DownloadTaskDidUpdateProgress(DownloadTask& task) = 0;
    // The package is unpacked and its head installed: the town can be entered.
    virtual void DownloadTaskPostProcessingDidSuccess(DownloadTask& task) = 0;
    // A town's head task ended, with the arguments given to `DownloadGameHead`.
    virtual void DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                             const std::string& gameResourceUrl,
                                             const std::string& gameJsonMd5) = 0;
  };

  static constexpr std::string_view TaskTagZip = "Zip";
  static constexpr std::string_view TaskTagPatch = "Patch";
  // The real-time step of the queue, in seconds.
  static constexpr float kTickSeconds = 0.25f;

  std::string_view TypeName() const override { return "DownloadManager"; }

  // The manager: the component on the scene object "DownloadManager", found or made (and kept across
  // scene loads) on first use.
  static DownloadManager* Instance();

  // Makes this manager's `ReceiveReportDownloadTaskReport` the bridge's download-report receiver. Called
  // once by start-up.
  void Init();
  // Where package tasks record installed towns; the catalogue sets its cache when it makes it. Held
  // weakly: without a live cache nothing is recorded (an error line says so).
  void SetGameCache(std::shared_ptr<GameCache> cache);

  // Adds unless present / removes. An observer that is an engine object and is destroyed without being
  // removed is passed over; any other observer must be removed before it goes.
  void AddObserver(Observer* observer);
  void RemoveObserver(Observer* observer);

  // Runs a tick on the next frame, whatever time has passed.
  void SetNeedsUpdate() { _needsUpdate = true; }

  // Queues the task "LobbyList" for the lobby's missing art bundles; its outcome is told to nobody.
  void DownloadGameRes(std::vector<DownloadInfo> infoList);
  // Queues a town's head task: "<gameHost>/sublist/<gameName>.json" into the town's "sublist"/<gameMd5>,
  // checked against gameMd5. Observers get `DownloadGameHeadDidComplete` when it ends; `completion` runs
  // after them on success only. A code or digest that names no safe path fails at once.
  //
  // A head that arrives carries the delivery on by itself: the catalogue's item of that code forgets its
  // cached head and its package task is queued (as by `DownloadGameV3`) before the observers are told,
  // so the town's delivery goes on whoever listens. A package outcome known at once (nothing to fetch, no
  // plan) is told right after the head. Without an item of that code nothing more is queued.
  void DownloadGameHead(const std::string& gameName, const std::string& gameHost, const std::string& gameMd5,
                        std::function<void()> completion = {});
  // Plans and queues a town's package task (see `MakeDownloadTask`). A town with nothing to fetch is
  // recorded installed and reported a success at once; a town without a usable plan is reported failed
  // at once. Nothing while a package task of the town is queued or post-processing, or while observers
  // are told of the town's arrived head: a caller that still asks for the package after its head (which
  // has seen to it already) starts nothing twice.
  void DownloadGameV3(TownItem& item);

  // A host report: handed to every queued task in order (each counts it as a sign of life).
  void ReceiveReportDownloadTaskReport(const std::string& url, std::int32_t status, std::int32_t cbyte,
                                       std::int32_t tbytes, std::int32_t ecode, const std::string& errmsg);

  // A queued task of that name is downloading.
  bool IsGameDownloading(const std::string& taskName) const;
  // The package of that name is being unpacked and installed.
  bool IsGamePostProcessing(const std::string& taskName) const;
  // The town's head task is queued, or its package task is queued and not yet downloading (and the town
  // is not post-processing).
  bool IsGameRequesting(const std::string& taskName) const;
  // The town is busy: requesting, downloading or unpacking. The one test of the lobby's tap guard and the
  // parents' town list alike, so a town being unpacked is never offered for another download or a delete.
  bool IsGameBusy(const std::string& gameCode) const {
    return IsGameRequesting(gameCode) || IsGameDownloading(gameCode) || IsGamePostProcessing(gameCode);
  }
  bool HasDownloadTask() const { return !m_DownloadTaskList.empty(); }
  // Fails the first task as cancelled by the user when it has that name and is downloading.
  void CancelTask(const std::string& taskName);
  // Fails every downloading task as cancelled, then empties the queue without telling anyone.
  void CancelAllTask();
  // Post-processing of a finished package task: observers get `DownloadTaskDidSuccess`, the package is
  // unpacked (awaited over frames), its head installed and the town recorded, then observers get
  // `DownloadTaskPostProcessingDidSuccess`. When the unpacking fails nothing is installed, the task is
  // marked failed and observers get `DownloadTaskDidFailed` instead.
  void TaskSuccess(const std::shared_ptr<DownloadTask>& task);

  // The town's package task: the patches after the installed version, else the full zip, else the
  // missing single files (possibly none). Nothing when the item has no usable remote head.
  static std::shared_ptr<DownloadTask> MakeDownloadTask(TownItem& item);
  // The town's missing single files, or nothing when its remote head lists none ("not reslist").
  static std::optional<std::vector<DownloadInfo>> GetDownloadInfoFromConfig(TownItem& item);

  // The queue, first task first.
  const std::vector<std::shared_ptr<DownloadTask>>& Tasks() const { return m_DownloadTaskList; }

  void Update() override;

 private:
  struct ObserverEntry {
    Observer* observer = nullptr;
    // Set when the observer is an engine object: its liveness is checked before every call.
    engine::Ref<engine::Object> object{};
    bool isObject = false;
  };

  void Tick();
  void Enqueue(std::shared_ptr<DownloadTask> task);
  // Plans the town's package and queues its task; returns the report of an outcome known at once (to be
  // told by the caller when it chooses), else nothing.
  std::function<void()> QueuePackage(TownItem& item);
  // A package task of the town is queued or post-processing.
  bool HasPackageTask(const std::string& gameCode) const;
  void NotifyObservers(const std::function<void(Observer&)>& report);
  engine::Routine PostProcess(std::shared_ptr<DownloadTask> task);

  static engine::Ref<DownloadManager> m_Instance;

  std::vector<ObserverEntry> _observers{};
  float _t = 0;
  bool _needsUpdate = false;
  std::vector<std::shared_ptr<DownloadTask>> m_DownloadTaskList{};
  std::map<std::string, std::shared_ptr<DownloadTask>> m_postprocessingTaskCache{};
  std::vector<std::shared_ptr<DownloadTask>> m_RemoveListIndex{};
  std::weak_ptr<GameCache> _gameCache{};
  // The town whose arrived head the observers are being told of; its package is handled already.
  std::optional<std::string> _headBeingTold{};
};

}  // namespace NV::GameLobby
