#pragma once
// The transfer of one file over the host's downloader, for a `DownloadTask` (its owner).
//
// A mission asks the host to start its transfer, takes the host's download reports for its URL, keeps
// its owner's byte count current, checks the finished file (present; its digest when it has one; its
// length when the head states one) and, with the host's full downloader, has the host move it into
// place. It ends in success or failure; a failure is final (missions have no retries), and fails the
// owner with it. A finished file that fails its check is removed from its destination, so that it is
// fetched again rather than taken for an installed file.
//
// Missions are shared (`std::shared_ptr`) between their owner's lists; the owner outlives them. Main
// thread only: reports arrive through the bridge's queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "towns/DownloadStatus.h"

namespace NV::GameLobby {

class DownloadTask;

class DownloadMission : public std::enable_shared_from_this<DownloadMission> {
 public:
  enum class EDownloadMissionState : std::int32_t {
    Init = 0,
    Downloading = 1,
    Success = 2,
    Fail = 3,
    Retry = 4,
    Pause = 5,
  };

  DownloadMission();

  // Working retry values from the maximums; labels, paths, bytes and the error text reset; state `Init`;
  // URL and MD5 "".
  void Init();

  // False when already in `state`; otherwise enters it and runs its entry step: `Downloading` starts the
  // transfer, `Success` and `Fail` report to the owner, `Retry` prepares a retry, `Pause` logs.
  bool ChangeStateTo(EDownloadMissionState state);
  bool ChangeToStartMission() { return ChangeStateTo(EDownloadMissionState::Downloading); }
  bool ChangeToSuccessState() { return ChangeStateTo(EDownloadMissionState::Success); }
  bool ChangeToFailedState() { return ChangeStateTo(EDownloadMissionState::Fail); }
  bool ChangeToRetryState() { return ChangeStateTo(EDownloadMissionState::Retry); }
  bool ChangeToPauseState() { return ChangeStateTo(EDownloadMissionState::Pause); }

  // Takes a host report when `url` is this mission's URL (true), else leaves it (false). The byte counts
  // become the host's; status 1 or 2 pauses, 6 fails (with the host's code and message), 4 checks the
  // file at `message` (the host's path of the finished file); any other status only counts bytes.
  bool HandleURL(const std::string& url, DownloadStatus::ESTATUS eSTATUS, std::int64_t cByte,
                 std::int64_t tBytes, const std::string& eCode, const std::string& message);
  // Adds `progress` bytes to the owner's received bytes.
  void ReportProgress(double progress);
  // A status other than the two pauses brings a paused mission back to `Downloading` without a new start.
  void CheckPauseStateByDownloadState(DownloadStatus::ESTATUS eSTATUS);
  // The finish checks for the file the host reported at `path`.
  void CheckDownloadedFile(const std::string& path, const std::string& url);
  // Records the host's error, then retries (which, without attempts left, fails).
  void CheckDownloadFail(const std::string& err_code, const std::string& message, const std::string& url);
  // Asks the host to drop this mission's transfer.
  void Cancel();
  // Records "error_code:{0},message:{1},url:{2}" and writes it to the log as an error.
  void SetErrorMessage(const std::string& error_code, const std::string& message, const std::string& url);
  // The wait of a mission in `Retry`, in seconds; with no attempt ever left, missions never wait here.
  void Update(float dt);

  bool IsSuccessed() const { return m_State == EDownloadMissionState::Success; }
  bool CanRetryMission() const { return m_RetryCount > 1; }
  EDownloadMissionState State() const { return m_State; }
  const std::string& ErrorMessage() const { return m_ErrorMessage; }

  const std::string& DownloadedFilePath() const { return m_DownloadedFilePath; }
  void set_DownloadedFilePath(std::string value) { m_DownloadedFilePath = std::move(value); }
  const std::string& CachePath() const { return m_CachePath; }
  void set_CachePath(std::string value) { m_CachePath = std::move(value); }
  const std::string& DestPath() const { return m_DestPath; }
  void set_DestPath(std::string value) { m_DestPath = std::move(value); }
  bool NeedCheckMD5() const { return m_NeedCheckMD5; }
  void set_NeedCheckMD5(bool value) { m_NeedCheckMD5 = value; }
  std::int64_t TotalBytes() const { return m_TotalBytes; }
  void set_TotalBytes(std::int64_t value) { m_TotalBytes = value; }
  std::int64_t DownloadedBytes() const { return m_DownloadedBytes; }
  void set_DownloadedBytes(std::int64_t value) { m_DownloadedBytes = value; }
  const std::string& UserData() const { return m_UserData; }
  void set_UserData(std::string value) { m_UserData = std::move(value); }
  const std::string& UserTag() const { return m_UserTag; }
  void set_UserTag(std::string value) { m_UserTag = std::move(value); }
  const std::string& MD5() const { return m_MD5; }
  void set_MD5(std::string value) { m_MD5 = std::move(value); }
  const std::string& DownloadURL() const { return m_DownloadURL; }
  // Every '\' is removed, so reports that quote the URL as the host received it match.
  void set_DownloadURL(const std::string& value);
  // The owner; it outlives the mission's part in its lists.
  void set_Delegate(DownloadTask* owner) { m_Delegate = owner; }
  // The exact byte length the finished file must have; nothing for no check.
  const std::optional<std::int64_t>& ExactSize() const { return m_ExactSize; }
  void set_ExactSize(std::optional<std::int64_t> value) { m_ExactSize = value; }

  // True: the host's full downloader, then a move into place; false: its simple download straight to
  // the destination.
  bool FlagSDKDownload = false;

 private:
  void BeginTransfer();
  void ReportSuccess();
  void ReportFailure();
  void PrepareRetry();
  // A finished file that failed its check must not stay where it would count as present: with the
  // simple download the host wrote it at the destination itself.
  void DiscardCheckedFile();

  float m_MaxRetryDelay = 0;
  std::int32_t m_MaxRetryCount = 0;
  float m_RetryDelay = 0;
  std::int32_t m_RetryCount = 0;
  EDownloadMissionState m_State = EDownloadMissionState::Init;
  std::string m_DownloadURL{};
  std::string m_MD5{};
  std::int64_t m_TotalBytes = 0;
  std::int64_t m_DownloadedBytes = 0;
  std::string m_UserTag{};
  std::string m_UserData{};
  bool m_NeedCheckMD5 = true;
  std::string m_CachePath{};
  std::string m_DestPath{};
  std::string m_DownloadedFilePath{};
  DownloadTask* m_Delegate = nullptr;
  std::string m_ErrorMessage{};
  std::optional<std::int64_t> m_ExactSize{};
};

}  // namespace NV::GameLobby
