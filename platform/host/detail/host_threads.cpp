/*
 * Runs posted work on a fixed set of threads, each taking from its own queue, so work on one lane
 * keeps its order while lanes run side by side. One mutex guards the queues, the stop flag and the
 * count of unfinished work. `Post` raises that count, `Run` lowers it after the work has ended,
 * and `Flush` and the destructor wait for zero.
 */
#include "platform/host/detail/host_threads.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace host::detail {
namespace {

thread_local const HostThreads* tls_owner = nullptr;

}  // namespace

HostThreads::HostThreads(int count, std::function<void(const std::string&)> on_failure)
    : on_failure_(std::move(on_failure)), lanes_(static_cast<size_t>(std::max(count, 1))) {
  // The vector is never resized after this, so the reference each thread holds stays valid.
  for (Lane& lane : lanes_) lane.thread = std::thread([this, &lane] { Run(lane); });
}

HostThreads::~HostThreads() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return outstanding_ == 0; });
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (Lane& lane : lanes_) lane.thread.join();
}

void HostThreads::Post(int lane, std::function<void()> work) {
  // A negative lane counts by its size: with 2 lanes, -3 goes to lane 1.
  const size_t index = static_cast<size_t>(lane < 0 ? -lane : lane) % lanes_.size();
  {
    std::lock_guard lock(mutex_);
    lanes_[index].queue.push_back(std::move(work));
    ++outstanding_;
  }
  // All lanes wait on one condition, so waking a single thread could wake the wrong lane.
  work_ready_.notify_all();
}

void HostThreads::Flush() {
  // The calling work counts as outstanding itself, so waiting here would never end.
  if (IsOwnThread()) throw std::logic_error("HostThreads::Flush called from a host thread");
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return outstanding_ == 0; });
}

bool HostThreads::IsOwnThread() const {
  return tls_owner == this;
}

void HostThreads::Run(Lane& lane) {
  tls_owner = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [&] { return stopping_ || !lane.queue.empty(); });
    if (lane.queue.empty()) return;  // stopping, nothing left
    std::function<void()> work = std::move(lane.queue.front());
    lane.queue.pop_front();
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      on_failure_(e.what());
    } catch (...) {
      on_failure_("unknown exception");
    }
    work = nullptr;  // its captures end before the work counts as done
    lock.lock();
    if (--outstanding_ == 0) idle_.notify_all();
  }
}

}  // namespace host::detail
