#pragma once
// A scope guard: runs its end action once, on Dispose or, failing that, when it goes out of scope.
#include <functional>
#include <utility>

#include "framework/IDisposable.h"

namespace RLFramework {

class AutoDisposeStruct : public IDisposable {
 public:
  explicit AutoDisposeStruct(std::function<void()> inEndDo) : EndDo(std::move(inEndDo)) {}
  // Runs `inBeginDo` at once (when set); an exception from it leaves no guard behind.
  AutoDisposeStruct(const std::function<void()>& inBeginDo, std::function<void()> inEndDo) {
    if (inBeginDo) inBeginDo();
    EndDo = std::move(inEndDo);
  }

  // Move-only: one end action, one owner. A moved-from guard has no action.
  AutoDisposeStruct(AutoDisposeStruct&& other) noexcept : EndDo(std::exchange(other.EndDo, nullptr)) {}
  AutoDisposeStruct& operator=(AutoDisposeStruct&& other) {
    if (this != &other) {
      Dispose();
      EndDo = std::exchange(other.EndDo, nullptr);
    }
    return *this;
  }
  AutoDisposeStruct(const AutoDisposeStruct&) = delete;
  AutoDisposeStruct& operator=(const AutoDisposeStruct&) = delete;

  // An end action left to the destructor must not throw.
  ~AutoDisposeStruct() override { Dispose(); }

  // Runs the stored end action once and forgets it (before running it, so a nested Dispose does nothing);
  // later calls do nothing.
  void Dispose() override {
    if (!EndDo) return;
    auto action = std::exchange(EndDo, nullptr);
    action();
  }

  std::function<void()> EndDo;
};

}  // namespace RLFramework
