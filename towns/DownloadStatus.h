#pragma once
// The states of a download task, which are also the status numbers of the host's download reports.
#include <cstdint>

namespace NV::GameLobby {

class DownloadStatus {
 public:
  DownloadStatus() = delete;

  // A host report may carry a number outside this list; it is kept as it came and matches no name.
  enum class ESTATUS : std::int32_t {
    DOWNLOAD_TASK_WAITTING = 0,
    DOWNLOAD_TASK_PAUSE_MANUAL = 1,
    DOWNLOAD_TASK_PAUSE_AUTO = 2,
    DOWNLOAD_TASK_DOWNLOADING = 3,
    DOWNLOAD_TASK_FINISHED = 4,
    DOWNLOAD_TASK_CLEARED = 5,
    DOWNLOAD_TASK_FAILED = 6,
  };
};

}  // namespace NV::GameLobby
