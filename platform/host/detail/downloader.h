#pragma once
// The simulated host's downloader: one thread driving every transfer through one curl multi handle.
// Tasks are keyed by URL, as the lobby's reports and clears are. Each task writes to a temporary file
// beside its destination and renames it into place when the transfer has succeeded, then reports
// FINISHED with the path; progress goes out as DOWNLOADING reports while bytes arrive, and failures as
// one FAILED report. Internal to the host.
//
// Threads: every member may be called from any thread. Reports leave through `Emit` on the
// downloader's own thread (or on the caller's, for a task refused before it starts).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/detail/report_gate.h"
#include "platform/host/download_faults.h"
#include "platform/host/simulated_host.h"

namespace host::detail {

struct DownloaderOptions {
  // A transfer that receives nothing for this long fails, as a real downloader gives up on a dead
  // connection (the lobby's own silence rule usually acts first).
  double stall_seconds = 60.0;
  // Least time between two progress reports of one task.
  double progress_interval_seconds = 0.1;
};

class Downloader {
 public:
  // Hands one report to the lobby. Implementations must deliver it through `gate` (`ReportGate::Pass`)
  // and may do so later on another thread; reports of one task must keep their order.
  using Emit = std::function<void(std::shared_ptr<ReportGate> gate, DownloadReport report)>;

  Downloader(Emit emit, DownloaderOptions options = {});
  // Stops every transfer without a report, removes their partial files and joins the thread.
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Starts the task for `url`, writing to `file` (a path the caller has confined to the app's writable
  // folders); FINISHED names the file by `reportedPath`. A task already present for the URL is cleared
  // first. The URL's faults are read now, except `pause`, which is followed while the transfer runs.
  // `simple`: the destination is final (the lobby moves nothing), so `refuse_move` fails the placement.
  // The first full download into a folder empties it first: whatever an earlier run left there (the
  // partial file of a killed transfer, a file never moved) belongs to no task of this one.
  void Add(const std::string& url, const std::filesystem::path& file, const std::string& reportedPath,
           bool simple);
  // A task that cannot start: one FAILED report with `code` and `message`, nothing else.
  void Refuse(const std::string& url, std::int32_t code, const std::string& message);
  // Stops the task and its reports; its partial file is removed, and so is the file a finished full
  // download left for the lobby to move, when it is still there. Nothing for an unknown URL.
  void Clear(const std::string& url);
  // `Clear` for every URL.
  void ClearAll();

  // Faults for one URL (taking precedence) or for every transfer.
  void SetFaults(const std::string& url, DownloadFaults faults);
  void SetFaultsForAll(DownloadFaults faults);
  void ClearFaults();
  DownloadFaults FaultsFor(const std::string& url) const;

  // True when `file` is the placed file of a full download whose URL has `refuse_move` set.
  bool IsMoveRefused(const std::filesystem::path& file) const;

  // Tasks that have not ended (including held ones).
  int TaskCount() const;
  // Waits until every task has ended or is held by a fault (silence, pause), and every cleared task has
  // stopped and lost its partial file; false on time-out. The
  // reports already emitted may still be on their way.
  bool WaitUntilSettled(double max_seconds) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace host::detail
