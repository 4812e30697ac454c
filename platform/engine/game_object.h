#pragma once
// Scene objects: a name, an active flag, a layer, a transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
 public:
  // Makes an active root object in the active scene. The engine owns it until it is destroyed.
  static GameObject* Create(std::string name = "New Game Object");
  // The same, with a transform of a derived kind (a UI rect transform) in place of the plain one.
  static GameObject* Create(std::string name, std::unique_ptr<Transform> transform);
  ~GameObject() override;

  std::string_view TypeName() const override { return "GameObject"; }
  // Renames the object and its components.
  void set_name(std::string name) override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const;
  // Activating runs Awake/OnEnable over the part of the hierarchy that becomes active; deactivating runs
  // OnDisable and stops routines there.
  void SetActive(bool active);

  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Adds a component, running Awake and OnEnable at once when the object is active in the hierarchy.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto* raw = new T(std::forward<Args>(args)...);
    return AddComponentOwned(std::unique_ptr<Component>(raw)) ? raw : nullptr;
  }
  // Null (with an error line) when the component cannot be added: a second transform, or a destroyed
  // object.
  Component* AddComponentOwned(std::unique_ptr<Component> component);

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first over this object and its descendants, in child order.
  template <typename T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Components in order, the transform first. Destroyed components leave the list in the destroy step.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int GetComponentIndex(const Component* c) const;

  // The first active object whose name is `name`, or whose path from a root matches "a/b/c".
  static GameObject* Find(std::string_view name_or_path);

 protected:
  void DestroyNow() override;

 private:
  friend class Transform;
  friend class Scene;
  friend struct detail::Lifecycle;
  friend class Component;
  friend class Object;
  GameObject(std::string name, std::unique_ptr<Transform> transform);
  void RemoveComponent(Component* c);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool active_self_ = true;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
  return game_object_ ? game_object_->GetComponent<T>() : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return game_object_ ? game_object_->GetComponents<T>() : std::vector<T*>{};
}

}  // namespace engine

#include "platform/engine/detail/game_object_inl.h"
