#include "extensions/ExtensionTypes.h"

#include "extensions/UIButtonExtension.h"
#include "platform/engine/component_registry.h"

namespace NV::Third::Extension {

void RegisterExtensionTypes() {
  // Document type name beside the C++ type.
  engine::ComponentRegistry::Register<UIButtonExtension>("UIButtonExtension");
}

}  // namespace NV::Third::Extension
