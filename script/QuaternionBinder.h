#pragma once
// The binder of the rotation quaternion (engine::Quaternion, Engine.Quaternion in scripts).
#include "script/ValueTypeBinder.h"

namespace NV::Plugin::IL {

class QuaternionBinder : public ValueTypeBinder {
 public:
  std::string_view ManagedName() const override;
  std::size_t HostSize() const override;
  std::span<const std::string_view> Components() const override;
};

}  // namespace NV::Plugin::IL
