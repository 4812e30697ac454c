#include "platform/engine/async_operation.h"

#include "platform/engine/engine.h"

namespace engine {

void AsyncOperation::AddCompletedListener(std::function<void(AsyncOperation&)> listener) {
  bool done_already = false;
  {
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
    done_already = notified_;
  }
  if (done_already) ScheduleListeners();
}

void AsyncOperation::Complete() {
  progress_.store(1.0f, std::memory_order_release);
  done_.store(true, std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    notified_ = true;
  }
  ScheduleListeners();
}

void AsyncOperation::ScheduleListeners() {
  // Listeners run on the main thread; the operation stays alive until they have run.
  auto self = weak_from_this().lock();
  if (!self) return;  // not held by a shared_ptr: nobody can be listening across frames
  Engine::Get().Post([self] {
    std::vector<std::function<void(AsyncOperation&)>> run;
    {
      std::lock_guard lock(self->mutex_);
      run.swap(self->listeners_);
    }
    for (auto& l : run) l(*self);
  });
}

}  // namespace engine
