#pragma once
// One app timer: a one-shot or repeating countdown on real time, owned by a scene object's container.
#include <cstdint>
#include <functional>
#include <string>

namespace NV::Third::Extension {

class AppTimer {
 public:
  // Called when the timer is due with the timer id, the timer's interval (0 for one-shot timers; never
  // the elapsed time) and the text given when the timer was made. An empty function is a null callback.
  using GameObjectSchedulerCallback = std::function<void(int guid, float dt, const std::string& userdata)>;

  // The shared callback that does nothing: the callback of a timer made without one.
  static const GameObjectSchedulerCallback& NoCallback();

  // The timer id: from the manager's counter, 0 for the system timer.
  std::int32_t instanceID = 0;
  // Never fires again; dropped from its list by the next pass that visits it.
  bool isKilled = false;
  // Killed when it fires.
  bool once = false;
  // Seconds still to wait before the first firing; counts down and may go negative.
  float delay = 0;
  // Seconds between firings of a repeating timer.
  float intval = 0;
  // Countdown in seconds to the next firing once the delay is over.
  float ct = 0;
  // While set the timer neither counts nor fires, keeping its remaining `delay` and `ct`.
  bool pause = false;
  std::string userdata;
  // Keeps running while the manager's global pause is on.
  bool no_system_pause = false;
  GameObjectSchedulerCallback callback = NoCallback();

  // Advances the timer by `dt` seconds and fires it at most once. A callback's exception propagates to
  // the caller; a one-shot timer is already killed by then.
  void Update(float dt);
  // Pushes the next firing one interval further.
  void ResetIntval();
  // Fires the callback now, without touching the countdowns.
  void Respone();
};

}  // namespace NV::Third::Extension
