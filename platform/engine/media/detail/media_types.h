#pragma once
// The media layer's entries in the engine's registries, built into them when they are first used.
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"

namespace engine::detail {

std::vector<AssetType> MediaAssetTypes();
std::vector<ComponentType> MediaComponentTypes();

}  // namespace engine::detail
