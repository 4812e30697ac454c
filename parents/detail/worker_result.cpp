#include "parents/detail/worker_result.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/NVLog.h"
#include "platform/engine/engine.h"

namespace NV::GameLobby::detail {

namespace {

using NV::Game::Core::NVLog;

// The process's workers; ended ones are joined when the next one starts, the rest when the process ends,
// so none outlives the statics it reaches.
class Workers {
 public:
  ~Workers() {
    std::lock_guard lock(mutex_);
    for (Worker& w : running_) w.thread.join();
  }
  void Start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    std::erase_if(running_, [](Worker& w) {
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

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

// Results waiting for the main thread: workers push, a frame hook of the current engine run takes. The
// hook owns the queue, so a result that arrives after the engine was reset is never read by the engine
// that replaced it (and the worker never reaches for the engine at all).
class OutcomeQueue {
 public:
  void Push(std::function<void()> publish) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(publish));
  }
  std::vector<std::function<void()>> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> waiting_;
};

struct QueueOwner {
  std::shared_ptr<OutcomeQueue> queue = std::make_shared<OutcomeQueue>();
};

std::shared_ptr<OutcomeQueue> CurrentOutcomeQueue() {
  static std::weak_ptr<QueueOwner> current;
  if (std::shared_ptr<QueueOwner> owner = current.lock()) return owner->queue;
  auto owner = std::make_shared<QueueOwner>();
  current = owner;
  engine::Engine::Get().AddHook(engine::FramePhase::AsyncWork, [owner] {
    for (std::function<void()>& publish : owner->queue->Take()) publish();
  });
  return owner->queue;
}

}  // namespace

void RunOnWorker(std::function<std::string()> work, std::weak_ptr<void> owner,
                 std::function<void(std::optional<std::string>)> deliver, std::string tag) {
  // What the worker found, carried by value to the main thread.
  struct Outcome {
    bool ok = false;
    std::string value;
    std::string failure;
  };
  // Runs on the main thread only; the owner is looked at there and nowhere else.
  auto handBack = [owner = std::move(owner), deliver = std::move(deliver), tag](const Outcome& outcome) {
    if (!outcome.failure.empty()) NVLog::Warning(tag + ": " + outcome.failure);
    if (owner.expired()) return;
    deliver(outcome.ok ? std::optional<std::string>(outcome.value) : std::nullopt);
  };
  std::shared_ptr<OutcomeQueue> outcomes = CurrentOutcomeQueue();
  auto job = [work = std::move(work), handBack, outcomes] {
    Outcome outcome;
    try {
      outcome.value = work();
      outcome.ok = true;
    } catch (const std::exception& e) {
      outcome.failure = e.what();
    }
    outcomes->Push([handBack, outcome = std::move(outcome)] { handBack(outcome); });
  };
  try {
    TheWorkers().Start(job);
  } catch (const std::system_error& e) {
    outcomes->Push([handBack, why = std::string(e.what())] {
      handBack(Outcome{.ok = false, .value = {}, .failure = "no worker thread: " + why});
    });
  }
}

}  // namespace NV::GameLobby::detail
