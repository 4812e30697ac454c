#pragma once
// An operation that completes over frames (a scene load, a bundle, a web transfer, a worker's result).
//
// The done flag and progress may be set from any thread; `completed` listeners run on the main thread, in
// the frame step for completed async work that follows the completion. Operations are shared: make them
// with std::make_shared.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_.load(std::memory_order_acquire); }
  float progress() const { return progress_.load(std::memory_order_acquire); }
  int priority = 0;

  // Listeners for completion; one added after completion runs in the next async-work step.
  void AddCompletedListener(std::function<void(AsyncOperation&)> listener);

  // Producer side. `Complete` sets progress to 1 and the done flag, then schedules the listeners.
  void SetProgress(float p) { progress_.store(p, std::memory_order_release); }
  void Complete();
  // Sets progress to 1 and the done flag without scheduling the listeners, for a worker that must not
  // touch the engine; the main thread calls Complete afterwards to run them. Safe from any thread.
  void MarkDone() {
    progress_.store(1.0f, std::memory_order_release);
    done_.store(true, std::memory_order_release);
  }

 private:
  void ScheduleListeners();
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
  std::mutex mutex_;
  std::vector<std::function<void(AsyncOperation&)>> listeners_;
  bool notified_ = false;
};

}  // namespace engine

namespace engine {

// A scene load: while `allowSceneActivation` is false the load holds at progress 0.9.
class SceneAsyncOperation : public AsyncOperation {
 public:
  bool allowSceneActivation = true;
  // Set when the load completes: false when the scene's builder failed or threw, so the scene is active
  // but not built completely. Main thread.
  bool builtCompletely = true;
};

}  // namespace engine
