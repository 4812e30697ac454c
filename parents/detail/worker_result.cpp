/*
 * Turns the return value or exception of the work into one outcome and queues a closure that logs,
 * checks the owner and delivers. A failed thread start queues the same closure, so both paths end
 * in one place.
 */
#include "parents/detail/worker_result.h"

#include <exception>
#include <system_error>
#include <utility>

#include "core/NVLog.h"
#include "towns/detail/worker_threads.h"

namespace NV::GameLobby::detail {

using NV::Game::Core::NVLog;

void RunOnWorker(std::function<std::string()> work, std::weak_ptr<void> owner,
                 std::function<void(std::optional<std::string>)> deliver, std::string tag) {
  // What the worker found, carried by value to the main thread.
  struct Outcome {
    // Tells an empty result from a failure: work that returns "" delivers an empty string, while a
    // throw leaves this false and delivers nothing.
    bool ok = false;
    std::string value;
    std::string failure;
  };
  // Runs on the main thread only; the owner is looked at there and nowhere else.
  auto handBack = [owner = std::move(owner), deliver = std::move(deliver), tag](const Outcome& outcome) {
    // Logged before the owner check, so a failure is reported even when the owner is gone.
    if (!outcome.failure.empty()) NVLog::Warning(tag + ": " + outcome.failure);
    if (owner.expired()) return;
    deliver(outcome.ok ? std::optional<std::string>(outcome.value) : std::nullopt);
  };
  // Fetched on the calling thread; the job's shared pointer keeps the queue alive until the worker
  // has pushed.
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
    StartWorker(job);
  } catch (const std::system_error& e) {
    outcomes->Push([handBack, why = std::string(e.what())] {
      handBack(Outcome{.ok = false, .value = {}, .failure = "no worker thread: " + why});
    });
  }
}

}  // namespace NV::GameLobby::detail
