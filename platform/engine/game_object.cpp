/*
 * Builds scene objects, keeps their component lists and active flags, and finds them by name or
 * path. Create hands ownership to the engine's `objects` map and adds the object to a scene; each
 * object in turn owns its components, and scripts are also registered in `behaviours` for the
 * frame loop. The callbacks that follow a change of activity or a new component are left to
 * detail::Lifecycle, which is called once the object's own state is up to date.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"

namespace engine {

// The raw pointer is taken before ownership moves into components_, where the transform is the
// first entry.
GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : Object(std::move(name)) {
  transform_ = transform.get();
  transform_->game_object_ = this;
  // The qualified call bypasses virtual dispatch and sets only this component's stored name.
  transform_->Object::set_name(this->name());
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::set_name(std::string name) {
  for (auto& c : components_) c->Object::set_name(name);
  Object::set_name(std::move(name));
}

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), std::make_unique<Transform>()); }

GameObject* GameObject::Create(std::string name, std::unique_ptr<Transform> transform) {
  auto& d = EngineImpl();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform)));
  GameObject* go = owned.get();
  d.objects.emplace(go->GetInstanceID(), std::move(owned));
  Scene& scene = d.NewObjectScene();
  go->scene_ = &scene;
  scene.AddRoot(go);
  return go;
}

// One inactive ancestor is enough to make the answer false, whatever this object's own flag says.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->active_self_) return false;
  return IsAlive();
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active || !IsAlive()) return;
  // Under an inactive parent only the flag changes and no callbacks run. The flag is set before
  // Lifecycle is called, so activeInHierarchy() already gives the new answer inside callbacks.
  const bool parent_active = !transform_->parent() || transform_->parent()->gameObject()->activeInHierarchy();
  active_self_ = active;
  if (!parent_active) return;  // hierarchy state does not change
  if (active)
    detail::Lifecycle::Activate(this);
  else
    detail::Lifecycle::Deactivate(this);
}

// Takes ownership even when it refuses: the rejected component is deleted on return, so the caller
// must not keep its raw pointer.
Component* GameObject::AddComponentOwned(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  if (!IsAlive()) {
    Debug::LogError("AddComponent on a destroyed object");
    return nullptr;
  }
  if (dynamic_cast<Transform*>(component.get())) {
    Debug::LogError("Can't add a second transform to " + ToString());
    return nullptr;
  }
  Component* c = component.get();
  c->game_object_ = this;
  c->Object::set_name(name());
  components_.push_back(std::move(component));
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    // Registered before ComponentAdded, which may run Awake, so the component is already in the
    // list if that callback destroys it or adds others.
    EngineImpl().behaviours.emplace_back(mb);
    detail::Lifecycle::ComponentAdded(this, mb);
  }
  return c;
}

int GameObject::GetComponentIndex(const Component* c) const {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (components_[i].get() == c) return static_cast<int>(i);
  return -1;
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // Moved to the graveyard instead of being deleted, because the component may still be executing.
  // Later components move down one index.
  EngineImpl().graveyard.push_back(std::move(*it));
  components_.erase(it);
}

void GameObject::DestroyNow() { detail::Lifecycle::DestroyGameObject(this); }

namespace {

// For "/a/b/c" the leading slash is dropped, a root named "a" is sought and "b/c" is passed to its
// transform. Without the slash, a failed search is repeated among the children of each active
// root, so a match at a shallower level of a branch wins over a deeper one.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
  const bool from_root = !path.empty() && path.front() == '/';
  if (from_root) path.remove_prefix(1);
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (!root->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) {
      if (root->name() == first) return root;
      continue;
    }
    if (root->name() == first)
      if (Transform* t = root->transform()->Find(path.substr(slash + 1)))
        if (t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  if (from_root) return nullptr;
  // A relative path may start at any depth.
  for (GameObject* root : roots) {
    if (!root->activeInHierarchy()) continue;
    std::vector<GameObject*> kids;
    for (Transform* c : root->transform()->children()) kids.push_back(c->gameObject());
    if (GameObject* found = FindByPath(kids, path)) return found;
  }
  return nullptr;
}

}  // namespace

// Persistent roots come last, so between roots of the same name one in a loaded scene wins. A
// matching persistent root still wins over a nested object, since all roots are tried before their
// children.
GameObject* GameObject::Find(std::string_view name_or_path) {
  auto& d = EngineImpl();
  std::vector<GameObject*> roots;
  for (auto& s : d.scenes)
    for (GameObject* r : s->GetRootGameObjects()) roots.push_back(r);
  for (GameObject* r : d.persistent->GetRootGameObjects()) roots.push_back(r);
  return FindByPath(roots, name_or_path);
}

}  // namespace engine
