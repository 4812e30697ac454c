#pragma once
// The process-wide owner of every app timer: the per-frame and the fixed tick list and the system timer.
//
// The manager does not tick by itself: the application's launcher calls `normalUpdate` once a frame,
// `fixUpdate` once per fixed step and `clean` when it is disposed. Time is real time (seconds since the
// engine started, unaffected by the time scale). Main thread only; callbacks may add, remove, pause and
// resume timers of any object during a tick.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extensions/AppTimer.h"
#include "extensions/AppTimerContainer.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class AppTimerManager {
 public:
  // The one manager, made on first call and never destroyed.
  static AppTimerManager& shared_instance();

  // Creates a timer for `gameObject` in its container of the per-frame list (`normal`) or of the fixed
  // list, and gives the object an AppTimerWatcher when it has none. Returns the new id, or 0 (never an
  // id) for a missing object (null or destroyed) or a null callback.
  int AddTimerByGameObject(engine::GameObject* gameObject, float intval, float delay, bool once, bool normal,
                           AppTimer::GameObjectSchedulerCallback callback, std::string userdata,
                           bool no_system_pause);
  // A new live timer with the next id; it belongs to no list yet.
  std::shared_ptr<AppTimer> createTimer(float intval, float delay, bool once,
                                        AppTimer::GameObjectSchedulerCallback callback, std::string userdata);
  // The first container of that list for the object with `instanceID`; when there is none and `create`
  // is set, a new one appended to the list, else null. Valid until the next pass over that list.
  AppTimerContainer* GetContainer(int instanceID, bool normal, bool create);

  // Kill / pause / resume every timer of the object, in both lists; nothing for a missing object.
  void RemoveTimerByGameObject(engine::GameObject* gameObject);
  void PauseTimerByGameObject(engine::GameObject* gameObject);
  void ResumeTimerByGameObject(engine::GameObject* gameObject);
  // Kills every timer of the object with `instanceID`, in both lists. For an object that is being
  // destroyed, whose handles already read null.
  void RemoveTimerByInstanceID(int instanceID);

  // Kill / pause / resume the first timer with id `guid` (per-frame list first); false when none has it.
  bool RemoveTimerByGuid(int guid);
  bool PauseTimerByGuid(int guid);
  bool ResumeTimerByGuid(int guid);

  // Replaces the system timer: owned by no object, id 0, fires on every per-frame tick with dt 0, even
  // under the global pause. A null callback makes a timer that fires nothing.
  void RegistSystemTimer(AppTimer::GameObjectSchedulerCallback callback);
  void PauseSystemTimer();
  void ResumeSystemTimer();

  // The global pause: while on, only timers with `no_system_pause` advance.
  void Pause();
  void Resume();

  // One tick of the per-frame list (with the system timer) / of the fixed list. A callback's exception
  // ends the pass and propagates; the containers not yet visited wait for the next tick.
  void normalUpdate();
  void fixUpdate();
  // Starts both deltas afresh now, so that the time before the call is not charged to the next ticks.
  void RefreshTime();
  // Drops the system timer and every timer, and clears the global pause. Ids keep counting up and the
  // last tick times stay.
  void clean();

  // The last id handed out; ids start at 1 and are never reused.
  static std::int32_t schedulerGuid;

  // Containers are shared only so that a pass keeps the one it is visiting alive while a callback empties
  // the lists; the lists are their owners.
  std::vector<std::shared_ptr<AppTimerContainer>> normalContainer;
  std::vector<std::shared_ptr<AppTimerContainer>> fixContainer;
  std::shared_ptr<AppTimer> systemTimer;
  // Real-time seconds of the previous tick of each list; 0 means no tick yet.
  float lastNormalTime = 0;
  float lastFixTime = 0;
  // The delta in seconds of the current (or last) tick of each list.
  float currentNormalDeltaTime = 0;
  float currentFixDeltaTime = 0;
  bool pauseAllTimer = false;

 private:
  AppTimerManager() = default;
  static int GeneratorGUID();
  static float CaculateDeltaTime(float& last_time);
  std::vector<std::shared_ptr<AppTimerContainer>>& List(bool normal) {
    return normal ? normalContainer : fixContainer;
  }
  void UpdateList(std::vector<std::shared_ptr<AppTimerContainer>>& list, float dt);
};

}  // namespace NV::Third::Extension
