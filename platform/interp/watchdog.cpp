#include "platform/interp/watchdog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include <mono/metadata/class.h>
#include <mono/metadata/threads.h>

#include "platform/engine/log.h"
#include "platform/interp/invoke.h"
#include "platform/interp/runtime.h"

namespace interp {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// How often an abort is asked again while the aborted call keeps running.
constexpr Seconds kRetry{0.25};

struct State {
  // Shared with the watchdog thread, under `mutex`.
  std::mutex mutex;
  std::condition_variable configured;
  WatchdogSettings settings;
  bool armed = false;
  bool aborted = false;
  bool abort_now = false;  // Stop asked for the running call's end
  Clock::time_point started{}, first_abort{}, last_abort{};
  MonoMethod* method = nullptr;
  std::string method_name;     // filled when the call is aborted
  MonoThread* main = nullptr;  // the main thread's object in the root domain (it lives as long as that)
  bool thread_started = false;

  // Main thread only.
  int depth = 0;
  MonoDomain* domain = nullptr;
  std::string stop_reason;  // why Stop ended the running call; empty for a timed-out one
  std::set<MonoDomain*> stopped;
  Watchdog::StopHandler handler;
};

// Never destroyed: the watchdog thread may still wait on it while the process exits.
State& TheState() {
  static auto* state = new State();
  return *state;
}

std::string Describe(MonoMethod* method, double limit) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", limit);
  return MethodName(method) + " ran past its limit of " + seconds + " s";
}

[[noreturn]] void EndStuckProcess(const std::string& name, double limit) {
  // The main thread is stuck in script code: nothing on it can report, and logging through the engine
  // from here would race it. Standard error is the one safe place.
  std::fprintf(stderr, "[interp] %s ran past its limit of %g s and could not be stopped: the program ends\n",
               name.c_str(), limit);
  std::fflush(stderr);
  std::_Exit(kStuckExitCode);
}

// The abort is asked from a thread of its own that ends right after: a thread the runtime has seen stays
// registered with the collector until it exits, and one waiting in native code (as the watchdog does)
// would hold up every collection, which waits for registered threads to reach a safe point.
// It also names the call, which needs the runtime, for the report of a call that cannot be stopped.
void RequestAbort(MonoThread* target, MonoMethod* method, std::string* name) {
  // Without the thread's object no abort can be asked; the grace time then ends the process.
  if (!target) return;
  std::thread([target, method, name] {
    MonoThread* self = mono_thread_attach(Runtime::RootDomain());
    if (name->empty()) *name = MethodName(method);
    mono_thread_stop(target);
    mono_thread_detach(self);
  }).join();
}

void Watch() {
  State& s = TheState();
  std::unique_lock lock(s.mutex);
  for (;;) {
    const double limit = s.settings.limit_seconds;
    if (limit <= 0 && !s.abort_now) {
      s.configured.wait(lock);
      continue;
    }
    // Polled rather than woken per call, so that the main thread's side of a call stays a lock and a
    // store.
    const Seconds poll = std::clamp(Seconds(limit > 0 ? limit / 20 : 0.1), Seconds(0.005), Seconds(0.1));
    const Clock::time_point now = Clock::now();
    if (!s.armed) {
      s.configured.wait_for(lock, poll);
      continue;
    }
    if (!s.aborted) {
      if (!s.abort_now && now - s.started < Seconds(limit)) {
        s.configured.wait_for(lock, poll);
        continue;
      }
      s.aborted = true;
      s.first_abort = s.last_abort = now;
      // Asked with the lock held: the main thread cannot leave this call (and start another) before the
      // request is in, so an abort never lands on a call it was not meant for.
      RequestAbort(s.main, s.method, &s.method_name);
      continue;
    }
    if (now - s.first_abort >= Seconds(s.settings.grace_seconds)) EndStuckProcess(s.method_name, limit);
    s.abort_now = false;
    if (now - s.last_abort >= kRetry) {
      s.last_abort = now;
      RequestAbort(s.main, s.method, &s.method_name);
    }
    s.configured.wait_for(lock, poll);
  }
}

// Clears the thread's abort after the aborted call has unwound. An abort asked again just as the call
// ended may still be pending and fire on the first try; the next one then clears it.
void ResetAbort() {
  static MonoMethod* const reset = [] {
    MonoClass* thread = mono_class_from_name(mono_get_corlib(), "System.Threading", "Thread");
    return thread ? mono_class_get_method_from_name(thread, "ResetAbort", 0) : nullptr;
  }();
  if (!reset) return;
  for (int attempt = 0; attempt < 4; ++attempt) {
    MonoObject* exc = nullptr;
    mono_runtime_invoke(reset, nullptr, nullptr, &exc);
    if (!exc) return;
    // "no abort was requested": nothing is left to clear.
    if (std::string(mono_class_get_name(mono_object_get_class(exc))) != "ThreadAbortException") return;
  }
  engine::Debug::LogError("[interp] the abort of a timed-out script call could not be reset");
}

}  // namespace

void Watchdog::Configure(const WatchdogSettings& settings) {
  State& s = TheState();
  {
    std::lock_guard lock(s.mutex);
    s.settings = settings;
  }
  s.configured.notify_all();
}

const WatchdogSettings& Watchdog::settings() {
  return TheState().settings;
}

void Watchdog::SetStopHandler(StopHandler handler) {
  TheState().handler = std::move(handler);
}

bool Watchdog::IsStopped(MonoDomain* domain) {
  if (!Runtime::IsMainThread()) return false;
  const State& s = TheState();
  return !s.stopped.empty() && s.stopped.count(domain) != 0;
}

void Watchdog::Forget(MonoDomain* domain) {
  State& s = TheState();
  s.stopped.erase(domain);
}

void Watchdog::Stop(MonoDomain* domain, const std::string& why) {
  State& s = TheState();
  if (s.depth > 0 && s.domain == domain) {
    s.stop_reason = why;
    {
      std::lock_guard lock(s.mutex);
      s.abort_now = true;
    }
    s.configured.notify_all();
    return;
  }
  if (!s.stopped.insert(domain).second) return;
  if (s.handler) s.handler(domain, why);
}

void Watchdog::Enter(MonoDomain* domain, MonoMethod* method) {
  // Calls on other threads (a framework worker's) are not timed; their state is not this one's to touch.
  if (!Runtime::IsMainThread()) return;
  State& s = TheState();
  if (s.depth++ > 0) return;
  s.domain = domain;
  std::lock_guard lock(s.mutex);
  if (!s.main) s.main = Runtime::MainThreadObject();
  if (!s.thread_started) {
    s.thread_started = true;
    std::thread(Watch).detach();
  }
  s.armed = true;
  s.aborted = false;
  s.abort_now = false;
  s.method = method;
  s.method_name.clear();
  s.started = Clock::now();
}

bool Watchdog::Leave() {
  if (!Runtime::IsMainThread()) return false;
  State& s = TheState();
  bool aborted = false;
  MonoMethod* method = nullptr;
  double limit = 0;
  {
    std::lock_guard lock(s.mutex);
    aborted = s.aborted;
    if (s.depth > 1) {
      --s.depth;
      return aborted;
    }
    s.armed = false;
    s.aborted = false;
    method = s.method;
    limit = s.settings.limit_seconds;
  }
  s.depth = 0;
  if (!aborted && s.stop_reason.empty()) return false;
  if (aborted) {
    ResetAbort();
  } else {
    // Stop asked, but the call ended before the abort was delivered: the domain stops all the same.
    std::lock_guard lock(s.mutex);
    s.abort_now = false;
  }
  MonoDomain* domain = s.domain;
  s.stopped.insert(domain);
  const std::string why = s.stop_reason.empty() ? Describe(method, limit) : s.stop_reason;
  s.stop_reason.clear();
  engine::Debug::LogError("[interp] " + why + ": it was stopped, and so are the other scripts of its domain");
  if (s.handler) s.handler(domain, why);
  return true;
}

}  // namespace interp
