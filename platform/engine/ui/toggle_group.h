#pragma once
// Keeps at most one of its toggles on: turning one on turns the others off. Without
// `allowSwitchOff`, the last toggle that is on cannot be turned off by clicking it.
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {

class Toggle;

class ToggleGroup : public MonoBehaviour {
 public:
  ToggleGroup() = default;
  std::string_view TypeName() const override { return "ToggleGroup"; }

  bool allowSwitchOff() const { return allow_switch_off_; }
  void set_allowSwitchOff(bool on) { allow_switch_off_ = on; }

  // `toggle` was turned on: every other toggle of the group goes off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);

  static void Fields(FieldList<ToggleGroup>& f);

 private:
  bool allow_switch_off_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
