#pragma once
// Component types by name, for scene documents.
//
// A type registered under a name can be created by documents ("type": "Spinner") and written back from a
// live object (Instantiate of a live tree). Fields come from the type's static `Fields` (see
// serialization.h); a type without one still loads. Types derived from Transform register as transform
// kinds: a document picks one with "transform": {"type": "RectTransform", ...} and never lists it as a
// component. The engine's own "Transform" (position, rotation or euler, scale) is registered built in.
//
// Registrations are process-wide and survive Engine::Reset. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/serialization.h"
#include "platform/engine/transform.h"

namespace engine {

namespace detail {
// The fields of T as fields of a Component known to be a T.
template <typename T>
std::vector<FieldInfo<Component>> EraseFields(const FieldList<T>& list) {
  std::vector<FieldInfo<Component>> out;
  for (const auto& f : list.fields()) out.push_back(RetypeField<Component>(f));
  return out;
}
}  // namespace detail

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  bool is_transform = false;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo<Component>> fields;
};

class ComponentRegistry {
 public:
  // Registers T under `name`. Registering the same type under the same name again is a no-op; a name or
  // a type already taken by another registration is refused with an error line. Returns whether T is now
  // registered under `name`.
  template <typename T>
  requires(std::is_base_of_v<Component, T>&& std::is_default_constructible_v<T>) static bool Register(
      std::string name) {
    return Add(Describe<T>(std::move(name)));
  }

  // The entry Register<T> adds, for tables of registrations built before the registry takes calls.
  template <typename T>
  requires(std::is_base_of_v<Component, T>&& std::is_default_constructible_v<T>) static ComponentType
      Describe(std::string name) {
    ComponentType entry;
    entry.name = std::move(name);
    entry.type = typeid(T);
    entry.is_transform = std::is_base_of_v<Transform, T>;
    entry.create = [] { return std::unique_ptr<Component>(new T()); };
    entry.fields = detail::EraseFields(FieldsOf<T>());
    return entry;
  }

  // The registration named `name`, or null.
  static const ComponentType* Find(std::string_view name);
  // The registration of the dynamic type of `c`, or null when that exact type is not registered.
  static const ComponentType* Find(const Component& c);
  static bool Contains(std::string_view name) { return Find(name) != nullptr; }

 private:
  static bool Add(ComponentType entry);
};

}  // namespace engine
