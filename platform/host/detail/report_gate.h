#pragma once
// The gate every report of one download task passes on its way to the lobby. Clearing a task closes its
// gate, so a report already on its way when the task is cleared is dropped instead of delivered: once
// the lobby's clear call has returned, the task says nothing more. Internal to the host.
#include <mutex>
#include <utility>

namespace host::detail {

class ReportGate {
 public:
  // After this returns, no `Pass` runs its delivery. Waits for a delivery that is running.
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  bool IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
  }
  // Runs `deliver` while the gate is open, under the gate's lock: the delivery must only queue.
  template <typename F>
  void Pass(F&& deliver) {
    std::lock_guard lock(mutex_);
    if (open_) std::forward<F>(deliver)();
  }

 private:
  mutable std::mutex mutex_;
  bool open_ = true;
};

}  // namespace host::detail
