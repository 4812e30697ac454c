#pragma once
// One named job of the download manager: a list of files (`DownloadInfo`) fetched as missions over the
// host's downloader, at most `MaxConcurrency` at a time, with one more started per tick.
//
// The task owns the byte totals and the progress shown to the child, its state, the report time-out and
// the error text. It fails when more than `MaxReceiveTime` seconds of real time pass without any host
// report (for any URL) while it downloads, at the first failed mission, or when cancelled; a failure asks
// the host to drop every transfer of the task and leaves the "C19101" text on it. A task is used once.
//
// Tasks are shared (`std::shared_ptr`) between the manager's queue and its observers' calls. Main thread
// only; real time is the engine's (`engine::Time::realtimeSinceStartup`).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "towns/DownloadInfo.h"
#include "towns/DownloadMission.h"
#include "towns/DownloadStatus.h"

namespace NV::GameLobby {

class DownloadTask : public std::enable_shared_from_this<DownloadTask> {
 public:
  using ESTATUS = DownloadStatus::ESTATUS;
  using Action = std::function<void(DownloadTask& task)>;

  DownloadTask(std::vector<DownloadInfo> downloadInfoList, std::string taskName);
  DownloadTask(DownloadInfo downloadInfo, std::string taskName);

  // Set by the download manager; each runs on the main thread. `TaskStarted` has no user in the lobby.
  Action TaskSuccess;
  Action TaskFailed;
  Action TaskProgressUpdated;
  Action TaskStarted;

  // Byte counts zeroed, the list stored, state WAITTING, concurrency back to its default, no missions,
  // no error text.
  void Init(std::vector<DownloadInfo> downloadInfoList);
  // Starts the report clock, builds the missions and starts the first one.
  void StartTask();
  // One tick of a downloading task (the manager gives 0.25 s): the report time-out, one more mission
  // started, succeeded missions retired, progress reported, and FINISHED once no mission is left.
  void Update(float dt);
  // Offers a host report to the running missions, in order; true when one of them took it. Any report
  // counts as a sign of life for the report time-out, whatever its URL.
  bool HandleURL(const std::string& url, ESTATUS eSTATUS, std::int64_t cByte, std::int64_t tBytes,
                 std::int32_t eCode, const std::string& message);
  // Fails the task as cancelled by the user, unless it has failed already.
  void Cancel();

  // Sets the state; entering DOWNLOADING builds the missions, entering FAILED (from another state) runs
  // the failure steps. Other states only change the value.
  void ChangeStateTo(ESTATUS status);
  // The failure steps: every pending and running transfer is dropped at the host, both mission lists
  // are emptied and the "C19101" text is recorded.
  void ChangeStatusToFailed();
  // FINISHED, progress 1.
  void ChangeStatusToSuccess();
  // Drops all missions and builds them again from the file list.
  void StartDownloadAllResources();
  void ChangeStatusToDownloading() { StartDownloadAllResources(); }

  // Mission list upkeep. `IsMissionExist`: a pending mission has the same URL.
  void AddMission(std::shared_ptr<DownloadMission> mission);
  void RemoveMission(const std::shared_ptr<DownloadMission>& mission);
  void CleanAllMission();
  bool IsMissionExist(const DownloadMission& mission) const;
  int GetCurMissionCount() const { return static_cast<int>(m_TaskMissionList.size()); }
  int GetRunningMissionCount() const { return static_cast<int>(m_RunningMissionQueue.size()); }
  void RemoveCompleteMissionByMission(const DownloadMission& mission);
  void RemoveCompleteMissionFromRunningQueue();

  void AddTotalBytes(double bytes);
  // Also recomputes the progress.
  void AddDownloadedBytes(double bytes);
  void ResetAllBytes();

  // What missions report: a success (taken off the running list), a failure (the task fails unless it
  // has already), received bytes.
  void DownloadMissionReportDownloadSuccess(const DownloadMission& mission);
  void DownloadMissionReportFail(const DownloadMission& mission, const std::string& err_info);
  void DownloadMissionReportProgress(double new_download_bytes);

  // Records "error_code:{0},message:{1},url:{2}" as the task's text and logs it as an error.
  void SetErrorMessage(const std::string& error_code, const std::string& message, const std::string& url);
  // A mission for one file: its digest checked exactly when the file has one, owned by this task.
  std::shared_ptr<DownloadMission> CreateResDownloadMission(const DownloadInfo& info);

  const std::vector<DownloadInfo>& DownloadInfos() const { return m_DownloadInfoList; }
  const std::string& ErrorMessage() const { return m_ErrorMessage; }
  const std::string& TaskName() const { return m_TaskName; }
  const std::string& TaskGUID() const { return m_TaskGUID; }
  float DownloadProgress() const { return m_DownloadProgress; }
  bool IsUserCancel() const { return m_IsUserCancel; }
  bool AutoEnterGame() const { return m_AutoEnterGame; }
  void set_AutoEnterGame(bool value) { m_AutoEnterGame = value; }
  std::int32_t MaxReceiveTime() const { return m_MaxReceiveTime; }
  void set_MaxReceiveTime(std::int32_t seconds) { m_MaxReceiveTime = seconds; }
  std::int32_t MaxConcurrency() const { return m_MaxConcurrency; }
  // A value below 2 is stored as 1.
  void set_MaxConcurrency(std::int32_t value) { m_MaxConcurrency = value < 2 ? 1 : value; }
  double TotalBytes() const { return m_TotalBytes; }
  // A negative value is stored as 0.
  void set_TotalBytes(double value) { m_TotalBytes = value < 0 ? 0 : value; }
  double DownloadedBytes() const { return m_DownloadedBytes; }
  void set_DownloadedBytes(double value) { m_DownloadedBytes = value < 0 ? 0 : value; }
  ESTATUS Status() const { return m_DownloadStatus; }
  // Real time (seconds) at which the task started.
  double StartTime() const { return startTime; }

  // "Zip", "Patch" or nothing (single files, heads, art bundles).
  std::optional<std::string> Tag{};
  // The town's `game_json_md5` for package tasks.
  std::optional<std::string> UserInfo{};
  // For a "Patch" task: the names of its patches in the order they apply.
  std::vector<std::string> PatchOrder{};

  bool IsTaskStarted() const { return m_DownloadStatus > ESTATUS::DOWNLOAD_TASK_WAITTING; }
  bool IsWatting() const { return m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_WAITTING; }
  bool IsPaused() const { return m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_PAUSE_MANUAL; }
  bool IsDownloading() const { return m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_DOWNLOADING; }
  bool IsSuccessed() const { return m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_FINISHED; }
  bool IsFailed() const { return m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_FAILED; }
  bool IsFinished() const { return IsSuccessed() || IsFailed(); }
  bool IsCompletion() const { return IsFinished() || m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_CLEARED; }
  bool IsAllMissionCompleted() const { return m_TaskMissionList.empty() && m_RunningMissionQueue.empty(); }

  // Default concurrency and report time-out.
  static constexpr std::int32_t kMaxDownloadQueueCount = 15;
  static constexpr std::int32_t kMaxReceiveTime = 15;

 private:
  // Builds the pending missions from the file list (one per distinct URL) and starts the first.
  void GeneratorTask();
  // Moves the first pending mission to the running list and starts it, unless none is pending or the
  // running list is full.
  void StartNextMission();
  void UpdateProgress();

  std::int32_t m_MaxDownloadQueueCount = kMaxDownloadQueueCount;
  double m_TotalBytes = 0;
  float m_DownloadProgress = 0;
  double m_DownloadedBytes = 0;
  ESTATUS m_DownloadStatus = ESTATUS::DOWNLOAD_TASK_WAITTING;
  std::string m_TaskGUID{};
  std::int32_t m_MaxConcurrency = kMaxDownloadQueueCount;
  std::vector<std::shared_ptr<DownloadMission>> m_TaskMissionList{};
  std::vector<std::shared_ptr<DownloadMission>> m_RunningMissionQueue{};
  std::string m_ErrorMessage{};
  std::string m_TaskName{};
  double startTime = 0;
  std::vector<DownloadInfo> m_DownloadInfoList{};
  bool m_IsUserCancel = false;
  bool m_AutoEnterGame = false;
  double m_CurReceiveTime = 0;
  double m_BeginReceiveTime = 0;
  std::int32_t m_MaxReceiveTime = kMaxReceiveTime;
};

}  // namespace NV::GameLobby
