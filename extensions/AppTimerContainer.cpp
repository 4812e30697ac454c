#include "extensions/AppTimerContainer.h"

#include <utility>

#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

void AppTimerContainer::SetOwner(engine::GameObject* owner) {
  owner_ = owner;
  has_owner_ = true;
}

void AppTimerContainer::AddTimer(std::shared_ptr<AppTimer> timer) {
  timerList.push_back(std::move(timer));
}

void AppTimerContainer::PauseAll() {
  for (auto it = timerList.rbegin(); it != timerList.rend(); ++it) (*it)->pause = true;
}

void AppTimerContainer::ResumeAll() {
  for (auto it = timerList.rbegin(); it != timerList.rend(); ++it) (*it)->pause = false;
}

void AppTimerContainer::RemoveAll() {
  for (auto it = timerList.rbegin(); it != timerList.rend(); ++it) (*it)->isKilled = true;
}

AppTimer* AppTimerContainer::FindTimerByGuid(int guid) const {
  for (auto it = timerList.rbegin(); it != timerList.rend(); ++it) {
    if ((*it)->instanceID == guid) return it->get();
  }
  return nullptr;
}

bool AppTimerContainer::RemoveTimerByGuid(int guid) {
  AppTimer* timer = FindTimerByGuid(guid);
  if (timer) timer->isKilled = true;
  return timer != nullptr;
}

bool AppTimerContainer::PauseTimerByGuid(int guid) {
  AppTimer* timer = FindTimerByGuid(guid);
  if (timer) timer->pause = true;
  return timer != nullptr;
}

bool AppTimerContainer::ResumeTimerByGuid(int guid) {
  AppTimer* timer = FindTimerByGuid(guid);
  if (timer) timer->pause = false;
  return timer != nullptr;
}

void AppTimerContainer::Update(float dt, bool pause_mode) {
  for (int i = static_cast<int>(timerList.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(timerList.size())) return;
    // Held for the call, so that the running callback outlives anything the callback itself removes.
    std::shared_ptr<AppTimer> timer = timerList[i];
    if (pause_mode && !timer->no_system_pause) continue;
    timer->Update(dt);
    if (!timer->isKilled) continue;
    // Only passes remove timers, so the position still names this timer unless a callback ran a nested
    // pass over the same container; then that pass has already dealt with it.
    if (i < static_cast<int>(timerList.size()) && timerList[i] == timer)
      timerList.erase(timerList.begin() + i);
  }
}

}  // namespace NV::Third::Extension
