/*
 * Downward searches share one depth-first walk that tests an object's own components before its
 * children and stops as soon as the visitor returns true; the upward search follows parent links
 * instead.
 */
#pragma once
// Hierarchy searches of GameObject; needs the full Transform.
#include "platform/engine/transform.h"

namespace engine {
namespace detail {
template <typename T, typename F>
bool VisitInChildren(const GameObject* go, bool include_inactive, F&& f) {
  if (!include_inactive && !go->activeInHierarchy()) return false;
  for (const auto& c : go->components())
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get()))
        if (f(t)) return true;
  // Iterates the live child list, so a visitor must not add, remove or reorder children.
  for (Transform* child : go->transform()->children())
    if (VisitInChildren<T>(child->gameObject(), include_inactive, f)) return true;
  return false;
}
}  // namespace detail

template <typename T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  T* found = nullptr;
  detail::VisitInChildren<T>(this, include_inactive, [&](T* t) {
    found = t;
    return true;
  });
  return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> out;
  detail::VisitInChildren<T>(this, include_inactive, [&](T* t) {
    out.push_back(t);
    return false;
  });
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  // Starts at this object's own transform, so a match here wins over an ancestor's, and inactive
  // objects count too.
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
