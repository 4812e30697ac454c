#pragma once
// Ties a scene object's app timers to its life: added to every object that owns a timer (at most one per
// object), it kills all of that object's timers, in both tick lists, when the object is destroyed.
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::Third::Extension {

class AppTimerWatcher : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "AppTimerWatcher"; }

  void OnDestroy() override;
};

}  // namespace NV::Third::Extension
