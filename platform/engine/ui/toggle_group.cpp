/*
 * Holds the toggles that exclude one another and switches them through their own setters, so each
 * runs its usual fade and, if asked, its event. Those setters call back into the group to learn
 * whether a toggle may go off. References in the list can be empty, so loops test each entry, and
 * registering or unregistering drops the empty ones.
 */
#include "platform/engine/ui/toggle_group.h"

#include <algorithm>

#include "platform/engine/ui/toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t.get() == toggle; }))
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Listeners run by the setters may register or unregister toggles, so the loop walks a copy.
  const auto toggles = toggles_;
  for (const auto& t : toggles) {
    // `toggle` is on already, so AnyTogglesOn holds and Set lets the others go off.
    if (!t || t.get() == toggle || !t->isOn()) continue;
    if (sendCallback)
      t->set_isOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  // Every toggle goes off, even where the group would otherwise keep the last one on.
  const bool keep = allow_switch_off_;
  allow_switch_off_ = true;
  const auto toggles = toggles_;
  for (const auto& t : toggles) {
    if (!t) continue;
    if (sendCallback)
      t->set_isOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allow_switch_off_ = keep;
}

void ToggleGroup::Fields(FieldList<ToggleGroup>& f) {
  f("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::set_allowSwitchOff);
}

}  // namespace engine
