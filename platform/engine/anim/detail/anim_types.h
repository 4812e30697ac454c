#pragma once
// The animation layer's entries in the engine's registries, built into them when they are first used.
// Internal to platform/engine.
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"

namespace engine::detail {

std::vector<AssetType> AnimAssetTypes();
std::vector<ComponentType> AnimComponentTypes();

}  // namespace engine::detail
