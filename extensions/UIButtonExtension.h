#pragma once
// The lobby's button: the engine's selectable extended with six parameterless events (click, long click,
// down, up, enter, exit), an optional press-scale animation, an optional tint of one image, a lock
// against repeated clicks and access to its caption.
//
// Down, up and click come from the primary pointer button only (a touch counts as primary), and only
// while the button is active and interactable; enter and exit come from any pointer and need only the
// button to be active. A press held for more than `onLongWaitTime` seconds of game time raises
// `onLongClick` (again every `onLongWaitTime` while held with `onLongContinue`); a release over the
// button then still clicks. With `canMoreTouchTime` above 0 an accepted click locks the button against
// further clicks for that many seconds of game time (a swallowed click still plays its animation); the
// lock runs out also while the button is inactive. Scale animations are 0.1 s tweens of the button's
// own scale, back to (1, 1, 1) at rest. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/event_handlers.h"
#include "platform/engine/ui/selectable.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace NV::Third::Extension {

class UIButtonExtension : public engine::Selectable,
                          public engine::IPointerClickHandler,
                          public engine::ISubmitHandler {
 public:
  enum class BTNTYPE { NONE = 0, SCALE = 1 };
  // Listeners are called in the order they were added.
  using ButtonClickedEvent = engine::Event<>;

  UIButtonExtension() = default;
  std::string_view TypeName() const override { return "UIButtonExtension"; }

  // Authored settings.
  BTNTYPE type = BTNTYPE::NONE;
  // Scale factor while pressed.
  float scaleRate = 1.1f;
  // Seconds of the repeat-click lock; 0 or less: no lock.
  float canMoreTouchTime = 0.0f;
  // Seconds of holding before a long click.
  float onLongWaitTime = 1.5f;
  bool onLongContinue = false;
  // Tint `ChangeColorImage` on down, enter and exit.
  bool IsNeedChangeColor = false;
  engine::Ref<engine::Image> ChangeColorImage;
  engine::Color OnExitColor{0, 0, 0, 0};
  engine::Color OnEnterColor{0, 0, 0, 0};
  engine::Color OnDownColor{0, 0, 0, 0};

  // Run-time state.
  // The repeat-click lock is engaged.
  bool canMoreTouch = false;
  // The rest scale the animations return to.
  engine::Vector3 from{1.0f, 1.0f, 1.0f};
  // Game time of the press, or of the last long click.
  float downTime = 0.0f;

  ButtonClickedEvent& onClick() { return m_OnClick; }
  ButtonClickedEvent& onLongClick() { return m_OnLongClick; }
  ButtonClickedEvent& onDown() { return m_OnDown; }
  ButtonClickedEvent& onUp() { return m_OnUp; }
  ButtonClickedEvent& onEnter() { return m_OnEnter; }
  ButtonClickedEvent& onExit() { return m_OnExit; }
  bool isDown() const { return isPointerDown_; }
  bool isEnter() const { return isPointerInside_; }

  // The caption: the text of the child "Text", else of the first child; nothing when there is none.
  // Writing without a caption does nothing.
  std::optional<std::string> text() const;
  void set_text(std::string value);

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;

  void OnEnable() override;
  // Forgets the pointer (a running long press ends), and with tinting shows the exit tint at rest scale.
  void OnDisable() override;

  // Helpers offered with the button for building UI in code.
  // The first object of type T named `name`, also among inactive ones; null when none.
  template <typename T>
  static T* findRes(std::string_view name);
  // A new object with a rect transform of that size.
  static engine::GameObject* CreateUIElementRoot(std::string name, engine::Vector2 size);
  static engine::GameObject* CreateUIElementRoot(std::string name, float w, float h);
  // A new object with a rect transform, under `parent` in its local frame with its layer.
  static engine::GameObject* CreateUIObject(std::string name, engine::GameObject* parent);
  // `CreateUIObject` with a centred text that fills the parent.
  static engine::GameObject* CreateUIText(std::string name, std::string text, engine::GameObject* parent);
  // Text colour (50, 50, 50) / 255, opaque.
  static void SetDefaultTextValues(engine::Text* lbl);
  // Nothing for a null parent; else `child` under it in its local frame, with its layer down the tree.
  static void SetParentAndAlign(engine::GameObject* child, engine::GameObject* parent);
  static void SetLayerRecursively(engine::GameObject* go, int layer);
  // "Canvas" on the UI layer: an overlay canvas with a scaler and a raycaster.
  static engine::GameObject* CreateNewUI();

  static void Fields(engine::FieldList<UIButtonExtension>& f);

 private:
  bool IsActive() const { return isActiveAndEnabled(); }
  void ScaleTo(engine::Vector3 target);
  void Tint(engine::Color color);
  void Down();
  void Up();
  void Press();
  void Enter();
  void Exit();
  void LongClick();
  engine::Text* Caption() const;
  engine::Routine LongPress();
  engine::Routine Unlock(float seconds);
  engine::Routine FinishSubmit();

  ButtonClickedEvent m_OnClick;
  ButtonClickedEvent m_OnLongClick;
  ButtonClickedEvent m_OnDown;
  ButtonClickedEvent m_OnUp;
  ButtonClickedEvent m_OnEnter;
  ButtonClickedEvent m_OnExit;
  bool isPointerDown_ = false;
  bool isPointerInside_ = false;
  // Game time at which the repeat-click lock runs out.
  double unlockAt_ = 0.0;
};

}  // namespace NV::Third::Extension

#include "platform/engine/engine.h"

template <typename T>
T* NV::Third::Extension::UIButtonExtension::findRes(std::string_view name) {
  for (T* candidate : engine::Engine::FindObjectsOfType<T>(true))
    if (candidate->name() == name) return candidate;
  return nullptr;
}
