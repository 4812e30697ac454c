#include "lobby/CoroutineAgent.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace NV::GameLobby {

namespace {

engine::Routine RunAfterRealtime(float delay, std::function<void()> action) {
  co_await engine::WaitForSecondsRealtime{delay};
  if (action) action();
}

engine::Routine RunNextFrame(std::function<void()> action) {
  co_await engine::WaitForNextFrame{};
  if (action) action();
}

}  // namespace

engine::Ref<CoroutineAgent> CoroutineAgent::m_instance;

CoroutineAgent* CoroutineAgent::Instance() {
  if (CoroutineAgent* agent = m_instance.get()) return agent;
  engine::GameObject* go = engine::GameObject::Create("CoroutineAgent");
  m_instance = go->AddComponent<CoroutineAgent>();
  engine::Object::DontDestroyOnLoad(go);
  return m_instance.get();
}

void CoroutineAgent::Destroy() {
  CoroutineAgent* agent = m_instance.get();
  if (!agent) return;
  // The object goes only at the end of the frame, and routines due earlier in this frame would still
  // run; stopping them now keeps the promise that nothing waiting runs.
  agent->StopAllCoroutines();
  engine::Object::Destroy(agent->gameObject());
  m_instance.reset();
}

engine::Coroutine CoroutineAgent::AddSchedule(float delay, std::function<void()> action) {
  return StartCoroutine(RunAfterRealtime(delay, std::move(action)));
}

engine::Coroutine CoroutineAgent::AddScheduleToNextFrame(std::function<void()> action) {
  return StartCoroutine(RunNextFrame(std::move(action)));
}

void CoroutineAgent::CancelSchedule(const engine::Coroutine& handle) {
  StopCoroutine(handle);
}

}  // namespace NV::GameLobby
