#pragma once
// A selectable with an on/off state, flipped by a click with the primary button or by submit. Its
// `graphic` (the check mark) shows while on, faded in and out over 0.1 s with the Fade transition. In a
// group, turning one toggle on turns the others off.
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  using ToggleEvent = Event<bool>;

  Toggle() = default;
  std::string_view TypeName() const override { return "Toggle"; }

  bool isOn() const { return is_on_; }
  // Raises `onValueChanged` when the state changes.
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleTransition toggleTransition() const { return toggle_transition_; }
  void set_toggleTransition(ToggleTransition t) { toggle_transition_ = t; }
  Graphic* graphic() const { return graphic_.get(); }
  void set_graphic(Graphic* graphic);
  ToggleGroup* group() const { return group_.get(); }
  void set_group(ToggleGroup* group);
  ToggleEvent& onValueChanged() { return on_value_changed_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<Toggle>& f);

 private:
  void Set(bool on, bool notify);
  void InternalToggle();
  void PlayEffect(bool instant);

  bool is_on_ = false;
  ToggleTransition toggle_transition_ = ToggleTransition::Fade;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
  ToggleEvent on_value_changed_;
};

}  // namespace engine
