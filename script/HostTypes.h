#pragma once
// Which managed class stands for an engine type in scripts, for the wrappers the host makes of engine
// objects and for AddComponent of a host type. The built-in rows are in the folder's name table; other
// layers add theirs at start-up (before the first domain), a row per engine type.
#include <string>
#include <string_view>

namespace NV::Plugin::IL {

class HostTypes {
 public:
  HostTypes() = delete;

  // `engine_type` is the engine's type name (`Object::TypeName()`, the component registry's name);
  // `managed_name` the full name of the scriptapi class. A second row for the same engine type is ignored.
  static void Add(std::string engine_type, std::string managed_name);
  // The managed class name of an engine type name; empty when the table has none.
  static std::string_view ManagedName(std::string_view engine_type);
  // The engine type name of a managed class name; empty when the table has none.
  static std::string_view EngineName(std::string_view managed_name);
};

}  // namespace NV::Plugin::IL
