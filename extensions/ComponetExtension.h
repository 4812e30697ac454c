#pragma once
// The extension library's component test (spelled so).
namespace engine {
class Component;
}

namespace NV::Third::Extension {

class ComponetExtension {
 public:
  ComponetExtension() = delete;
  // True for a null or destroyed component.
  static bool is_null(const engine::Component* component);
};

}  // namespace NV::Third::Extension
