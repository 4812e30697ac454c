/*
 * Walks the objects from AllGameObjects in order, returning the first component of type T or
 * gathering all of them, and skips objects inactive in the hierarchy unless the caller includes
 * them.
 */
#pragma once
#include "platform/engine/game_object.h"

namespace engine {

template <typename T>
T* Engine::FindObjectOfType(bool include_inactive) {
  for (GameObject* go : Get().AllGameObjects()) {
    if (!include_inactive && !go->activeInHierarchy()) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool include_inactive) {
  std::vector<T*> out;
  for (GameObject* go : Get().AllGameObjects()) {
    if (!include_inactive && !go->activeInHierarchy()) continue;
    for (T* c : go->GetComponents<T>()) out.push_back(c);
  }
  return out;
}

}  // namespace engine
