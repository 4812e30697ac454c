#pragma once
// A callback field that may be set on one thread and called on another: assignment swaps the held
// function under a lock, and a call runs a snapshot of it outside the lock (so a callback may replace
// itself). Internal to the bridge.
#include <atomic>
#include <cstdint>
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

  // One reader's copy of the slot, for a caller that calls it many times in a row (the queue's pump):
  // it is refreshed only after the slot was assigned, so a steady run of calls takes no lock and no
  // reference count. Used by one thread at a time; `reset` lets go of the copy (a replaced function
  // should not outlive the run of calls that saw it).
  class Cache {
   public:
    void reset() {
      fn_.reset();
      seen_ = 0;
    }

   private:
    friend class CallbackSlot;
    std::uint64_t seen_ = 0;  // the slot's generation the copy was taken at; 0: none taken
    std::shared_ptr<const Function> fn_;
    bool calling_ = false;
  };

  CallbackSlot() = default;
  CallbackSlot(const CallbackSlot&) = delete;
  CallbackSlot& operator=(const CallbackSlot&) = delete;

  // An empty function clears the slot.
  CallbackSlot& operator=(Function fn) {
    auto held = fn ? std::make_shared<const Function>(std::move(fn)) : nullptr;
    {
      std::lock_guard lock(mutex_);
      fn_.swap(held);
      generation_.fetch_add(1, std::memory_order_release);
    }
    // The previous function ends here, outside the lock: it may hold anything.
    return *this;
  }
  CallbackSlot& operator=(std::nullptr_t) { return *this = Function{}; }

  explicit operator bool() const { return get() != nullptr; }
  // The function held now, or null; stays valid however the slot changes afterwards.
  std::shared_ptr<const Function> get() const {
    std::lock_guard lock(mutex_);
    return fn_;
  }

  // Calls the function held now through `cache`; false, calling nothing, when the slot is empty. Sees
  // every assignment made before the call, as `get` does, and the function called stays alive for its
  // whole call even when it replaces or clears the slot. A call made from inside such a call with the
  // same cache takes its own snapshot instead, so the outer function is never let go while it runs.
  template <typename... CallArgs>
  bool Call(Cache& cache, CallArgs&&... args) const {
    if (cache.calling_) {
      const std::shared_ptr<const Function> fn = get();
      if (!fn) return false;
      (*fn)(std::forward<CallArgs>(args)...);
      return true;
    }
    if (generation_.load(std::memory_order_acquire) != cache.seen_) {
      std::shared_ptr<const Function> seen_before;  // ends after the lock is released
      std::lock_guard lock(mutex_);
      seen_before = std::exchange(cache.fn_, fn_);
      cache.seen_ = generation_.load(std::memory_order_relaxed);
    }
    if (!cache.fn_) return false;
    cache.calling_ = true;
    struct Done {
      bool& calling;
      ~Done() { calling = false; }
    } done{cache.calling_};
    (*cache.fn_)(std::forward<CallArgs>(args)...);
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Function> fn_;
  // Counts assignments (from 1, so a fresh cache always reads); written under `mutex_`.
  std::atomic<std::uint64_t> generation_{1};
};

}  // namespace NV::Third::Native::detail
