#pragma once
// Waiting for the web worker in tests: bounded real-time waits on a condition, never plain sleeps.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/engine.h"

namespace web_test {

// Waits until `condition` holds, without running frames; false after `max_seconds` of real time.
inline bool WaitFor(const std::function<bool()>& condition, double max_seconds = 10.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Runs frames without advancing the manual clock until `condition` holds; false after `max_seconds` of
// real time.
inline bool StepUntil(const std::function<bool()>& condition, double max_seconds = 10.0) {
  return WaitFor(
      [&] {
        if (condition()) return true;
        engine::Engine::Get().Step(0.0);
        return condition();
      },
      max_seconds);
}

}  // namespace web_test
