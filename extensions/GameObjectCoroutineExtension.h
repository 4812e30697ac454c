#pragma once
// Frame routines started on a scene object (through its `Coroutine_Runner`, added when missing) or on
// the process-wide runner, the object "Coroutine_Runner" kept across scene loads and made again on first
// use after it was destroyed. The per-object forms need a live object (the caller guarantees it); a
// routine stops with the object that runs it. Main thread only.
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class Coroutine_Runner;

class GameObjectCoroutineExtension {
 public:
  GameObjectCoroutineExtension() = delete;

  // The object's runner, added when it has none.
  static Coroutine_Runner* RunnerOf(engine::GameObject* go);

  static engine::Coroutine start_coroutine(engine::GameObject* go, engine::Routine routine);
  static void stop_coroutine(engine::GameObject* go, const engine::Coroutine& co);
  static void stop_all_coroutines(engine::GameObject* go);

  // On the global runner; an empty handle when there is no runner.
  static engine::Coroutine start_coroutine(engine::Routine routine);
  static void stop_coroutine(const engine::Coroutine& coroutine);
  static void stop_all_coroutines();

  // Makes the global runner when there is no live one; the global operations call it first.
  static void Setup();
  // The global runner (null until Setup, and once destroyed).
  static Coroutine_Runner* runner();

 private:
  static engine::Ref<engine::GameObject> _go;
  static engine::Ref<Coroutine_Runner> _runner;
};

}  // namespace NV::Third::Extension
