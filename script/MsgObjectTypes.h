#pragma once
// Which engine type a scriptapi class stands for on the message bus, so that one message type means the
// same on both sides: a script's Action<Engine.GameObject> and a lobby handler taking `engine::GameObject*`
// share the bus name `MsgObjectTypeName<engine::GameObject>`, and an argument crosses as the engine object
// itself. A class without a row (a town's own class, a core-library class) travels under its managed full
// name as the script object; only script handlers can take it.
//
// The built-in rows cover the scriptapi classes of this folder; a layer that adds a scriptapi class for an
// engine type adds its row at start-up, before the first domain. Main thread only.
#include <string>
#include <string_view>
#include <type_traits>

#include "core/MsgHandler.h"
#include "platform/engine/object.h"

namespace NV::Plugin::IL {

class MsgObjectTypes {
 public:
  MsgObjectTypes() = delete;

  struct Row {
    std::string managed_name{};
    // MsgObjectTypeName<T> of the engine type.
    std::string_view bus_name{};
    // The engine object as the `T*` a bus slot carries (null when it is no T).
    void* (*to_slot)(engine::Object*) = nullptr;
    // The object a bus slot's `T*` points at.
    engine::Object* (*from_slot)(const void* slot) = nullptr;
  };

  // Adds the row of `managed_name` ("Engine.GameObject") for the engine type T. A second row for the same
  // managed class is ignored.
  template <class T>
  static void Add(std::string managed_name) {
    static_assert(std::is_base_of_v<engine::Object, T>, "a bus object row is for an engine object type");
    AddRow({.managed_name = std::move(managed_name),
            .bus_name = NV::Game::Core::MsgObjectTypeName<T>::value,
            .to_slot = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); },
            .from_slot = [](const void* slot) -> engine::Object* { return *static_cast<T* const*>(slot); }});
  }

  // The row of a managed class's full name; null when it has none.
  static const Row* Find(std::string_view managed_name);

 private:
  static void AddRow(Row row);
};

}  // namespace NV::Plugin::IL
