#pragma once
// Scenes: ordered lists of root objects. The engine has one active scene at a time, plus the
// persistent scene that holds objects kept across loads.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace engine {

class AsyncOperation;
class GameObject;
namespace detail {
struct Lifecycle;
}

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(std::string name, int handle, bool loaded) : name_(std::move(name)), handle_(handle), loaded_(loaded) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  // Live root objects in order.
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend class Object;
  friend struct detail::Lifecycle;
  void AddRoot(GameObject* go, int index = -1);
  void RemoveRoot(GameObject* go);
  int RootIndex(const GameObject* go) const;

  std::string name_;
  int handle_ = 0;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

// Scene loading request that a scene source fills: builds the scene's objects into the active scene.
// Returns false (with its own log line) when the scene cannot be built.
using SceneBuilder = std::function<bool(const std::string& name)>;

class SceneAsyncOperation;

class SceneManager {
 public:
  static Scene& GetActiveScene();
  static Scene* GetSceneByName(const std::string& name);
  static int sceneCount();
  static Scene& persistentScene();
  // Unloaded scenes still held because objects of theirs are not freed yet; they go in the destroy step
  // of the frame after their unload.
  static int unloadedSceneCount();

  // Loads `name` in the scene-activation step at the end of this frame. Single mode first destroys every
  // object of the loaded scenes except persistent ones. An unknown scene is logged as an error.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // The same, reported through an operation; while `allowSceneActivation` is false its progress stalls
  // at 0.9 and the scene is not built.
  static std::shared_ptr<SceneAsyncOperation> LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  // Scene sources, asked in order from the most recently added; the first that knows the name builds
  // it. Returns a token for RemoveSceneSource.
  using SceneSource = std::function<std::optional<SceneBuilder>(const std::string& name)>;
  static int AddSceneSource(SceneSource source);
  static void RemoveSceneSource(int token);

  static Event<Scene&, LoadSceneMode>& sceneLoaded();
  static Event<Scene&>& sceneUnloaded();
};

}  // namespace engine
