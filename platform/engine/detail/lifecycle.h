#pragma once
// The component lifecycle driver shared by scene objects, components and the frame loop. Internal.
#include <string_view>

namespace engine {
class GameObject;
class MonoBehaviour;
class Component;
namespace detail {

struct Lifecycle {
  // `go` has just become active in the hierarchy: Awake/OnEnable over it and its active descendants.
  static void Activate(GameObject* go);
  // `go` has just stopped being active in the hierarchy: OnDisable over it and its descendants that were
  // live, and their routines stop.
  static void Deactivate(GameObject* go);
  static void ComponentAdded(GameObject* go, MonoBehaviour* mb);
  static void EnabledChanged(MonoBehaviour* mb, bool on);
  // Runs Start for every queued component that is live and has not started.
  static void RunStarts();
  // Destroys a whole object subtree now: OnDisable, OnDestroy, handles cleared, memory to the graveyard.
  static void DestroyGameObject(GameObject* go);
  static void DestroyComponent(Component* c);
  static void Queue(MonoBehaviour* mb);
};

}  // namespace detail
}  // namespace engine
