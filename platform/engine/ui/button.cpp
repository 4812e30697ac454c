#include "platform/engine/ui/button.h"

#include "platform/engine/ui/event_data.h"

namespace engine {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  on_click_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  // A click handler may have disabled the button or turned it off.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(FinishSubmit());
}

Routine Button::FinishSubmit() {
  co_await WaitForSecondsRealtime{colors().fadeDuration};
  DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
