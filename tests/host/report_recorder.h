#pragma once
// A listener for the host's suites that keeps every download report and block reply, with the thread it
// came on, and lets a test wait (bounded, real time) for a condition on them.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/native_bridge.h"
#include "platform/host/simulated_host.h"

namespace host_testing {

struct ReceivedReport {
  host::DownloadReport report{};
  std::thread::id thread{};
};

class ReportRecorder final : public host::NativeCommunicatorForAndroidListener {
 public:
  void recive_native_call_application(const std::string&, const std::string&) override {}
  void recive_native_call_application_block(const std::string& blockID,
                                            const std::string& paramStr) override {
    Add([&] { blocks_.emplace_back(blockID, paramStr); });
  }
  void recive_report_download_task_report(const std::string& url, std::int32_t status, std::int32_t cbyte,
                                          std::int32_t tbytes, std::int32_t ecode,
                                          const std::string& errmsg) override {
    Add([&] {
      reports_.push_back({.report = {.url = url,
                                     .status = status,
                                     .cbyte = cbyte,
                                     .tbytes = tbytes,
                                     .ecode = ecode,
                                     .errmsg = errmsg},
                          .thread = std::this_thread::get_id()});
    });
  }
  std::string recive_native_request_runing_state() override { return ""; }

  std::vector<ReceivedReport> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  // The reports for `url`, in arrival order.
  std::vector<host::DownloadReport> ReportsFor(const std::string& url) const {
    std::lock_guard lock(mutex_);
    std::vector<host::DownloadReport> out;
    for (const ReceivedReport& r : reports_)
      if (r.report.url == url) out.push_back(r.report);
    return out;
  }
  std::vector<std::pair<std::string, std::string>> blocks() const {
    std::lock_guard lock(mutex_);
    return blocks_;
  }

  // Waits until the report for `url` that ends its task (FINISHED or FAILED) has arrived; that report,
  // or a report with status -1 on time-out.
  host::DownloadReport WaitForEnd(const std::string& url, double max_seconds = 20.0) const {
    host::DownloadReport end{.url = url, .status = -1};
    WaitUntil(
        [&] {
          for (const ReceivedReport& r : reports_)
            if (r.report.url == url && (r.report.status == 4 || r.report.status == 6)) {
              end = r.report;
              return true;
            }
          return false;
        },
        max_seconds);
    return end;
  }
  // Waits until `condition` (called under the recorder's lock, with nothing else) holds.
  bool WaitUntil(const std::function<bool()>& condition, double max_seconds = 20.0) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(max_seconds), condition);
  }
  // Waits until a report for `url` counts at least `bytes` received.
  bool WaitForBytes(const std::string& url, std::int32_t bytes, double max_seconds = 20.0) const {
    return WaitUntil(
        [&] {
          for (const ReceivedReport& r : reports_)
            if (r.report.url == url && r.report.cbyte >= bytes) return true;
          return false;
        },
        max_seconds);
  }
  bool WaitForStatus(const std::string& url, std::int32_t status, double max_seconds = 20.0) const {
    return WaitUntil(
        [&] {
          for (const ReceivedReport& r : reports_)
            if (r.report.url == url && r.report.status == status) return true;
          return false;
        },
        max_seconds);
  }

 private:
  template <typename F>
  void Add(F&& add) {
    {
      std::lock_guard lock(mutex_);
      add();
    }
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<ReceivedReport> reports_;
  std::vector<std::pair<std::string, std::string>> blocks_;
};

}  // namespace host_testing
