#pragma once
// A value-type binder: an engine value type that crosses between scripts and the host by value (the
// internal calls take and fill it through a pointer). Registering one checks that the managed struct has
// exactly the engine's layout, float components in order, so that crossing never reads or writes past
// either side's value.
#include <cstddef>
#include <span>
#include <string_view>

namespace NV::Plugin::IL {

class ScriptDomain;

class ValueTypeBinder {
 public:
  virtual ~ValueTypeBinder() = default;
  // Full name of the managed struct ("Engine.Vector3").
  virtual std::string_view ManagedName() const = 0;
  // sizeof the engine's value type.
  virtual std::size_t HostSize() const = 0;
  // The names of its float components, in memory order.
  virtual std::span<const std::string_view> Components() const = 0;

  // Checks the managed layout in `domain` and registers the binder there. False (with an error line
  // naming the difference) when the layouts differ or the struct is missing.
  bool RegisterIn(ScriptDomain& domain) const;
};

}  // namespace NV::Plugin::IL
