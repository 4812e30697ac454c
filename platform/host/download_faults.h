#pragma once
// Faults the simulated host's downloader can be told to show, for one URL or for every transfer: the
// ways a real host's downloader lets the lobby down (a failed transfer, a host that goes quiet, damaged
// bytes, a move that does not happen, a paused transfer, reports that match nothing).
#include <cstdint>
#include <string>

namespace host {

// Error codes the host puts in a FAILED report (status 6) of its own making. Transfer errors carry the
// HTTP status (400 and above) or the transfer library's error number instead.
inline constexpr std::int32_t kDownloadErrorRefusedPath = -1001;  // destination outside the app's folders
inline constexpr std::int32_t kDownloadErrorFile = -1002;         // the file could not be written
inline constexpr std::int32_t kDownloadErrorMove = -1003;         // the finished file could not be placed
inline constexpr std::int32_t kDownloadErrorBadRequest = -1004;   // the call's parameters are not usable
inline constexpr std::int32_t kDownloadErrorSimulated = -1005;    // `DownloadFaults::fail`

struct DownloadFaults {
  // The transfer runs, but ends in a FAILED report (`kDownloadErrorSimulated`, "simulated download
  // failure") instead of FINISHED, and no file is placed.
  bool fail = false;
  // The host accepts the task and then says nothing at all: no transfer, no report, until the task is
  // cleared.
  bool silence = false;
  // The payload arrives damaged: the first byte of every KiB is inverted before it is written.
  bool corrupt = false;
  // The finished file cannot be moved: a simple download's placement at its destination fails (FAILED,
  // `kDownloadErrorMove`), and "move_file_to" of a full download's file answers false.
  bool refuse_move = false;
  // Holds the transfer: a PAUSE_MANUAL report (status 1) when the pause begins and a DOWNLOADING report
  // (status 3) when it is lifted. Read while the transfer runs, so setting it again pauses or resumes.
  bool pause = false;
  // When not empty, every report of the transfer carries this URL instead of its own: reports that no
  // mission of the lobby asked for.
  std::string report_url{};
};

}  // namespace host
