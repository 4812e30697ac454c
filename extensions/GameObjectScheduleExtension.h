#pragma once
// The app timers as the extension library offers them: every operation takes the scene object first.
//
// Creating operations return the new timer's id, or 0 (never an id) and create nothing when the object
// is missing (null or destroyed) or the callback is null. Per-frame timers tick with the frame, fix_*
// timers with the fixed step; delays and intervals are real-time seconds. `no_common_pause` keeps the
// timer running under the global pause. Main thread only.
#include <string>

#include "extensions/AppTimer.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class GameObjectScheduleExtension {
 public:
  using Callback = AppTimer::GameObjectSchedulerCallback;

  // Fires once, `delay` seconds from now.
  static int after(engine::GameObject* obj, float delay, Callback callback = nullptr,
                   const std::string& userdata = "", bool no_common_pause = false);
  // Fires on the next tick and then every `intval` seconds.
  static int schedule(engine::GameObject* obj, float intval, Callback callback,
                      const std::string& userdata = "", bool no_common_pause = false);
  // Fires `delay` seconds from now and then every `intval` seconds.
  static int schedule_after(engine::GameObject* obj, float delay, float intval, Callback callback,
                            const std::string& userdata = "", bool no_common_pause = false);
  static int fix_after(engine::GameObject* obj, float delay, Callback callback,
                       const std::string& userdata = "", bool no_common_pause = false);
  static int fix_schedule(engine::GameObject* obj, float intval, Callback callback,
                          const std::string& userdata = "", bool no_common_pause = false);
  static int fix_schedule_after(engine::GameObject* obj, float delay, float intval, Callback callback,
                                const std::string& userdata = "", bool no_common_pause = false);

  // Stops every timer of `obj`, in both lists.
  static void unschedule_all(engine::GameObject* obj);
  // Stops the timer `guid` wherever it is; false when no timer has that id. `obj` is not used.
  static bool unschedule(engine::GameObject* obj, int guid);
  // Pause / resume the timer `guid`; `obj` is not used.
  static void pause_scheduler(engine::GameObject* obj, int guid);
  static void resume_scheduler(engine::GameObject* obj, int guid);
  // Pause / resume every timer of `obj`.
  static void pause_all_scheduler(engine::GameObject* obj);
  static void resume_all_scheduler(engine::GameObject* obj);
  // Replaces the system timer (id 0, every per-frame tick, owned by no object); `obj` is not used.
  static void register_system_timer(engine::GameObject* obj, Callback callback);
};

}  // namespace NV::Third::Extension
