#pragma once
// Ties a scene object's reply blocks to its life: put on every object that owns a block (at most one per
// object), it drops the object's handler, and with it every block, when the object is destroyed. A reply
// already queued for one of those blocks is then dropped with a warning by the pump.
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::Third::Native {

class NativeComminicaterBlockWatcher : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "NativeComminicaterBlockWatcher"; }

  void OnDestroy() override;
};

}  // namespace NV::Third::Native
