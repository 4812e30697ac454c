#include "platform/host/detail/downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace host::detail {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The longest the worker sleeps between rounds, and so about how late a progress report can be.
constexpr int kPollMs = 20;
// The status numbers of the lobby's download reports.
constexpr std::int32_t kPauseManual = 1;
constexpr std::int32_t kDownloading = 3;
constexpr std::int32_t kFinished = 4;
constexpr std::int32_t kFailed = 6;

// Reports carry 32-bit byte counts: 3 GiB is reported as 2147483647, and a negative count as 0.
std::int32_t Clamp32(std::int64_t bytes) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<std::int32_t>::max()));
}

// One task, owned by the worker thread once started; `id` tells a re-added URL's tasks apart.
struct Job {
  std::uint64_t id = 0;
  std::string url{};
  fs::path file{};
  fs::path partial{};
  std::string reportedPath{};
  bool simple = false;
  DownloadFaults faults{};
  // Shared with the task's table entry, so closing it there is seen by the worker.
  std::shared_ptr<ReportGate> gate{};

  CURL* easy = nullptr;
  std::FILE* out = nullptr;
  std::int64_t received = 0;
  std::int64_t total = 0;  // the known size, kept once the transfer handle is gone
  bool writeFailed = false;
  bool paused = false;
  // The transfer ended while paused: its result waits for the pause to be lifted.
  std::optional<CURLcode> heldResult{};
  std::int64_t reportedBytes = -1;
  Clock::time_point lastReport{};
};

// The known size once the headers are in, else what has arrived.
std::int64_t TotalOf(const Job& job) {
  // curl gives -1 while the size is unknown. With 4096 bytes received, an unknown size yields 4096
  // and a known 10000 yields 10000, so the total is not below what has arrived.
  curl_off_t length = -1;
  if (job.easy) curl_easy_getinfo(job.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return std::max<std::int64_t>(length >= 0 ? length : job.total, job.received);
}

size_t WritePayload(char* data, size_t size, size_t count, void* user) {
  Job& job = *static_cast<Job*>(user);
  // A paused transfer takes no bytes, even those the transfer library already holds: it keeps them
  // until the pause is lifted, so a pause holds a small file too.
  if (job.paused) return CURL_WRITEFUNC_PAUSE;
  const size_t n = size * count;
  if (job.faults.corrupt) {
    // The first byte of every KiB, counted over the whole payload.
    for (size_t i = 0; i < n; ++i)
      if ((job.received + static_cast<std::int64_t>(i)) % 1024 == 0) data[i] = static_cast<char>(~data[i]);
  }
  if (std::fwrite(data, 1, n, job.out) != n) {
    job.writeFailed = true;
    return 0;  // the transfer ends with a write error
  }
  job.received += static_cast<std::int64_t>(n);
  return n;
}

// For clean-up, where a missing file is no error. The path is empty for a task that never opened a
// partial file.
void RemoveQuietly(const fs::path& file) {
  std::error_code ec;
  if (!file.empty()) fs::remove(file, ec);
}

}  // namespace

struct Downloader::Impl {
  Emit emit;
  DownloaderOptions options;

  // What other threads see of a task, by URL; present until the task ends.
  struct TaskState {
    std::uint64_t id = 0;
    std::shared_ptr<ReportGate> gate{};
    // Paused or silenced: the task will not end by itself, so `WaitUntilSettled` does not wait for
    // it.
    bool held = false;
  };

  mutable std::mutex mutex;
  mutable std::condition_variable settled;
  std::map<std::string, TaskState, std::less<>> tasks;
  std::vector<std::shared_ptr<Job>> starting;
  std::vector<std::uint64_t> cancelled;
  std::map<std::string, DownloadFaults, std::less<>> urlFaults;
  std::optional<DownloadFaults> allFaults;
  // The placed file of each URL's last full download: for the move fault, and for the clear that
  // removes it when the lobby never moved it.
  std::map<std::string, fs::path, std::less<>> placedFiles;
  std::uint64_t nextId = 1;
  // Folders of full downloads emptied of an earlier run's files.
  std::vector<fs::path> swept;
  bool stopping = false;
  // The worker holds starts and cancels it has taken but not yet carried out.
  bool applying = false;

  CURLM* multi = nullptr;
  std::thread thread;

  // Worker-thread state.
  std::map<std::uint64_t, std::shared_ptr<Job>> active;

  DownloadFaults FaultsLocked(std::string_view url) const {
    // A URL's own faults replace the general ones whole, with no merging: a URL set to pause
    // ignores a general `fail`.
    if (auto it = urlFaults.find(url); it != urlFaults.end()) return it->second;
    return allFaults.value_or(DownloadFaults{});
  }

  // Under `mutex`: forgets the URL's task and stops its reports.
  void DropLocked(std::map<std::string, TaskState, std::less<>>::iterator it) {
    // Closing the gate marks the task as dropped before the worker gets to it. The id is queued
    // before the erase, which destroys the entry it is read from.
    it->second.gate->Close();
    cancelled.push_back(it->second.id);
    tasks.erase(it);
    settled.notify_all();
  }

  void Report(const Job& job, std::int32_t status, std::int32_t ecode, std::string errmsg) {
    DownloadReport report{
        .url = job.faults.report_url.empty() ? job.url : job.faults.report_url,
        .status = status,
        .cbyte = Clamp32(job.received),
        .tbytes = Clamp32(status == kFinished ? job.received : TotalOf(job)),
        .ecode = ecode,
        .errmsg = std::move(errmsg),
    };
    emit(job.gate, std::move(report));
  }

  void SetHeld(const Job& job, bool held) {
    std::lock_guard lock(mutex);
    // The id must match too: if the URL was added again, the entry belongs to the newer task and
    // is left alone.
    if (auto it = tasks.find(job.url); it != tasks.end() && it->second.id == job.id) it->second.held = held;
    settled.notify_all();
  }

  // The task has ended: gone from the table once its last report is on its way.
  void Ended(const Job& job) {
    std::lock_guard lock(mutex);
    if (auto it = tasks.find(job.url); it != tasks.end() && it->second.id == job.id) tasks.erase(it);
    settled.notify_all();
  }

  void Release(Job& job) {
    if (job.easy) {
      // The size is read from the handle, so it is saved before the handle goes. Cleared pointers
      // make a second call harmless, as when `Finish` releases and then calls `Fail`.
      job.total = TotalOf(job);
      curl_multi_remove_handle(multi, job.easy);
      curl_easy_cleanup(job.easy);
      job.easy = nullptr;
    }
    if (job.out) {
      std::fclose(job.out);
      job.out = nullptr;
    }
  }

  void Fail(Job& job, std::int32_t code, const std::string& message) {
    // The file is closed before it is removed, and the report goes out before `Ended`, so a waiter
    // wakes after the report was emitted.
    Release(job);
    RemoveQuietly(job.partial);
    Report(job, kFailed, code, message);
    Ended(job);
  }

  void Begin(const std::shared_ptr<Job>& job) {
    // Kept in `active` without a handle, so the pause and progress steps skip it while `Cancel`
    // can still find it.
    if (job->faults.silence) {
      // Accepted and never heard of again, until it is cleared.
      active[job->id] = job;
      SetHeld(*job, true);
      return;
    }
    std::error_code ec;
    fs::create_directories(job->file.parent_path(), ec);
    job->partial = job->file;
    // The id keeps two tasks for the same file apart: task 7 writes town.zip to town.zip.part7.
    job->partial += ".part" + std::to_string(job->id);
    job->out = ec ? nullptr : std::fopen(job->partial.c_str(), "wb");
    if (!job->out) return Fail(*job, kDownloadErrorFile, "cannot write the download's file");

    CURL* easy = curl_easy_init();
    job->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
    // Town data comes over the network only: a URL of another scheme never reads local files.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Turns an HTTP status of 400 or more into a transfer error; otherwise the error page would be
    // saved as the file.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Ends a transfer that stays below 1 byte per second for this long. At least 1, because 0
    // would switch the check off.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(options.stall_seconds)));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WritePayload);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return Fail(*job, kDownloadErrorFile, "cannot start");
    active[job->id] = job;
    job->lastReport = Clock::now();
    // Matches the report of 0 bytes below, so progress is not reported again until data arrives.
    job->reportedBytes = 0;
    Report(*job, kDownloading, 0, "");
  }

  void Cancel(std::uint64_t id) {
    const auto it = active.find(id);
    // Normal for a task that has ended by itself or was cleared before it began.
    if (it == active.end()) return;
    Job& job = *it->second;
    Release(job);
    RemoveQuietly(job.partial);
    active.erase(it);
  }

  void Finish(Job& job, CURLcode code) {
    long http = 0;
    // Read before `Release` frees the handle.
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &http);
    Release(job);
    if (code != CURLE_OK) {
      // A 404 is reported as code 404 with "HTTP 404"; other transfer errors carry curl's own
      // number, except a failed write to our file.
      if (code == CURLE_HTTP_RETURNED_ERROR)
        return Fail(job, static_cast<std::int32_t>(http), "HTTP " + std::to_string(http));
      if (job.writeFailed) return Fail(job, kDownloadErrorFile, "cannot write the download's file");
      return Fail(job, static_cast<std::int32_t>(code), curl_easy_strerror(code));
    }
    if (job.faults.fail) return Fail(job, kDownloadErrorSimulated, "simulated download failure");
    // For other downloads the refusal comes later, through `IsMoveRefused`.
    if (job.simple && job.faults.refuse_move)
      return Fail(job, kDownloadErrorMove, "cannot move the download into place");
    std::error_code ec;
    {
      // Placed under the lock a clear takes, so a clear either stops the task before its file is placed
      // or finds the placed file to remove: a task cleared while its last bytes arrived leaves nothing.
      std::lock_guard lock(mutex);
      const auto it = tasks.find(job.url);
      // Cleared or replaced meanwhile: the partial file goes and no report is sent, since the
      // table entry is no longer this job's.
      if (it == tasks.end() || it->second.id != job.id) {
        RemoveQuietly(job.partial);
        return;
      }
      fs::rename(job.partial, job.file, ec);
      if (!ec && !job.simple) placedFiles[job.url] = job.file;
    }
    if (ec) return Fail(job, kDownloadErrorMove, "cannot move the download into place: " + ec.message());
    job.partial.clear();
    Report(job, kFinished, 0, job.reportedPath);
    Ended(job);
  }

  // Pause and resume follow the URL's faults as they are now. True when the pause was lifted from a
  // transfer that ended while paused: the caller finishes it.
  bool FollowPause(Job& job) {
    bool pause = false;
    {
      std::lock_guard lock(mutex);
      pause = FaultsLocked(job.url).pause;
    }
    if (pause == job.paused || !job.easy) return false;
    job.paused = pause;
    if (!job.heldResult) curl_easy_pause(job.easy, pause ? CURLPAUSE_ALL : CURLPAUSE_CONT);
    SetHeld(job, pause);
    Report(job, pause ? kPauseManual : kDownloading, 0, "");
    job.lastReport = Clock::now();
    return !pause && job.heldResult;
  }

  void ReportProgress(Job& job) {
    if (!job.easy || job.paused || job.received == job.reportedBytes) return;
    const auto now = Clock::now();
    // Bytes that arrive within the interval are not lost: a later report carries the full count.
    if (now - job.lastReport < std::chrono::duration<double>(options.progress_interval_seconds)) return;
    job.reportedBytes = job.received;
    job.lastReport = now;
    Report(job, kDownloading, 0, "");
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<Job>> starts;
      std::vector<std::uint64_t> cancels;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        starts.swap(starting);
        cancels.swap(cancelled);
        applying = !starts.empty() || !cancels.empty();
      }
      for (std::uint64_t id : cancels) Cancel(id);
      for (const auto& job : starts) {
        // Cleared before it started: its id is among the cancels, which ran already.
        if (!job->gate->IsOpen()) continue;
        Begin(job);
      }
      if (!starts.empty() || !cancels.empty()) {
        std::lock_guard lock(mutex);
        applying = false;
        settled.notify_all();
      }
      std::vector<std::uint64_t> resumedDone;
      for (auto& [id, job] : active)
        if (FollowPause(*job)) resumedDone.push_back(id);
      for (std::uint64_t id : resumedDone) {
        const std::shared_ptr<Job> keep = active[id];
        active.erase(id);
        Finish(*keep, *keep->heldResult);
      }

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* done = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
        const CURLcode code = msg->data.result;
        if (!done) continue;
        const std::uint64_t id = done->id;
        if (done->paused) {
          // Nothing is reported before the pause is lifted; a clear meanwhile drops it as any task.
          done->heldResult = code;
          continue;
        }
        const std::shared_ptr<Job> keep = active[id];
        active.erase(id);
        Finish(*keep, code);
      }
      for (auto& [id, job] : active) ReportProgress(*job);
      curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    for (auto& [id, job] : active) {
      job->gate->Close();
      Release(*job);
      RemoveQuietly(job->partial);
    }
    active.clear();
  }
};

Downloader::Downloader(Emit emit, DownloaderOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->emit = std::move(emit);
  impl_->options = options;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  // Started last, because `Run` uses the callback, the options and the multi handle set above.
  impl_->thread = std::thread([this] { impl_->Run(); });
}

Downloader::~Downloader() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    for (auto& [url, task] : impl_->tasks) task.gate->Close();
  }
  curl_multi_wakeup(impl_->multi);
  // The worker releases its transfers before it returns, so the multi handle is free to be cleaned
  // up after the join.
  impl_->thread.join();
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

void Downloader::Add(const std::string& url, const fs::path& file, const std::string& reportedPath,
                     bool simple) {
  auto job = std::make_shared<Job>();
  job->url = url;
  job->file = file;
  job->reportedPath = reportedPath;
  job->simple = simple;
  job->gate = std::make_shared<ReportGate>();
  {
    std::lock_guard lock(impl_->mutex);
    const fs::path folder = file.parent_path();
    if (!simple && std::find(impl_->swept.begin(), impl_->swept.end(), folder) == impl_->swept.end()) {
      // No task of this run has written here yet; the worker touches the folder only for started tasks.
      impl_->swept.push_back(folder);
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code remove_ec;
        fs::remove_all(it->path(), remove_ec);
      }
    }
    if (auto it = impl_->tasks.find(url); it != impl_->tasks.end()) impl_->DropLocked(it);
    job->id = impl_->nextId++;
    job->faults = impl_->FaultsLocked(url);
    impl_->tasks[url] = {.id = job->id, .gate = job->gate, .held = false};
    impl_->starting.push_back(job);
  }
  curl_multi_wakeup(impl_->multi);
}

void Downloader::Refuse(const std::string& url, std::int32_t code, const std::string& message) {
  DownloadFaults faults;
  {
    std::lock_guard lock(impl_->mutex);
    faults = impl_->FaultsLocked(url);
  }
  if (faults.silence) return;
  // No task holds this new gate, so `Clear` cannot close it.
  impl_->emit(std::make_shared<ReportGate>(), DownloadReport{
                                                  .url = faults.report_url.empty() ? url : faults.report_url,
                                                  .status = kFailed,
                                                  .cbyte = 0,
                                                  .tbytes = 0,
                                                  .ecode = code,
                                                  .errmsg = message,
                                              });
}

void Downloader::Clear(const std::string& url) {
  fs::path unclaimed;
  {
    std::lock_guard lock(impl_->mutex);
    // A full download the lobby never moved (it failed the file's checks) goes with its task.
    if (auto placed = impl_->placedFiles.find(url); placed != impl_->placedFiles.end()) {
      unclaimed = placed->second;
      impl_->placedFiles.erase(placed);
    }
    if (auto it = impl_->tasks.find(url); it != impl_->tasks.end()) impl_->DropLocked(it);
  }
  // Done after the lock is released, so other threads do not wait for the disk. A file already
  // moved away is simply not found.
  RemoveQuietly(unclaimed);
  curl_multi_wakeup(impl_->multi);
}

void Downloader::ClearAll() {
  std::map<std::string, fs::path, std::less<>> unclaimed;
  {
    std::lock_guard lock(impl_->mutex);
    while (!impl_->tasks.empty()) impl_->DropLocked(impl_->tasks.begin());
    unclaimed.swap(impl_->placedFiles);
  }
  for (const auto& [url, file] : unclaimed) RemoveQuietly(file);
  curl_multi_wakeup(impl_->multi);
}

void Downloader::SetFaults(const std::string& url, DownloadFaults faults) {
  {
    std::lock_guard lock(impl_->mutex);
    // Replaces the URL's earlier faults. For a task already added, `pause` acts at the worker's
    // next round; `IsMoveRefused` also reads the new value.
    impl_->urlFaults[url] = std::move(faults);
  }
  curl_multi_wakeup(impl_->multi);
}

void Downloader::SetFaultsForAll(DownloadFaults faults) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->allFaults = std::move(faults);
  }
  curl_multi_wakeup(impl_->multi);
}

void Downloader::ClearFaults() {
  {
    std::lock_guard lock(impl_->mutex);
    // Paused downloads resume at the next round, but a silenced one stays silent until it is
    // cleared.
    impl_->urlFaults.clear();
    impl_->allFaults.reset();
  }
  curl_multi_wakeup(impl_->multi);
}

DownloadFaults Downloader::FaultsFor(const std::string& url) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->FaultsLocked(url);
}

// Compares with the path as it was given to `Add`. A file with no recorded full download is not
// refused.
bool Downloader::IsMoveRefused(const fs::path& file) const {
  std::lock_guard lock(impl_->mutex);
  for (const auto& [url, placed] : impl_->placedFiles)
    if (placed == file) return impl_->FaultsLocked(url).refuse_move;
  return false;
}

int Downloader::TaskCount() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(impl_->tasks.size());
}

bool Downloader::WaitUntilSettled(double max_seconds) const {
  std::unique_lock lock(impl_->mutex);
  // Returns false if the time runs out first.
  return impl_->settled.wait_for(lock, std::chrono::duration<double>(max_seconds), [this] {
    // Cleared tasks count as settled once their partial files are gone.
    return !impl_->applying && impl_->starting.empty() && impl_->cancelled.empty() &&
           std::all_of(impl_->tasks.begin(), impl_->tasks.end(), [](const auto& t) { return t.second.held; });
  });
}

}  // namespace host::detail
