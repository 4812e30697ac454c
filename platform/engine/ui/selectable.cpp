/*
 * Turns pointer and selection callbacks into three flags, derives one state from them and the
 * interactable check, and draws that state on the target graphic. Most paths have the same shape:
 * store the new value, then, if the component is active and enabled, pass currentSelectionState()
 * to DoStateTransition. The state is never stored, so a property set while disabled takes effect
 * at the next OnEnable. InstantClearState is the exception and writes to the graphic directly.
 * Select and OnPointerDown only ask the event system for the selection; has_selection_ itself
 * follows in OnSelect, OnDeselect and OnEnable.
 */
#include "platform/engine/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/detail/ui_state.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"

namespace engine {

void ColorBlock::Fields(FieldList<ColorBlock>& f) {
  f("normalColor", &ColorBlock::normalColor);
  f("highlightedColor", &ColorBlock::highlightedColor);
  f("pressedColor", &ColorBlock::pressedColor);
  f("selectedColor", &ColorBlock::selectedColor);
  f("disabledColor", &ColorBlock::disabledColor);
  f("colorMultiplier", &ColorBlock::colorMultiplier);
  f("fadeDuration", &ColorBlock::fadeDuration);
}

void SpriteState::Fields(FieldList<SpriteState>& f) {
  f("highlightedSprite", &SpriteState::highlightedSprite);
  f("pressedSprite", &SpriteState::pressedSprite);
  f("selectedSprite", &SpriteState::selectedSprite);
  f("disabledSprite", &SpriteState::disabledSprite);
}

namespace {

// Both pointers must be non-null. Without the test on `go`, a null object would match an event
// system that has nothing selected.
bool IsSelectedIn(const EventSystem* es, const GameObject* go) {
  return es && go && es->currentSelectedGameObject() == go;
}

}  // namespace

void Selectable::set_interactable(bool on) {
  // An unchanged value must not restart a fade or touch the selection.
  if (interactable_ == on) return;
  interactable_ = on;
  EventSystem* es = EventSystem::current();
  // interactable_ is already false here, so a callback run by the deselection computes Disabled.
  // IsSelectedIn has to come first in the condition because it also proves `es` non-null for the
  // alreadySelecting() call, which keeps one selection change from starting inside another.
  if (!on && IsSelectedIn(es, gameObject()) && !es->alreadySelecting()) es->SetSelectedGameObject(nullptr);
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_transition(Transition transition) {
  if (transition_ == transition) return;
  // Undo what the old transition showed before the new one takes over.
  if (transition_ == Transition::ColorTint)
    if (Graphic* g = targetGraphic()) g->CrossFadeColor(Color::white(), 0, true, true);
  // Tint and override sprite are separate settings on the graphic, so the new transition would not
  // overwrite what the old one left there.
  if (transition_ == Transition::SpriteSwap)
    if (Image* img = image()) img->set_overrideSprite(nullptr);
  // Must be assigned between the undo and the redraw: the undo tests the old value, while
  // DoStateTransition switches on the new one.
  transition_ = transition;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::set_colors(const ColorBlock& colors) {
  colors_ = colors;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_spriteState(const SpriteState& state) {
  sprite_state_ = state;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_targetGraphic(Graphic* graphic) {
  target_graphic_ = graphic;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

// Null both when there is no target and when the target is some other kind of graphic. Callers
// test for it, so a sprite swap on a non-image shows nothing.
Image* Selectable::image() const {
  return dynamic_cast<Image*>(targetGraphic());
}

// Virtual, and used by currentSelectionState, so an override also changes which state is drawn.
bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(transform());
}

// Several flags are often set together. After a left press on a hovered control all three can be
// true and the result is Pressed; on release it falls to Selected, not Highlighted, and reaches
// Highlighted only once the selection is gone.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointer_down_) return SelectionState::Pressed;
  if (has_selection_) return SelectionState::Selected;
  if (pointer_inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// Not the same as being in the Highlighted state: this stays true while the control is also
// pressed or selected.
bool Selectable::IsHighlighted() const {
  return isActiveAndEnabled() && IsInteractable() && pointer_inside_;
}
bool Selectable::IsPressed() const {
  return isActiveAndEnabled() && IsInteractable() && pointer_down_;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (es && !es->alreadySelecting()) es->SetSelectedGameObject(gameObject());
}

// Builds a fresh vector of non-owning pointers, so a caller may enable or disable controls while
// walking the result without disturbing its iteration.
std::vector<Selectable*> Selectable::allSelectables() {
  std::vector<Selectable*> out;
  for (const auto& s : detail::Ui().selectables)
    if (s && s->isActiveAndEnabled()) out.push_back(s.get());
  return out;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // Nothing is drawn on an object that is inactive in the hierarchy, which is why
  // InstantClearState cannot go through here.
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  switch (transition_) {
    case Transition::ColorTint: {
      Color c = colors_.normalColor;
      switch (state) {
        case SelectionState::Normal:
          break;
        case SelectionState::Highlighted:
          c = colors_.highlightedColor;
          break;
        case SelectionState::Pressed:
          c = colors_.pressedColor;
          break;
        case SelectionState::Selected:
          c = colors_.selectedColor;
          break;
        case SelectionState::Disabled:
          c = colors_.disabledColor;
          break;
      }
      // With the default colours, Pressed gives a red of 0.7843137 * 1.0 faded over 0.1 seconds,
      // or over 0 when `instant` is set.
      if (Graphic* g = targetGraphic())
        g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
      break;
    }
    case Transition::SpriteSwap: {
      // Stays empty for Normal and for a state with no sprite. The empty pointer is still handed
      // to the image, because that is what removes the previous state's sprite.
      std::shared_ptr<Sprite> sprite;
      switch (state) {
        case SelectionState::Normal:
          break;
        case SelectionState::Highlighted:
          sprite = sprite_state_.highlightedSprite;
          break;
        case SelectionState::Pressed:
          sprite = sprite_state_.pressedSprite;
          break;
        case SelectionState::Selected:
          sprite = sprite_state_.selectedSprite;
          break;
        case SelectionState::Disabled:
          sprite = sprite_state_.disabledSprite;
          break;
      }
      if (Image* img = image()) img->set_overrideSprite(std::move(sprite));
      break;
    }
    case Transition::None:
    case Transition::Animation:
      break;
  }
}

void Selectable::InstantClearState() {
  pointer_inside_ = false;
  pointer_down_ = false;
  has_selection_ = false;
  // Straight to the graphic: this also runs while the object is being deactivated.
  if (transition_ == Transition::ColorTint) {
    if (Graphic* g = targetGraphic())
      g->CrossFadeColor(colors_.normalColor * colors_.colorMultiplier, 0, true, true);
  } else if (transition_ == Transition::SpriteSwap) {
    if (Image* img = image()) img->set_overrideSprite(nullptr);
  }
}

// While the component is disabled the callers still update their flags; only the drawing is
// skipped.
void Selectable::EvaluateAndTransition() {
  if (!isActiveAndEnabled()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  EventSystem* es = EventSystem::current();
  // Selection is requested before pointer_down_ is set, so if OnSelect runs inside this call it
  // draws Selected first, and the evaluation below then moves on to Pressed.
  if (IsInteractable() && es) es->SetSelectedGameObject(gameObject(), &eventData);
  // Set even when the control is not interactable. currentSelectionState hides it behind Disabled,
  // and if the control becomes interactable while still held it shows Pressed.
  pointer_down_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Same filter as OnPointerDown, so releasing another button does not end a left press.
  if (eventData.button != InputButton::Left) return;
  pointer_down_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointer_inside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  has_selection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  has_selection_ = false;
  EvaluateAndTransition();
}

void Selectable::Awake() {
  // A graphic that was assigned explicitly wins; the lookup only fills an empty reference.
  if (!target_graphic_) target_graphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  detail::Enlist(detail::Ui().selectables, this);
  // Read back from the event system, because OnDisable cleared the flag and the selection may have
  // been made while this was disabled.
  has_selection_ = IsSelectedIn(EventSystem::current(), gameObject());
  // A press that arrived while disabled must not show as Pressed now.
  pointer_down_ = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  detail::Delist(detail::Ui().selectables, this);
  InstantClearState();
}

void Selectable::OnTransformParentChanged() {
  // A new parent can mean different canvas groups above, and so a different answer from
  // IsInteractable.
  OnCanvasGroupChanged();
}

void Selectable::OnCanvasGroupChanged() {
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

// Binds the members directly rather than the setters, so filling them in starts no transition. The
// pointer and selection flags are runtime state and are not listed.
void Selectable::Fields(FieldList<Selectable>& f) {
  f("interactable", &Selectable::interactable_);
  f("transition", &Selectable::transition_);
  f("colors", &Selectable::colors_);
  f("spriteState", &Selectable::sprite_state_);
  f("targetGraphic", &Selectable::target_graphic_);
}

}  // namespace engine
