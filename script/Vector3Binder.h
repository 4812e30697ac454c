#pragma once
// The binder of the 3-component float vector (engine::Vector3, Engine.Vector3 in scripts).
#include "script/ValueTypeBinder.h"

namespace NV::Plugin::IL {

class Vector3Binder : public ValueTypeBinder {
 public:
  std::string_view ManagedName() const override;
  std::size_t HostSize() const override;
  std::span<const std::string_view> Components() const override;
};

}  // namespace NV::Plugin::IL
