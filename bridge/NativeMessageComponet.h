#pragma once
// The per-frame pump of the host message queue; the launcher puts it on its persistent object.
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::Third::Native {

class NativeMessageComponet : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "NativeMessageComponet"; }

  // Runs `NativeMessageDistributer::Process` once per frame.
  void Update() override;
};

}  // namespace NV::Third::Native
