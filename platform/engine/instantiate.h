#pragma once
// Copies of object templates and of live objects.
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/transform.h"

namespace engine {

// Builds a copy of `prefab` named "<root name>(Clone)" under `parent` (null: a root of the active scene)
// and returns its root; null (with an error line) when the prefab does not build. With
// `world_position_stays` the prefab's position, rotation and scale are world values, otherwise values
// local to `parent`. Awake and OnEnable of the copy run before this returns, with every field set.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool world_position_stays = false);

// Copies the live tree of `original` the same way: every registered component with its declared fields.
// Refs inside the copied tree point at the copies; refs to anything outside it (and assets) stay as they
// are. Without a parent, or with `world_position_stays`, the copy takes the original's world pose;
// otherwise the original's local values under `parent`. Components of unregistered types are left out,
// with an error line. Null (with an error line) for a null or destroyed original.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool world_position_stays = false);

}  // namespace engine
