/*
 * Keeps each scene's list of root objects and takes scenes through loading and unloading. Load
 * requests only look up a builder and join pending_loads; RunSceneActivation later drains that
 * queue, and ActivateScene clears the old scenes, builds the new one and announces it. Unloading
 * by name does its work inside the call instead. Either way an unloaded scene moves to
 * graveyard_scenes rather than being freed here, so it outlives its sceneUnloaded handlers.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/async_operation.h"
#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace engine {

// Returns a copy without the roots that are no longer alive, so a caller may destroy objects while
// walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* g : roots_)
    if (g->IsAlive()) out.push_back(g);
  return out;
}

// A negative index, or one at or past the end, appends; with 3 roots, index 3 appends and index 0
// puts the object first.
void Scene::AddRoot(GameObject* go, int index) {
  if (index < 0 || index >= static_cast<int>(roots_.size()))
    roots_.push_back(go);
  else
    roots_.insert(roots_.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) { std::erase(roots_, go); }

int Scene::RootIndex(const GameObject* go) const {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

Scene& SceneManager::GetActiveScene() { return *EngineImpl().active_scene; }

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : EngineImpl().scenes)
    if (s->name() == name) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(EngineImpl().scenes.size()); }
int SceneManager::unloadedSceneCount() { return static_cast<int>(EngineImpl().graveyard_scenes.size()); }
Scene& SceneManager::persistentScene() { return *EngineImpl().persistent; }

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return EngineImpl().scene_loaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return EngineImpl().scene_unloaded; }

int SceneManager::AddSceneSource(SceneSource source) {
  auto& d = EngineImpl();
  const int token = d.next_source_token++;
  d.scene_sources.emplace_back(token, std::move(source));
  return token;
}

void SceneManager::RemoveSceneSource(int token) {
  std::erase_if(EngineImpl().scene_sources, [&](const auto& p) { return p.first == token; });
}

namespace {

// The newest source is asked first, so a later registration overrides an earlier one for the same
// scene name.
std::optional<SceneBuilder> FindBuilder(const std::string& name) {
  auto& sources = EngineImpl().scene_sources;
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    if (auto b = it->second(name)) return b;
  return std::nullopt;
}

}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto builder = FindBuilder(name);
  if (!builder) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: no scene source knows it");
    return;
  }
  // The builder is settled at request time, so removing its source afterwards does not cancel the
  // queued load.
  EngineImpl().pending_loads.push_back({name, mode, std::move(*builder), nullptr});
}

std::shared_ptr<SceneAsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto builder = FindBuilder(name);
  if (!builder) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: no scene source knows it");
    return nullptr;
  }
  auto op = std::make_shared<SceneAsyncOperation>();
  // Progress is set to 0.9 at once; the operation completes only at the end of ActivateScene.
  op->SetProgress(0.9f);
  EngineImpl().pending_loads.push_back({name, mode, std::move(*builder), op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto& d = EngineImpl();
  auto it = std::find_if(d.scenes.begin(), d.scenes.end(), [&](auto& s) { return s->name() == name; });
  // The only scene is refused so that active_scene has another one to fall back on.
  if (it == d.scenes.end() || d.scenes.size() == 1) {
    Debug::LogError("Scene '" + name + "' can't be unloaded: it is not loaded or it is the only scene");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  Scene* scene = it->get();
  d.DestroySceneObjects(*scene);
  scene->loaded_ = false;
  // The scene is still in the list while handlers run, with its objects already destroyed, so
  // sceneCount still includes it.
  d.scene_unloaded.Invoke(*scene);
  auto owned = std::move(*it);
  // The move left a null entry, which this search finds. It must go before front() is read below,
  // or the null entry could be picked as the active scene.
  d.scenes.erase(std::find(d.scenes.begin(), d.scenes.end(), nullptr));
  if (d.active_scene == scene) d.active_scene = d.scenes.front().get();
  d.graveyard_scenes.push_back(std::move(owned));
  op->Complete();
  return op;
}

// Destroys roots last to first. Each is held as a Ref and looked up again just before its turn,
// since destroying one root may take another with it.
void Engine::Impl::DestroySceneObjects(Scene& scene) {
  std::vector<Ref<GameObject>> roots;
  for (GameObject* g : scene.GetRootGameObjects()) roots.emplace_back(g);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (GameObject* g = it->get()) detail::Lifecycle::DestroyGameObject(g);
}

void Engine::Impl::RunSceneActivation() {
  // Loads run in request order; one whose activation is held blocks the ones behind it.
  while (!pending_loads.empty()) {
    PendingLoad& load = pending_loads.front();
    if (load.op && !load.op->allowSceneActivation) return;
    // The request leaves the queue before it runs: a builder or handler may queue another load,
    // which could invalidate a reference into pending_loads. Such a load is picked up by this same
    // loop.
    PendingLoad taken = std::move(load);
    pending_loads.erase(pending_loads.begin());
    ActivateScene(taken);
  }
}

void Engine::Impl::ActivateScene(PendingLoad& load) {
  if (load.mode == LoadSceneMode::Single) {
    // Objects of all scenes are destroyed before the first unload event, so no handler finds
    // another old scene still populated.
    for (auto& s : scenes) DestroySceneObjects(*s);
    for (auto& s : scenes) {
      s->loaded_ = false;
      scene_unloaded.Invoke(*s);
    }
    for (auto& s : scenes) graveyard_scenes.push_back(std::move(s));
    scenes.clear();
  }
  auto fresh = std::make_unique<Scene>(load.name, next_scene_handle++, false);
  Scene* scene = fresh.get();
  scenes.push_back(std::move(fresh));
  // Set before the builder runs, so code it calls already sees the new scene as active.
  if (load.mode == LoadSceneMode::Single) active_scene = scene;

  Scene* previous_target = build_target;
  build_target = scene;
  bool ok = false;
  try {
    ok = load.builder(load.name);
  } catch (const std::exception& e) {
    Debug::LogException(e, "building scene " + load.name);
  }
  // Restored after the catch, so a builder that throws a std::exception does not leave its scene
  // as the target.
  build_target = previous_target;
  if (!ok) Debug::LogError("Scene '" + load.name + "' was not built completely");
  // A failed build still counts as loaded and is announced; only the log and builtCompletely tell
  // the difference.
  scene->loaded_ = true;
  if (load.mode == LoadSceneMode::Single) level_load_time = game_time;
  scene_loaded.Invoke(*scene, load.mode);
  if (load.op) {
    load.op->builtCompletely = ok;
    // Completed last, so whoever waits on the operation finds the sceneLoaded handlers already
    // run.
    load.op->Complete();
  }
}

}  // namespace engine
