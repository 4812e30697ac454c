#pragma once
// The watchdog of script calls: a call from the host into script code that runs longer than its limit
// (real time) is aborted from a watchdog thread with the runtime's thread abort, which unwinds the
// script's frames; the call boundary (interp::Invoke and its kin) resets the abort and reports the call
// as timed out. The domain the call ran in is then stopped: every later call into it is refused at once,
// until it is unloaded, and the stop handler is told (the place to end the town).
//
// An abort is asked again while the call keeps running (script code may delay it in a finally block or
// swallow it inside a host call); when the call still runs after the grace time, the abort cannot be
// delivered: the watchdog writes why to standard error and ends the process with kStuckExitCode. It
// never lets the program hang.
//
// Only the outermost call of the main thread is timed: a script that calls the host that calls a script
// again is one call. The boundary may be crossed on any thread; on others the watchdog does nothing.
#include <functional>
#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace interp {

struct WatchdogSettings {
  // A call running longer than this (seconds of real time) is aborted; 0 switches the watchdog off.
  double limit_seconds = 5.0;
  // How long after the first abort a call may still run before the process is ended.
  double grace_seconds = 2.0;
};

// The exit code of a process ended because an abort could not be delivered.
inline constexpr int kStuckExitCode = 70;

class Watchdog {
 public:
  Watchdog() = delete;

  static void Configure(const WatchdogSettings& settings);
  static const WatchdogSettings& settings();

  // Told on the main thread, at the boundary of the aborted call, with the stopped domain and why
  // ("Game.X::Update ran past its limit of 5 s"). One handler; null removes it.
  using StopHandler = std::function<void(MonoDomain* domain, const std::string& why)>;
  static void SetStopHandler(StopHandler handler);

  // Whether calls into `domain` are refused because one of them timed out; Forget clears it (when the
  // domain is unloaded).
  static bool IsStopped(MonoDomain* domain);
  static void Forget(MonoDomain* domain);
  // Stops `domain` now for `why`: a call running in it is aborted at once (and reported with `why`), and
  // the stop handler is told; with no call running, the handler is told here.
  static void Stop(MonoDomain* domain, const std::string& why);

  // The call boundary's side: Enter before the runtime runs `method` in `domain`, Leave after it returned.
  // Leave gives true when the watchdog aborted this call (for the outermost call the abort is then reset,
  // the domain stopped and the stop handler told).
  static void Enter(MonoDomain* domain, MonoMethod* method);
  static bool Leave();
};

}  // namespace interp
