/*
 * Drives a single file transfer as a state machine whose entry steps do the work. Entering
 * `Downloading` hands the URL to the host; reports then come back through `HandleURL`, which
 * passes byte differences to the owner and turns the status into a pause, a failure or a check of
 * the finished file. A step may enter a further state before it returns, so one report can run
 * through `Retry` to `Fail` in a single call stack. The URL, destination and check settings have
 * to be in place before the start, because the start and finish steps read them as they stand.
 */
#include "towns/DownloadMission.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "towns/DownloadTask.h"
#include "towns/FileManager.h"
#include "towns/detail/download_errors.h"

namespace NV::GameLobby {
namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicatorExtension;
using State = DownloadMission::EDownloadMissionState;
using ESTATUS = DownloadStatus::ESTATUS;

// Hexadecimal digests compare without regard to letter case.
bool SameDigest(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of `std::equal` reads as many characters from
  // `b` as `a` holds. The casts keep `tolower` defined for negative `char` values. "AB12" matches
  // "ab12".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The byte length of a plain file; -1 when it cannot be read.
std::int64_t FileLength(const std::string& path) {
  std::error_code ec;
  // The error-code overload reports failure without throwing. The -1 differs from any non-negative
  // expected size, so an unreadable file fails the length check.
  const std::uintmax_t length = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(length);
}

}  // namespace

DownloadMission::DownloadMission() {
  m_RetryDelay = m_MaxRetryDelay;
  m_RetryCount = m_MaxRetryCount;
  Init();
}

// Leaves the delegate, `FlagSDKDownload`, the digest switch and the exact size as they were, so a
// reused mission keeps them.
void DownloadMission::Init() {
  m_RetryDelay = m_MaxRetryDelay;
  m_RetryCount = m_MaxRetryCount;
  m_UserTag.clear();
  m_UserData.clear();
  m_CachePath.clear();
  m_DestPath.clear();
  m_DownloadedFilePath.clear();
  m_TotalBytes = 0;
  m_DownloadedBytes = 0;
  m_ErrorMessage.clear();
  m_State = State::Init;
  m_DownloadURL.clear();
  m_MD5.clear();
}

// "a\/b" is stored as "a/b". `value` must not be `m_DownloadURL` itself, which is cleared before
// the copy.
void DownloadMission::set_DownloadURL(const std::string& value) {
  m_DownloadURL.clear();
  std::copy_if(value.begin(), value.end(), std::back_inserter(m_DownloadURL),
               [](char c) { return c != '\\'; });
}

bool DownloadMission::ChangeStateTo(EDownloadMissionState state) {
  if (m_State == state) return false;
  // Stored before the entry step runs, because that step may change it again: an empty URL goes
  // from `Downloading` to `Fail` inside this call. True therefore means the state was entered, not
  // that it still holds.
  m_State = state;
  switch (state) {
    case State::Downloading:
      BeginTransfer();
      break;
    case State::Success:
      ReportSuccess();
      break;
    case State::Fail:
      ReportFailure();
      break;
    case State::Retry:
      PrepareRetry();
      break;
    case State::Pause:
      NVLog::Error(detail::kPausedLog);
      break;
    case State::Init:
      break;
  }
  return true;
}

void DownloadMission::BeginTransfer() {
  if (m_DownloadURL.empty()) {
    SetErrorMessage(std::string(detail::kNoUrlCode),
                    detail::FormatMessage(detail::kNoUrlMessage, {m_UserTag}), m_DownloadURL);
    ChangeToFailedState();
    return;
  }
  // Only the simple download is told the destination; a file from the full downloader is moved
  // there by `ReportSuccess`.
  if (FlagSDKDownload) {
    // The wrapper drops any earlier transfer of the URL before adding it.
    AppNativeCommunicatorExtension::AddDownloadTaskForUrl(m_DownloadURL);
  } else {
    AppNativeCommunicatorExtension::AddSimpleDownloadTask(m_DownloadURL, m_DestPath);
  }
}

bool DownloadMission::HandleURL(const std::string& url, ESTATUS eSTATUS, std::int64_t cByte,
                                std::int64_t tBytes, const std::string& eCode, const std::string& message) {
  if (url != m_DownloadURL) return false;
  // The owner may let go of this mission while it handles the report.
  const std::shared_ptr<DownloadMission> keep = weak_from_this().lock();
  // The host's counts are running totals while the owner adds differences: reports of 100 and then
  // 250 bytes pass on 100 and 150. The old count must be read before it is overwritten.
  const std::int64_t previous = m_DownloadedBytes;
  m_TotalBytes = tBytes;
  m_DownloadedBytes = cByte;
  ReportProgress(static_cast<float>(cByte - previous));
  CheckPauseStateByDownloadState(eSTATUS);
  switch (eSTATUS) {
    case ESTATUS::DOWNLOAD_TASK_PAUSE_MANUAL:
    case ESTATUS::DOWNLOAD_TASK_PAUSE_AUTO:
      ChangeToPauseState();
      break;
    case ESTATUS::DOWNLOAD_TASK_FAILED:
      CheckDownloadFail(eCode, message, url);
      break;
    case ESTATUS::DOWNLOAD_TASK_FINISHED:
      CheckDownloadedFile(message, url);
      break;
    default:
      break;
  }
  return true;
}

void DownloadMission::ReportProgress(double progress) {
  if (m_Delegate) m_Delegate->DownloadMissionReportProgress(progress);
}

void DownloadMission::CheckPauseStateByDownloadState(ESTATUS eSTATUS) {
  if (eSTATUS == ESTATUS::DOWNLOAD_TASK_PAUSE_MANUAL || eSTATUS == ESTATUS::DOWNLOAD_TASK_PAUSE_AUTO) return;
  // Back to downloading without a new start request: the host's transfer never stopped.
  if (m_State == State::Pause) m_State = State::Downloading;
}

void DownloadMission::CheckDownloadedFile(const std::string& path, const std::string& url) {
  if (!FileManager::FileExists(path)) {
    SetErrorMessage(std::string(detail::kMissingFileCode),
                    detail::FormatMessage(detail::kMissingFileMessage, {path}), url);
    ChangeToRetryState();
    return;
  }
  if (m_NeedCheckMD5) {
    const std::string actual = FileManager::GetFileMD5(path);
    if (!SameDigest(actual, m_MD5)) {
      SetErrorMessage(std::string(detail::kDigestMismatchCode),
                      detail::FormatMessage(detail::kDigestMismatchMessage, {path, m_MD5, actual}), url);
      NVLog::Error(detail::FormatMessage(detail::kDigestMismatchLog, {path}));
      // Removed before the state change, since without attempts left that change reports the
      // failure to the owner before it returns.
      DiscardCheckedFile();
      ChangeToRetryState();
      return;
    }
  }
  if (m_ExactSize) {
    const std::int64_t actual = FileLength(path);
    if (actual != *m_ExactSize) {
      SetErrorMessage(std::string(detail::kSizeMismatchCode),
                      detail::FormatMessage(detail::kSizeMismatchMessage,
                                            {path, std::to_string(*m_ExactSize), std::to_string(actual)}),
                      url);
      DiscardCheckedFile();
      ChangeToRetryState();
      return;
    }
  }
  // Set before the state change, because `ReportSuccess` reads it as the source of the move.
  m_DownloadedFilePath = path;
  ChangeToSuccessState();
}

void DownloadMission::DiscardCheckedFile() {
  // With the full downloader the host's file was never moved into place, and dropping the transfer
  // (which the retry does) is the host's business; the destination holds nothing of it.
  if (FlagSDKDownload || m_DestPath.empty()) return;
  if (FileManager::FileExists(m_DestPath)) FileManager::DeleteFileOrDirectory(m_DestPath);
}

void DownloadMission::CheckDownloadFail(const std::string& err_code, const std::string& message,
                                        const std::string& url) {
  // Recorded first, because the state change may pass `m_ErrorMessage` on to the owner at once.
  SetErrorMessage(err_code, message, url);
  ChangeToRetryState();
}

// Leaves `m_State` and the byte counts alone; a caller that wants the mission ended must also
// change its state.
void DownloadMission::Cancel() {
  AppNativeCommunicatorExtension::ClearDownloadTaskForUrl(m_DownloadURL);
}

void DownloadMission::SetErrorMessage(const std::string& error_code, const std::string& message,
                                      const std::string& url) {
  m_ErrorMessage = detail::FormatError(error_code, message, url);
  NVLog::Error(m_ErrorMessage);
}

void DownloadMission::Update(float dt) {
  if (m_State != State::Retry) return;
  m_RetryDelay -= dt;
  if (m_RetryDelay > 0) return;
  // Rearmed before the restart, so that a later retry waits the full delay again.
  m_RetryDelay = m_MaxRetryDelay;
  ChangeToStartMission();
}

void DownloadMission::ReportSuccess() {
  const std::shared_ptr<DownloadMission> keep = weak_from_this().lock();
  // The owner hears of the success before the move. If the move then fails, the mission goes on
  // from `Success` to `Fail`, and an owner not yet failed gets that report too.
  if (m_Delegate) m_Delegate->DownloadMissionReportDownloadSuccess(*this);
  if (!FlagSDKDownload || m_DownloadedFilePath.empty() || m_DestPath.empty()) return;
  const fs::path folder = fs::path(m_DestPath).parent_path();
  std::error_code ec;
  // The error code keeps these calls from throwing; it is the result of the move below that
  // decides.
  if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  if (!FileManager::MoveFileTo(m_DownloadedFilePath, m_DestPath)) {
    SetErrorMessage(std::string(detail::kMoveFailedCode),
                    detail::FormatMessage(detail::kMoveFailedMessage, {m_DownloadedFilePath, m_DestPath}),
                    std::string(detail::kMoveFailedPlace));
    ChangeToFailedState();
  }
}

void DownloadMission::ReportFailure() {
  // An owner that has already failed is not told again, though this mission still ends in `Fail`.
  if (m_Delegate && !m_Delegate->IsFailed()) m_Delegate->DownloadMissionReportFail(*this, m_ErrorMessage);
}

void DownloadMission::PrepareRetry() {
  const std::shared_ptr<DownloadMission> keep = weak_from_this().lock();
  --m_RetryCount;
  // Takes this attempt's bytes back from the owner, for example -250 after 250 received, so it
  // must come before the count is zeroed.
  ReportProgress(-static_cast<double>(m_DownloadedBytes));
  m_DownloadedBytes = 0;
  AppNativeCommunicatorExtension::ClearDownloadTaskForUrl(m_DownloadURL);
  // A maximum of 0 gives -1 here and fails at once; 2 would leave 1 and wait in `Retry` for
  // `Update`.
  if (m_RetryCount <= 0) ChangeToFailedState();
}

}  // namespace NV::GameLobby
