/*
 * Runs one download job as a small state machine that turns a file list into missions and moves
 * them from a pending list to a running list. StartTask builds the missions; after that Update
 * starts and retires them, while HandleURL passes host reports to the running ones, which report
 * bytes, success and failure back to the task. Such a report can empty both lists in the middle of
 * a call, so the code works on copies or checks the state again afterwards. Success is decided in
 * Update, but failure can come from the time-out, a mission or Cancel.
 */
#include "towns/DownloadTask.h"

#include <algorithm>
#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "platform/engine/time.h"
#include "towns/detail/download_errors.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;

// Both ends of the report time-out come from this one clock, in seconds, so they can be subtracted
// directly.
double Now() {
  return engine::Time::realtimeSinceStartupAsDouble();
}

}  // namespace

DownloadTask::DownloadTask(std::vector<DownloadInfo> downloadInfoList, std::string taskName)
    : m_TaskName(std::move(taskName)) {
  Init(std::move(downloadInfoList));
}

DownloadTask::DownloadTask(DownloadInfo downloadInfo, std::string taskName)
    : DownloadTask(std::vector<DownloadInfo>{std::move(downloadInfo)}, std::move(taskName)) {}

// The concurrency goes back to its default here, and the constructors run this too, so a different
// limit has to be set after Init.
void DownloadTask::Init(std::vector<DownloadInfo> downloadInfoList) {
  ResetAllBytes();
  m_DownloadInfoList = std::move(downloadInfoList);
  m_DownloadStatus = ESTATUS::DOWNLOAD_TASK_WAITTING;
  m_TaskGUID.clear();
  m_MaxConcurrency = m_MaxDownloadQueueCount;
  m_TaskMissionList.clear();
  m_RunningMissionQueue.clear();
  m_ErrorMessage.clear();
}

void DownloadTask::StartTask() {
  // Both times start equal, so the first Update measures the silence from this moment. With the
  // begin time left at 0, the first tick would time out as soon as the app had been running longer
  // than the limit.
  m_BeginReceiveTime = m_CurReceiveTime = Now();
  // This call builds the missions and starts the first, so a TaskStarted handler sees a task that
  // is already under way.
  ChangeStateTo(ESTATUS::DOWNLOAD_TASK_DOWNLOADING);
  if (TaskStarted) TaskStarted(*this);
  startTime = Now();
}

void DownloadTask::Update(float /*dt*/) {
  if (m_DownloadStatus != ESTATUS::DOWNLOAD_TASK_DOWNLOADING) return;
  const double now = Now();
  m_CurReceiveTime = now;
  // The comparison is strict: with the default limit of 15, a gap of exactly 15 s goes on and one
  // of 15.25 s fails. HandleURL moves the begin time forward, so this limits the silence between
  // reports and not the length of the download.
  if (now - m_BeginReceiveTime > m_MaxReceiveTime) {
    NVLog::Error(std::string(detail::kReportTimeoutLog) + m_TaskName);
    ChangeStateTo(ESTATUS::DOWNLOAD_TASK_FAILED);
    return;
  }
  // Starting comes before retiring, so a slot freed by the next line is filled on a later tick.
  StartNextMission();
  RemoveCompleteMissionFromRunningQueue();
  if (TaskProgressUpdated) TaskProgressUpdated(*this);
  // A progress handler may have cancelled the task.
  if (m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_DOWNLOADING && IsAllMissionCompleted())
    ChangeStatusToSuccess();
}

bool DownloadTask::HandleURL(const std::string& url, ESTATUS eSTATUS, std::int64_t cByte, std::int64_t tBytes,
                             std::int32_t eCode, const std::string& message) {
  m_BeginReceiveTime = m_CurReceiveTime = Now();
  // A mission may fail the task, which empties the lists, while it handles the report.
  const std::vector<std::shared_ptr<DownloadMission>> running = m_RunningMissionQueue;
  // The copied pointers also keep a mission alive while its own HandleURL runs, even if its report
  // takes it off the running list. The first mission to return true ends the search, so no second
  // mission handles the same report.
  for (const std::shared_ptr<DownloadMission>& mission : running) {
    if (mission->HandleURL(url, eSTATUS, cByte, tBytes, std::to_string(eCode), message)) return true;
  }
  return false;
}

void DownloadTask::Cancel() {
  // Set before the state changes, so the failure steps already run on a task marked as cancelled.
  m_IsUserCancel = true;
  ChangeStateTo(ESTATUS::DOWNLOAD_TASK_FAILED);
}

void DownloadTask::ChangeStateTo(ESTATUS status) {
  if (status == ESTATUS::DOWNLOAD_TASK_FAILED) {
    // Several missions may fail one after another; this return makes the host requests and the
    // error text happen for the first failure and not again. The state is stored before the
    // failure steps, so a failure reported during them stops here as well.
    if (m_DownloadStatus == ESTATUS::DOWNLOAD_TASK_FAILED) return;
    m_DownloadStatus = status;
    ChangeStatusToFailed();
    return;
  }
  // Stored before the missions are built, because the first one is started inside that call and
  // may fail the task. Writing DOWNLOADING afterwards would hide that failure.
  m_DownloadStatus = status;
  if (status == ESTATUS::DOWNLOAD_TASK_DOWNLOADING) StartDownloadAllResources();
}

void DownloadTask::ChangeStatusToFailed() {
  // The local list keeps the missions alive for their URLs while both members are emptied before
  // the first host call.
  std::vector<std::shared_ptr<DownloadMission>> all = std::move(m_TaskMissionList);
  all.insert(all.end(), m_RunningMissionQueue.begin(), m_RunningMissionQueue.end());
  m_TaskMissionList.clear();
  m_RunningMissionQueue.clear();
  // Pending transfers were never started, but the host is asked to drop them all the same.
  for (const std::shared_ptr<DownloadMission>& mission : all) {
    NV::Third::Native::AppNativeCommunicatorExtension::ClearDownloadTaskForUrl(mission->DownloadURL());
  }
  SetErrorMessage(std::string(detail::kTaskFailedCode),
                  detail::FormatMessage(detail::kTaskFailedMessage, {m_TaskGUID}),
                  std::string(detail::kTaskFailedPlace));
}

void DownloadTask::ChangeStatusToSuccess() {
  m_DownloadStatus = ESTATUS::DOWNLOAD_TASK_FINISHED;
  // Set outright, because a task whose files state no size would otherwise end with a progress of
  // 0.
  m_DownloadProgress = 1;
}

void DownloadTask::StartDownloadAllResources() {
  CleanAllMission();
  GeneratorTask();
}

void DownloadTask::GeneratorTask() {
  ResetAllBytes();
  float total = 0;
  for (const DownloadInfo& info : m_DownloadInfoList) {
    std::shared_ptr<DownloadMission> mission = CreateResDownloadMission(info);
    // Skipped before its size is added. Two entries with one URL and 100 bytes each give one
    // mission and a total of 100; a total of 200 would leave the finished download at half
    // progress. Looking at the pending list is enough, since nothing is started until the loop
    // ends.
    if (IsMissionExist(*mission)) continue;
    total += static_cast<float>(info.ResSize());
    m_TaskMissionList.push_back(std::move(mission));
  }
  set_TotalBytes(total);
  m_DownloadedBytes = 0;
  StartNextMission();
}

std::shared_ptr<DownloadMission> DownloadTask::CreateResDownloadMission(const DownloadInfo& info) {
  auto mission = std::make_shared<DownloadMission>();
  mission->set_NeedCheckMD5(!info.MD5().empty());
  mission->set_DownloadURL(info.URL());
  mission->set_MD5(info.MD5());
  mission->set_DestPath(info.DestPath());
  mission->set_TotalBytes(info.ResSize());
  mission->set_ExactSize(info.ExactSize());
  mission->FlagSDKDownload = info.FlagSDKDownload();
  // Connects the mission's byte, success and failure reports to the DownloadMissionReport methods
  // of this task.
  mission->set_Delegate(this);
  return mission;
}

void DownloadTask::StartNextMission() {
  if (m_TaskMissionList.empty() || GetRunningMissionCount() >= m_MaxConcurrency) return;
  std::shared_ptr<DownloadMission> mission = m_TaskMissionList.front();
  m_TaskMissionList.erase(m_TaskMissionList.begin());
  // Listed as running before it starts, so a report made during the start finds it there. The
  // local pointer keeps the mission alive if that report fails the task and clears the list.
  m_RunningMissionQueue.push_back(mission);
  mission->ChangeToStartMission();
}

void DownloadTask::AddMission(std::shared_ptr<DownloadMission> mission) {
  if (mission) m_TaskMissionList.push_back(std::move(mission));
}

void DownloadTask::RemoveMission(const std::shared_ptr<DownloadMission>& mission) {
  std::erase(m_TaskMissionList, mission);
}

void DownloadTask::CleanAllMission() {
  m_TaskMissionList.clear();
  m_RunningMissionQueue.clear();
}

bool DownloadTask::IsMissionExist(const DownloadMission& mission) const {
  return std::any_of(m_TaskMissionList.begin(), m_TaskMissionList.end(),
                     [&](const auto& pending) { return pending->DownloadURL() == mission.DownloadURL(); });
}

// Matches by object and not by URL, and also needs the success state. A mission must therefore
// enter that state before it reports; otherwise it stays listed until the sweep in Update.
void DownloadTask::RemoveCompleteMissionByMission(const DownloadMission& mission) {
  std::erase_if(m_RunningMissionQueue,
                [&](const auto& running) { return running.get() == &mission && running->IsSuccessed(); });
}

void DownloadTask::RemoveCompleteMissionFromRunningQueue() {
  std::erase_if(m_RunningMissionQueue, [](const auto& running) { return running->IsSuccessed(); });
}

// The setter keeps the sum at 0 or above. The progress does not follow until bytes are next added.
void DownloadTask::AddTotalBytes(double bytes) {
  set_TotalBytes(m_TotalBytes + bytes);
}

// Expects the newly received bytes and not a running total. With a total of 400, two calls of 100
// give 0.25 and then 0.5.
void DownloadTask::AddDownloadedBytes(double bytes) {
  set_DownloadedBytes(m_DownloadedBytes + bytes);
  UpdateProgress();
}

void DownloadTask::ResetAllBytes() {
  m_TotalBytes = 0;
  m_DownloadedBytes = 0;
}

void DownloadTask::UpdateProgress() {
  // A task whose files state no size has no fraction to show.
  m_DownloadProgress = m_TotalBytes > 0 ? static_cast<float>(m_DownloadedBytes / m_TotalBytes) : 0.0f;
}

void DownloadTask::DownloadMissionReportDownloadSuccess(const DownloadMission& mission) {
  RemoveCompleteMissionByMission(mission);
}

// One failed mission ends the whole task, and ChangeStateTo ignores the failures that follow it.
void DownloadTask::DownloadMissionReportFail(const DownloadMission& /*mission*/,
                                             const std::string& /*err_info*/) {
  ChangeStateTo(ESTATUS::DOWNLOAD_TASK_FAILED);
}

void DownloadTask::DownloadMissionReportProgress(double new_download_bytes) {
  AddDownloadedBytes(new_download_bytes);
}

void DownloadTask::SetErrorMessage(const std::string& error_code, const std::string& message,
                                   const std::string& url) {
  m_ErrorMessage = detail::FormatError(error_code, message, url);
  NVLog::Error(m_ErrorMessage);
}

}  // namespace NV::GameLobby
