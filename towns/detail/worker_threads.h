#pragma once
// Worker threads for work that touches files only (unpacking a town, counting a town folder's size), and
// the queue that hands their outcomes back to the main thread.
//
// A worker is started on the main thread with what it needs copied in; it never reaches for the engine.
// Its outcome goes, as a function, to the outcome queue taken on the main thread when the work started;
// the engine run's async-work step runs it there in a later frame. Engine::Reset drops the step and with it
// the queue's owner, so an outcome that arrives after a reset is never run by the engine that replaced the
// one it started in.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace NV::GameLobby::detail {

// Outcomes waiting for the main thread. Workers push from their threads; the drain step takes.
class OutcomeQueue {
 public:
  void Push(std::function<void()> publish);
  std::vector<std::function<void()>> Take();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> waiting_;
};

// The current engine run's outcome queue, made with its drain step on first use after a reset. Main thread.
std::shared_ptr<OutcomeQueue> CurrentOutcomeQueue();

// Runs `work` on a new thread. Ended workers are joined when the next one starts; the rest when the process
// ends, so no worker is still writing a town's folders, or reaching for the log, while the process's
// statics go. Throws std::system_error when no thread can be made. Main thread.
void StartWorker(std::function<void()> work);

}  // namespace NV::GameLobby::detail
