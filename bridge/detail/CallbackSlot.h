#pragma once
// A callback field that may be set on one thread and called on another: assignment swaps the held
// function under a lock, and a call runs a snapshot of it outside the lock (so a callback may replace
// itself). Internal to the bridge.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace NV::Third::Native::detail {

template <typename Signature>
class CallbackSlot;

template <typename R, typename... Args>
class CallbackSlot<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  CallbackSlot() = default;
  CallbackSlot(const CallbackSlot&) = delete;
  CallbackSlot& operator=(const CallbackSlot&) = delete;

  // An empty function clears the slot.
  CallbackSlot& operator=(Function fn) {
    auto held = fn ? std::make_shared<const Function>(std::move(fn)) : nullptr;
    std::lock_guard lock(mutex_);
    fn_.swap(held);
    return *this;
  }
  CallbackSlot& operator=(std::nullptr_t) { return *this = Function{}; }

  explicit operator bool() const { return get() != nullptr; }
  // The function held now, or null; stays valid however the slot changes afterwards.
  std::shared_ptr<const Function> get() const {
    std::lock_guard lock(mutex_);
    return fn_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Function> fn_;
};

}  // namespace NV::Third::Native::detail
