#pragma once
// One hit of a UI raycast.
#include "platform/engine/game_object.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/object.h"

namespace engine {

class BaseRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;
  // The raycaster that found the hit.
  Ref<BaseRaycaster> module;
  // World distance from the event camera (0 without one).
  float distance = 0.0f;
  // Position among the hits of its raycaster, front first.
  float index = 0.0f;
  // Place in the drawing order of every graphic: a larger depth is drawn later, over a smaller one.
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{};
  Vector3 worldNormal{};
  Vector2 screenPosition{};

  bool isValid() const { return module && gameObject; }
  void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
