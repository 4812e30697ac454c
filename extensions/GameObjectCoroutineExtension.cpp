/*
 * Runs routines through a Coroutine_Runner component, found or added on a given object, or held by
 * one global object. The global calls go through Setup first, which creates that object on demand.
 */
#include "extensions/GameObjectCoroutineExtension.h"

#include <utility>

#include "extensions/Coroutine_Runner.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

engine::Ref<engine::GameObject> GameObjectCoroutineExtension::_go;
engine::Ref<Coroutine_Runner> GameObjectCoroutineExtension::_runner;

// Reuses an existing runner, so routines started through here on one object share a component and
// stop_all_coroutines reaches them together. Null for a missing object.
Coroutine_Runner* GameObjectCoroutineExtension::RunnerOf(engine::GameObject* go) {
  if (!engine::IsAlive(go)) return nullptr;
  if (auto* runner = go->GetComponent<Coroutine_Runner>()) return runner;
  return go->AddComponent<Coroutine_Runner>();
}

engine::Coroutine GameObjectCoroutineExtension::start_coroutine(engine::GameObject* go,
                                                                engine::Routine routine) {
  Coroutine_Runner* runner = RunnerOf(go);
  return runner ? runner->StartCoroutine(std::move(routine)) : engine::Coroutine{};
}

void GameObjectCoroutineExtension::stop_coroutine(engine::GameObject* go, const engine::Coroutine& co) {
  // RunnerOf adds a runner here too when the object has none.
  if (Coroutine_Runner* runner = RunnerOf(go)) runner->StopCoroutine(co);
}

void GameObjectCoroutineExtension::stop_all_coroutines(engine::GameObject* go) {
  if (Coroutine_Runner* runner = RunnerOf(go)) runner->StopAllCoroutines();
}

engine::Coroutine GameObjectCoroutineExtension::start_coroutine(engine::Routine routine) {
  Setup();
  return _runner ? _runner->StartCoroutine(std::move(routine)) : engine::Coroutine{};
}

void GameObjectCoroutineExtension::stop_coroutine(const engine::Coroutine& coroutine) {
  Setup();
  if (_runner) _runner->StopCoroutine(coroutine);
}

void GameObjectCoroutineExtension::stop_all_coroutines() {
  Setup();
  if (_runner) _runner->StopAllCoroutines();
}

void GameObjectCoroutineExtension::Setup() {
  // The reference tests false once the runner is destroyed, so the next global call builds a new
  // one; routines of the old runner are not carried over.
  if (_runner) return;
  engine::GameObject* go = engine::GameObject::Create("Coroutine_Runner");
  // Keeps the object, and the routines running on it, across scene loads.
  engine::Object::DontDestroyOnLoad(go);
  _go = engine::Ref<engine::GameObject>(go);
  _runner = engine::Ref<Coroutine_Runner>(go->AddComponent<Coroutine_Runner>());
}

Coroutine_Runner* GameObjectCoroutineExtension::runner() {
  return _runner.get();
}

}  // namespace NV::Third::Extension
