#pragma once
// The UI layer's component types for the component registry, which takes them in when it starts, so
// that documents can hold UI without a start-up call. Internal to platform/engine.
#include <vector>

#include "platform/engine/component_registry.h"

namespace engine::detail {

std::vector<ComponentType> UiComponentTypes();

}  // namespace engine::detail
