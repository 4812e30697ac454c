#pragma once
// The simulated host's own threads: a fixed set of lanes, each one thread running its work in order.
// Internal to the host.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::detail {

class HostThreads {
 public:
  // `on_failure` gets the text of every exception that work throws; it runs on the failing thread.
  HostThreads(int count, std::function<void(const std::string&)> on_failure);
  // Runs the work already queued (and what it queues), then joins.
  ~HostThreads();
  HostThreads(const HostThreads&) = delete;
  HostThreads& operator=(const HostThreads&) = delete;

  // Queues `work` on lane `lane % count`.
  void Post(int lane, std::function<void()> work);
  // Waits until no work is queued or running. Not from one of these threads.
  void Flush();
  // True on one of these threads.
  bool IsOwnThread() const;

 private:
  struct Lane {
    std::deque<std::function<void()>> queue;
    std::thread thread;
  };
  void Run(Lane& lane);

  std::function<void(const std::string&)> on_failure_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  int outstanding_ = 0;  // queued or running
  bool stopping_ = false;
  std::vector<Lane> lanes_;
};

}  // namespace host::detail
