#pragma once
// The timers of one scene object in one tick list (per-frame or fixed), in the order they were added.
#include <cstdint>
#include <memory>
#include <vector>

#include "extensions/AppTimer.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class AppTimerContainer {
 public:
  // The engine instance id of the owning scene object; it stays readable while the object is destroyed.
  std::int32_t instanceID = 0;
  // Timers are shared only so that a pass keeps the timer whose callback is running alive while that
  // callback empties the lists; the container is their owner.
  std::vector<std::shared_ptr<AppTimer>> timerList;

  // Remembers the owning object, so that a pass can tell when it has died unnoticed.
  void SetOwner(engine::GameObject* owner);
  // True when the owner was set and has been destroyed since. An object that was never active gets no
  // OnDestroy, so its AppTimerWatcher never reports its death; the passes catch that case by this.
  bool OwnerDestroyed() const { return has_owner_ && !owner_; }

  void AddTimer(std::shared_ptr<AppTimer> timer);
  void PauseAll();
  void ResumeAll();
  // Kills every timer; they are dropped by the next pass over this container.
  void RemoveAll();

  // The timer with id `guid` (searching from the last added), or null.
  AppTimer* FindTimerByGuid(int guid) const;
  // Kill / pause / resume the timer with id `guid`; false when this container has none.
  bool RemoveTimerByGuid(int guid);
  bool PauseTimerByGuid(int guid);
  bool ResumeTimerByGuid(int guid);

  // One pass, from the last timer to the first as they stood when the pass began: advances each timer
  // by `dt` and drops the ones that are then killed. With `pause_mode` on only timers with
  // `no_system_pause` are advanced (the others stay, even when killed). Timers added by callbacks are
  // first visited by the next pass. A callback's exception ends the pass and propagates.
  void Update(float dt, bool pause_mode);

 private:
  engine::Ref<engine::GameObject> owner_;
  bool has_owner_ = false;
};

}  // namespace NV::Third::Extension
