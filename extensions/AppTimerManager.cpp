/*
 * Keeps app timers in per-object containers on two lists, one ticked by normalUpdate and one by
 * fixUpdate. Adding a timer finds or makes the object's container and attaches a watcher that
 * kills the timers when the object is destroyed. Removing by object or id only marks timers as
 * killed; the tick passes erase them, so a callback may remove timers while a pass is running.
 * Each tick measures its own real-time delta and then walks its list from the back.
 */
#include "extensions/AppTimerManager.h"

#include <utility>

#include "extensions/AppTimerWatcher.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace NV::Third::Extension {

std::int32_t AppTimerManager::schedulerGuid = 0;

AppTimerManager& AppTimerManager::shared_instance() {
  // Deliberately leaked: timers may be touched from components' OnDestroy during process exit.
  static AppTimerManager* instance = new AppTimerManager();
  return *instance;
}

int AppTimerManager::GeneratorGUID() {
  return ++schedulerGuid;
}

int AppTimerManager::AddTimerByGameObject(engine::GameObject* gameObject, float intval, float delay,
                                          bool once, bool normal,
                                          AppTimer::GameObjectSchedulerCallback callback,
                                          std::string userdata, bool no_system_pause) {
  // Checked before a timer is made, so a refused call uses up no id.
  if (!engine::IsAlive(gameObject) || !callback) return 0;
  std::shared_ptr<AppTimer> timer =
      createTimer(intval, delay, once, std::move(callback), std::move(userdata));
  timer->no_system_pause = no_system_pause;
  AppTimerContainer* container = GetContainer(gameObject->GetInstanceID(), normal, true);
  container->SetOwner(gameObject);
  container->AddTimer(timer);
  if (!gameObject->GetComponent<AppTimerWatcher>()) gameObject->AddComponent<AppTimerWatcher>();
  return timer->instanceID;
}

// `ct` stays 0, so the first firing comes when the delay ends, without waiting an interval. With
// delay 1, intval 2 and ticks of 0.5 s, a repeating timer fires at 1.0, 2.5 and 4.5 s: the tick
// that ends the delay also takes 0.5 from the countdown, which shortens the first gap.
std::shared_ptr<AppTimer> AppTimerManager::createTimer(float intval, float delay, bool once,
                                                       AppTimer::GameObjectSchedulerCallback callback,
                                                       std::string userdata) {
  auto timer = std::make_shared<AppTimer>();
  timer->instanceID = GeneratorGUID();
  timer->intval = intval;
  timer->delay = delay;
  timer->once = once;
  timer->callback = std::move(callback);
  timer->userdata = std::move(userdata);
  return timer;
}

// A linear search by instance id. The returned pointer is not owning: a pass erases the container
// once it is empty, and clean() drops it at once.
AppTimerContainer* AppTimerManager::GetContainer(int instanceID, bool normal, bool create) {
  auto& list = List(normal);
  for (const auto& container : list) {
    if (container->instanceID == instanceID) return container.get();
  }
  if (!create) return nullptr;
  auto container = std::make_shared<AppTimerContainer>();
  container->instanceID = instanceID;
  list.push_back(container);
  return container.get();
}

void AppTimerManager::RemoveTimerByGameObject(engine::GameObject* gameObject) {
  if (!engine::IsAlive(gameObject)) return;
  RemoveTimerByInstanceID(gameObject->GetInstanceID());
}

void AppTimerManager::RemoveTimerByInstanceID(int instanceID) {
  for (bool normal : {true, false}) {
    if (AppTimerContainer* container = GetContainer(instanceID, normal, false)) container->RemoveAll();
  }
}

// Sets the flag on the timers present now; one added to the object afterwards starts unpaused.
void AppTimerManager::PauseTimerByGameObject(engine::GameObject* gameObject) {
  if (!engine::IsAlive(gameObject)) return;
  for (bool normal : {true, false}) {
    if (AppTimerContainer* container = GetContainer(gameObject->GetInstanceID(), normal, false)) {
      container->PauseAll();
    }
  }
}

void AppTimerManager::ResumeTimerByGameObject(engine::GameObject* gameObject) {
  if (!engine::IsAlive(gameObject)) return;
  for (bool normal : {true, false}) {
    if (AppTimerContainer* container = GetContainer(gameObject->GetInstanceID(), normal, false)) {
      container->ResumeAll();
    }
  }
}

// A killed timer that no pass has dropped yet is still found and gives true. The system timer is
// in neither list, so the calls by guid can't reach it.
bool AppTimerManager::RemoveTimerByGuid(int guid) {
  for (bool normal : {true, false}) {
    for (const auto& container : List(normal)) {
      if (container->RemoveTimerByGuid(guid)) return true;
    }
  }
  return false;
}

bool AppTimerManager::PauseTimerByGuid(int guid) {
  for (bool normal : {true, false}) {
    for (const auto& container : List(normal)) {
      if (container->PauseTimerByGuid(guid)) return true;
    }
  }
  return false;
}

bool AppTimerManager::ResumeTimerByGuid(int guid) {
  for (bool normal : {true, false}) {
    for (const auto& container : List(normal)) {
      if (container->ResumeTimerByGuid(guid)) return true;
    }
  }
  return false;
}

// Delay, interval and countdown stay 0 and `once` stays false, so each update finds the timer due
// and leaves it alive.
void AppTimerManager::RegistSystemTimer(AppTimer::GameObjectSchedulerCallback callback) {
  // Made directly rather than through createTimer: the system timer takes no id from the counter.
  auto timer = std::make_shared<AppTimer>();
  timer->callback = std::move(callback);
  systemTimer = std::move(timer);
}

void AppTimerManager::PauseSystemTimer() {
  // Without a system timer this does nothing and is not remembered; one registered later starts
  // unpaused.
  if (systemTimer) systemTimer->pause = true;
}

void AppTimerManager::ResumeSystemTimer() {
  if (systemTimer) systemTimer->pause = false;
}

void AppTimerManager::Pause() {
  // Ticks go on measuring time during the pause, so the paused span is not charged to the timers
  // after Resume.
  pauseAllTimer = true;
}

void AppTimerManager::Resume() {
  pauseAllTimer = false;
}

float AppTimerManager::CaculateDeltaTime(float& last_time) {
  const float now = engine::Time::realtimeSinceStartup();
  // The first tick yields 0 instead of the whole time since start-up: a first call at 5.0 s
  // returns 0, and one at 5.25 s returns 0.25.
  if (last_time == 0) last_time = now;
  const float delta = now - last_time;
  last_time = now;
  return delta;
}

void AppTimerManager::normalUpdate() {
  currentNormalDeltaTime = CaculateDeltaTime(lastNormalTime);
  if (systemTimer) {
    // Held: the callback may replace or drop the system timer while it runs.
    std::shared_ptr<AppTimer> timer = systemTimer;
    // Runs before the list and without consulting `pauseAllTimer`, which is why the global pause
    // doesn't stop it.
    timer->Update(currentNormalDeltaTime);
  }
  UpdateList(normalContainer, currentNormalDeltaTime);
}

void AppTimerManager::fixUpdate() {
  currentFixDeltaTime = CaculateDeltaTime(lastFixTime);
  UpdateList(fixContainer, currentFixDeltaTime);
}

void AppTimerManager::UpdateList(std::vector<std::shared_ptr<AppTimerContainer>>& list, float dt) {
  // Going backwards, erasing the visited container doesn't shift those still to be visited, and
  // containers appended by callbacks wait for the next pass.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(list.size())) return;
    std::shared_ptr<AppTimerContainer> container = list[i];
    // Killing first means that Update drops the dead object's timers without firing them. Under
    // the global pause, those without `no_system_pause` stay in the list, killed, until a pass
    // after Resume.
    if (container->OwnerDestroyed()) container->RemoveAll();
    container->Update(dt, pauseAllTimer);
    // Passes are the only thing that removes containers, so the position still holds the visited one
    // unless a callback ran clean(). After that the positions name other containers (new ones, made
    // after the clean), and removing or visiting by position would drop or tick the wrong one.
    if (i >= static_cast<int>(list.size()) || list[i] != container) return;
    if (container->timerList.empty()) list.erase(list.begin() + i);
  }
}

// The returned deltas reach no timer; the calls matter for moving both last tick times to now.
void AppTimerManager::RefreshTime() {
  currentNormalDeltaTime = CaculateDeltaTime(lastNormalTime);
  currentFixDeltaTime = CaculateDeltaTime(lastFixTime);
}

void AppTimerManager::clean() {
  systemTimer.reset();
  pauseAllTimer = false;
  // May run inside a callback: UpdateList holds the container it is visiting and ends its pass
  // when that position no longer matches.
  normalContainer.clear();
  fixContainer.clear();
}

}  // namespace NV::Third::Extension
