/*
 * Negates the engine's liveness test, so a destroyed component counts as null too.
 */
#include "extensions/ComponetExtension.h"

#include "platform/engine/component.h"

namespace NV::Third::Extension {

bool ComponetExtension::is_null(const engine::Component* component) {
  return !engine::IsAlive(component);
}

}  // namespace NV::Third::Extension
