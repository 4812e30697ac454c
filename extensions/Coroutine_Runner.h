#pragma once
// An empty component that only runs frame routines for objects that have no component of their own to
// run them on. Registered as "Coroutine_Runner".
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::Third::Extension {

class Coroutine_Runner final : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "Coroutine_Runner"; }
};

}  // namespace NV::Third::Extension
