#pragma once
// The base of UI controls a user can operate: it tracks the pointer over it and pressing it, and its
// selection by the event system, and shows its state through its target graphic (colour tint or sprite
// swap).
//
// States, first match wins: Disabled (not interactable), Pressed (the primary button or a touch is down
// on it), Selected, Highlighted (a pointer is over it), Normal. A control is interactable when its own
// flag is set and every canvas group above allows interaction (canvas_group.h). Only the primary button
// presses; any pointer highlights. Pressing an interactable control selects it. Colour transitions fade
// the target graphic's renderer tint in real time over `colors.fadeDuration`; they happen at once when
// the control is enabled and when it is disabled.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/event_handlers.h"

namespace engine {

class Graphic;
class Image;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  // Multiplies every state colour.
  float colorMultiplier = 1.0f;
  // Real seconds.
  float fadeDuration = 0.1f;

  static void Fields(FieldList<ColorBlock>& f);
  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

// Sprites shown by a sprite-swap transition; a state without one shows the image's own sprite.
struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> selectedSprite;
  std::shared_ptr<Sprite> disabledSprite;

  static void Fields(FieldList<SpriteState>& f);
};

class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // Animation is kept for documents; there is no animator to drive, so it shows nothing.
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Selectable() = default;
  std::string_view TypeName() const override { return "Selectable"; }

  bool interactable() const { return interactable_; }
  // Turning it off also gives up the event system's selection.
  void set_interactable(bool on);
  Transition transition() const { return transition_; }
  void set_transition(Transition transition);
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& colors);
  const SpriteState& spriteState() const { return sprite_state_; }
  void set_spriteState(const SpriteState& state);
  Graphic* targetGraphic() const { return target_graphic_.get(); }
  void set_targetGraphic(Graphic* graphic);
  // The target graphic when it is an image.
  Image* image() const;

  // Own flag and canvas groups.
  virtual bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  // Makes this the event system's selected object.
  void Select();

  // Every enabled selectable, in the order they were enabled.
  static std::vector<Selectable*> allSelectables();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  // A canvas group above changed: the interactable state may have.
  virtual void OnCanvasGroupChanged();

  static void Fields(FieldList<Selectable>& f);

 protected:
  // Shows `state`; `instant` skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Forgets pointer and selection state and shows Normal at once.
  void InstantClearState();
  bool IsHighlighted() const;
  bool IsPressed() const;
  bool isPointerInside() const { return pointer_inside_; }
  bool isPointerDown() const { return pointer_down_; }
  bool hasSelection() const { return has_selection_; }
  void EvaluateAndTransition();

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState sprite_state_;
  Ref<Graphic> target_graphic_;

  bool pointer_inside_ = false;
  bool pointer_down_ = false;
  bool has_selection_ = false;
};

}  // namespace engine
