#include "platform/engine/component_registry.h"

#include <map>

#include "platform/engine/anim/detail/anim_types.h"
#include "platform/engine/log.h"
#include "platform/engine/media/detail/media_types.h"
#include "platform/engine/ui/detail/ui_types.h"

namespace engine {
namespace {

struct Registry {
  std::map<std::string, ComponentType, std::less<>> by_name;
  std::map<std::type_index, std::string> name_of_type;
};

// The engine's own transform. Rotation is normalised on the way in: a document's zero or rough quaternion
// must not leave a transform whose matrices are degenerate.
struct TransformFields {
  static void Fields(FieldList<Transform>& f) {
    f("position", &Transform::localPosition, &Transform::set_localPosition);
    f("rotation", &Transform::localRotation,
      [](Transform& t, const Quaternion& q) { t.set_localRotation(q.normalized()); });
    f.InputOnly<Vector3>("euler", &Transform::set_localEulerAngles);
    f("scale", &Transform::localScale, &Transform::set_localScale);
  }
};

bool AddEntry(Registry& r, ComponentType entry) {
  auto by_name = r.by_name.find(entry.name);
  auto by_type = r.name_of_type.find(entry.type);
  if (by_name != r.by_name.end() && by_name->second.type == entry.type) return true;
  if (by_name != r.by_name.end()) {
    Debug::LogError("ComponentRegistry: the name '" + entry.name + "' is already taken by another type");
    return false;
  }
  if (by_type != r.name_of_type.end()) {
    Debug::LogError("ComponentRegistry: the type registered as '" + by_type->second +
                    "' can't also be registered as '" + entry.name + "'");
    return false;
  }
  r.name_of_type.emplace(entry.type, entry.name);
  std::string name = entry.name;
  r.by_name.emplace(std::move(name), std::move(entry));
  return true;
}

Registry& Instance() {
  static Registry* registry = [] {
    auto* r = new Registry();
    ComponentType transform;
    transform.name = "Transform";
    transform.type = typeid(Transform);
    transform.is_transform = true;
    transform.create = [] { return std::unique_ptr<Component>(new Transform()); };
    FieldList<Transform> list;
    TransformFields::Fields(list);
    transform.fields = detail::EraseFields(list);
    AddEntry(*r, std::move(transform));
    // The media layer's components (audio sources and listeners), so that documents can hold them
    // without a start-up call.
    for (auto& entry : detail::MediaComponentTypes()) AddEntry(*r, std::move(entry));
    // The UI layer's components and its rect transform.
    for (auto& entry : detail::UiComponentTypes()) AddEntry(*r, std::move(entry));
    // The animation layer's players (legacy animations, animators, timeline players).
    for (auto& entry : detail::AnimComponentTypes()) AddEntry(*r, std::move(entry));
    return r;
  }();
  return *registry;
}

}  // namespace

bool ComponentRegistry::Add(ComponentType entry) {
  return AddEntry(Instance(), std::move(entry));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& r = Instance();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(const Component& c) {
  auto& r = Instance();
  auto it = r.name_of_type.find(typeid(c));
  return it == r.name_of_type.end() ? nullptr : Find(it->second);
}

}  // namespace engine
