/*
 * Runs work on background threads and collects result functions for the main thread. Starting a
 * worker also joins those already finished, while a frame hook empties the queue and runs what it
 * took.
 */
#include "towns/detail/worker_threads.h"

#include <atomic>
#include <thread>
#include <utility>

#include "platform/engine/engine.h"

namespace NV::GameLobby::detail {

namespace {

// One engine run's outcome queue, owned by the step that drains it.
struct QueueOwner {
  std::shared_ptr<OutcomeQueue> queue = std::make_shared<OutcomeQueue>();
};

// The process's workers.
class Workers {
 public:
  ~Workers() {
    std::lock_guard lock(mutex_);
    // Destroying a std::thread that is still joinable terminates the process.
    for (Worker& w : running_) w.thread.join();
  }
  void Start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    std::erase_if(running_, [](Worker& w) {
      // Set as the thread's last step, so the join below waits only for the thread to exit, not
      // for its work.
      if (!w.ended->load(std::memory_order_acquire)) return false;
      w.thread.join();
      return true;
    });
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), ended] {
      work();
      ended->store(true, std::memory_order_release);
    });
    running_.push_back({std::move(thread), std::move(ended)});
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::mutex mutex_;
  std::vector<Worker> running_;
};

}  // namespace

void OutcomeQueue::Push(std::function<void()> publish) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(publish));
}

std::vector<std::function<void()>> OutcomeQueue::Take() {
  std::lock_guard lock(mutex_);
  // Emptied in one exchange, so the functions run without the lock and one that pushes again waits
  // for the next take.
  return std::exchange(waiting_, {});
}

std::shared_ptr<OutcomeQueue> CurrentOutcomeQueue() {
  // Weak, so the hook's capture alone keeps the owner alive; once the hook is gone, the next call
  // builds a new queue and hook.
  static std::weak_ptr<QueueOwner> current;
  if (std::shared_ptr<QueueOwner> owner = current.lock()) return owner->queue;
  auto owner = std::make_shared<QueueOwner>();
  current = owner;
  engine::Engine::Get().AddHook(engine::FramePhase::AsyncWork, [owner] {
    for (std::function<void()>& publish : owner->queue->Take()) publish();
  });
  return owner->queue;
}

void StartWorker(std::function<void()> work) {
  static Workers workers;
  workers.Start(std::move(work));
}

}  // namespace NV::GameLobby::detail
