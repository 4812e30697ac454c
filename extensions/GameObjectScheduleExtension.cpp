/*
 * Translates the script-facing timer calls into calls on the shared AppTimerManager, which holds
 * the timers. The six creating operations differ only in the interval, delay and two flags they
 * hand to Add. Control of existing timers goes either by object, for all its timers, or by the id
 * that the creating call returned. Nothing is stored here, so a caller that wants to stop or pause
 * a single timer must keep its id.
 */
#include "extensions/GameObjectScheduleExtension.h"

#include <utility>

#include "extensions/AppTimerManager.h"

namespace NV::Third::Extension {

namespace {

// `once` separates a single shot from a repeating timer, and `normal` chooses the per-frame tick
// when true or the fixed step when false. Interval comes before delay here.
int Add(engine::GameObject* obj, float intval, float delay, bool once, bool normal,
        AppTimer::GameObjectSchedulerCallback callback, const std::string& userdata, bool no_common_pause) {
  return AppTimerManager::shared_instance().AddTimerByGameObject(
      obj, intval, delay, once, normal, std::move(callback), userdata, no_common_pause);
}

}  // namespace

// A single shot has no use for an interval, so 0 is passed in its place.
int GameObjectScheduleExtension::after(engine::GameObject* obj, float delay, Callback callback,
                                       const std::string& userdata, bool no_common_pause) {
  return Add(obj, 0, delay, true, true, std::move(callback), userdata, no_common_pause);
}

// A delay of 0 is what makes the first call come on the next tick, not after a full interval.
int GameObjectScheduleExtension::schedule(engine::GameObject* obj, float intval, Callback callback,
                                          const std::string& userdata, bool no_common_pause) {
  return Add(obj, intval, 0, false, true, std::move(callback), userdata, no_common_pause);
}

int GameObjectScheduleExtension::schedule_after(engine::GameObject* obj, float delay, float intval,
                                                Callback callback, const std::string& userdata,
                                                bool no_common_pause) {
  // The public order is delay, then interval, and Add wants the reverse: schedule_after(obj, 2, 5,
  // callback) must arrive as interval 5 and delay 2. Both are floats, so the compiler would not
  // notice a swap.
  return Add(obj, intval, delay, false, true, std::move(callback), userdata, no_common_pause);
}

int GameObjectScheduleExtension::fix_after(engine::GameObject* obj, float delay, Callback callback,
                                           const std::string& userdata, bool no_common_pause) {
  return Add(obj, 0, delay, true, false, std::move(callback), userdata, no_common_pause);
}

int GameObjectScheduleExtension::fix_schedule(engine::GameObject* obj, float intval, Callback callback,
                                              const std::string& userdata, bool no_common_pause) {
  return Add(obj, intval, 0, false, false, std::move(callback), userdata, no_common_pause);
}

int GameObjectScheduleExtension::fix_schedule_after(engine::GameObject* obj, float delay, float intval,
                                                    Callback callback, const std::string& userdata,
                                                    bool no_common_pause) {
  return Add(obj, intval, delay, false, false, std::move(callback), userdata, no_common_pause);
}

void GameObjectScheduleExtension::unschedule_all(engine::GameObject* obj) {
  AppTimerManager::shared_instance().RemoveTimerByGameObject(obj);
}

// The id alone finds the timer, so it is stopped even if `obj` is not its owner.
bool GameObjectScheduleExtension::unschedule(engine::GameObject* /*obj*/, int guid) {
  return AppTimerManager::shared_instance().RemoveTimerByGuid(guid);
}

void GameObjectScheduleExtension::pause_scheduler(engine::GameObject* /*obj*/, int guid) {
  AppTimerManager::shared_instance().PauseTimerByGuid(guid);
}

void GameObjectScheduleExtension::resume_scheduler(engine::GameObject* /*obj*/, int guid) {
  AppTimerManager::shared_instance().ResumeTimerByGuid(guid);
}

void GameObjectScheduleExtension::pause_all_scheduler(engine::GameObject* obj) {
  AppTimerManager::shared_instance().PauseTimerByGameObject(obj);
}

void GameObjectScheduleExtension::resume_all_scheduler(engine::GameObject* obj) {
  AppTimerManager::shared_instance().ResumeTimerByGameObject(obj);
}

void GameObjectScheduleExtension::register_system_timer(engine::GameObject* /*obj*/, Callback callback) {
  AppTimerManager::shared_instance().RegistSystemTimer(std::move(callback));
}

}  // namespace NV::Third::Extension
