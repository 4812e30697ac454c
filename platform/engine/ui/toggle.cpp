/*
 * Flips an on/off state and keeps the check mark, the listeners and the group in step with it.
 * Clicks, submits and both setters end in Set, which changes the state, lets the group overrule it
 * or turn others off, then fades the graphic and raises the event. A toggle joins its group's list
 * when enabled and leaves it when disabled.
 */
#include "platform/engine/ui/toggle.h"

#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/toggle_group.h"

namespace engine {

void Toggle::set_isOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::set_graphic(Graphic* graphic) {
  graphic_ = graphic;
  PlayEffect(true);
}

void Toggle::set_group(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    // Register before notifying: without `allowSwitchOff`, the others go off only if the list
    // already holds a toggle that is on.
    group->RegisterToggle(this);
    if (is_on_) group->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (is_on_ == on) return;
  // Changed before the group is asked, so AnyTogglesOn no longer counts this toggle when it goes
  // off.
  is_on_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // The last toggle that is on in a group that can't be all off stays on.
    if (is_on_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      is_on_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  // The group kept it on: no fade and no event.
  if (is_on_ != on) return;
  PlayEffect(toggle_transition_ == ToggleTransition::None);
  if (notify) on_value_changed_.Invoke(is_on_);
}

void Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  set_isOn(!is_on_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(is_on_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) {
  InternalToggle();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    if (is_on_) g->NotifyToggleOn(this);
  }
  PlayEffect(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::Fields(FieldList<Toggle>& f) {
  f.Inherit<Selectable>();
  f("isOn", &Toggle::is_on_);
  f("toggleTransition", &Toggle::toggle_transition_);
  f("graphic", &Toggle::graphic_);
  f("group", &Toggle::group_);
}

}  // namespace engine
