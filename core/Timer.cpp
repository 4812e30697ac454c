/*
 * Runs delayed callbacks as coroutines on a component that is looked up, or made, on a named scene
 * object each time the cached reference is empty.
 */
#include "core/Timer.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace NV::Game::Core {

namespace {

engine::Routine CallRoutine(float time, std::function<void()> func) {
  co_await engine::WaitForSeconds{time};
  if (func) func();
}

}  // namespace

Timer* Timer::_GetInstance() {
  if (Timer* timer = _INSTANCE.get()) return timer;
  constexpr const char* kHostName = "[NV.Core.Timer]";
  engine::GameObject* host = engine::GameObject::Find(kHostName);
  if (!host) host = engine::GameObject::Create(kHostName);
  // An object found by name may already carry the component, so adding comes second and avoids a
  // duplicate.
  Timer* timer = host->GetComponent<Timer>();
  if (!timer) timer = host->AddComponent<Timer>();
  _INSTANCE = timer;
  return timer;
}

void Timer::Call(float time, std::function<void()> func) {
  _GetInstance()->StartCoroutine(CallRoutine(time, std::move(func)));
}

}  // namespace NV::Game::Core
