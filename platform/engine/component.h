#pragma once
// Components: the parts of a scene object. `Behaviour` adds the enabled flag; `MonoBehaviour` adds the
// lifecycle callbacks and routines that game code overrides.
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
struct Lifecycle;
}

class Component : public Object {
 public:
  GameObject* gameObject() const { return game_object_; }
  Transform* transform() const;
  // A component's name is its scene object's name.
  void set_name(std::string name) override;
  std::string_view TypeName() const override { return "Component"; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;

 protected:
  Component() = default;
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend struct detail::Lifecycle;
  GameObject* game_object_ = nullptr;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  // Enabling a component of an active object runs OnEnable at once (and queues Start when it has not
  // run); disabling runs OnDisable. Routines keep running while disabled.
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;
  std::string_view TypeName() const override { return "Behaviour"; }

 protected:
  Behaviour() = default;
  // Called by set_enabled on a component whose object is active in the hierarchy.
  virtual void EnabledChanged(bool /*on*/) {}

 private:
  bool enabled_ = true;
};

}  // namespace engine
