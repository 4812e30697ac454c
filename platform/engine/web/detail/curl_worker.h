#pragma once
// The web worker: one thread driving every transfer of the process through one curl multi handle. It
// lives for the process and touches no engine object: it fills in transfers and sets their done flags.
#include <memory>

namespace engine::detail {

struct Transfer;

class CurlWorker {
 public:
  // The process's worker, started on first use.
  static CurlWorker& Instance();
  ~CurlWorker();

  // Queues a transfer to start at once.
  void Start(std::shared_ptr<Transfer> transfer);
  // Asks the worker to drop a transfer the main thread has claimed (its `cancel` flag is set).
  void Wake();

  struct Impl;

 private:
  CurlWorker();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::detail
