#pragma once
// The object or component that a panel's template bound to one of its fields, read through the panel's
// field list, so that screen tests do not depend on how a template names or nests its objects.
#include <memory>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace shell_testing {

// The target of the field `name` of `panel`; null when the field is unbound, unknown or of another type.
template <typename Target, typename Panel>
Target* BoundField(const Panel& panel, std::string_view name) {
  struct Probe : engine::WriteContext {
    nlohmann::json WriteRef(const engine::Object* target) override {
      found = target;
      return nullptr;
    }
    nlohmann::json WriteAsset(const std::shared_ptr<engine::Object>&, std::type_index) override {
      return nullptr;
    }
    const engine::Object* found = nullptr;
  };
  const engine::FieldList<Panel> fields = engine::FieldsOf<Panel>();
  for (const auto& field : fields.fields()) {
    if (field.name != name || !field.write) continue;
    Probe probe;
    field.write(panel, probe);
    return dynamic_cast<Target*>(const_cast<engine::Object*>(probe.found));
  }
  return nullptr;
}

}  // namespace shell_testing
