#pragma once
// A selectable that raises `onClick` when clicked with the primary button (a press and release over it)
// or submitted with the confirm key, while it is active and interactable. A submit also flashes the
// pressed state for the fade duration (real time).
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  using ButtonClickedEvent = Event<>;

  Button() = default;
  std::string_view TypeName() const override { return "Button"; }

  ButtonClickedEvent& onClick() { return on_click_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  static void Fields(FieldList<Button>& f) { f.Inherit<Selectable>(); }

 private:
  void Press();
  Routine FinishSubmit();

  ButtonClickedEvent on_click_;
};

}  // namespace engine
