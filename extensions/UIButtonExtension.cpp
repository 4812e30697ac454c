/*
 * Turns pointer and submit events into button callbacks, with optional scaling, tinting, long
 * press and a lock between clicks. The pointer handlers keep isPointerDown_ and isPointerInside_
 * and pass control to Down, Up, Press, Enter or Exit, which check the button's state before
 * invoking listeners. Coroutines time the long press, the click lock and the end of a submit;
 * OnDisable clears the pointer flags and OnEnable picks an unfinished lock up again. The static
 * functions at the end build interface objects and do not use a button.
 */
#include "extensions/UIButtonExtension.h"

#include <memory>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/engine_tweens.h"

namespace NV::Third::Extension {
namespace {

constexpr float kScaleSeconds = 0.1f;
// The engine's user-interface layer.
constexpr int kUILayer = 5;

// Press, release and click are limited to the left button; enter and exit are not filtered.
bool IsPrimary(const engine::PointerEventData& eventData) {
  return eventData.button == engine::InputButton::Left;
}

}  // namespace

// Registers the settings on top of those from Selectable. Running state, such as the pointer flags
// and the click lock, is left out.
void UIButtonExtension::Fields(engine::FieldList<UIButtonExtension>& f) {
  f.Inherit<engine::Selectable>();
  f("type", &UIButtonExtension::type);
  f("scaleRate", &UIButtonExtension::scaleRate);
  f("canMoreTouchTime", &UIButtonExtension::canMoreTouchTime);
  f("onLongWaitTime", &UIButtonExtension::onLongWaitTime);
  f("onLongContinue", &UIButtonExtension::onLongContinue);
  f("IsNeedChangeColor", &UIButtonExtension::IsNeedChangeColor);
  f("ChangeColorImage", &UIButtonExtension::ChangeColorImage);
  f("OnExitColor", &UIButtonExtension::OnExitColor);
  f("OnEnterColor", &UIButtonExtension::OnEnterColor);
  f("OnDownColor", &UIButtonExtension::OnDownColor);
}

void UIButtonExtension::ScaleTo(engine::Vector3 target) {
  tween::ScaleTo(transform(), target, kScaleSeconds);
}

// The image is optional: without one, the colour change is silently skipped.
void UIButtonExtension::Tint(engine::Color color) {
  if (engine::Image* image = ChangeColorImage.get()) image->set_color(color);
}

void UIButtonExtension::OnPointerDown(engine::PointerEventData& eventData) {
  if (!IsPrimary(eventData)) return;
  // Must be set before Down, because the LongPress coroutine started there loops only while this
  // flag is true.
  isPointerDown_ = true;
  Down();
  engine::Selectable::OnPointerDown(eventData);
}

void UIButtonExtension::Down() {
  if (!IsActive() || !IsInteractable()) return;
  if (IsNeedChangeColor) Tint(OnDownColor);
  if (type == BTNTYPE::SCALE) ScaleTo(from * scaleRate);
  m_OnDown.Invoke();
  // A listener may have deactivated the button.
  if (IsActive()) StartCoroutine(LongPress());
}

engine::Routine UIButtonExtension::LongPress() {
  downTime = engine::Time::time();
  while (isPointerDown_) {
    // With onLongWaitTime 0.5 and a press at 10.0, the first frame later than 10.5 fires. If
    // onLongContinue is set, the wait restarts from that frame's time, so repeats are at least 0.5
    // apart and missed ones are not made up.
    if (engine::Time::time() - downTime > onLongWaitTime) {
      LongClick();
      if (!onLongContinue) co_return;
      downTime = engine::Time::time();
    }
    co_await engine::WaitForNextFrame{};
  }
}

// Checked again at the moment of firing, since the button may have been deactivated since the
// press.
void UIButtonExtension::LongClick() {
  if (IsActive() && isPointerDown_) m_OnLongClick.Invoke();
}

void UIButtonExtension::OnPointerUp(engine::PointerEventData& eventData) {
  if (!IsPrimary(eventData)) return;
  // Runs before the flag is cleared, because Up ignores a release that has no press on record,
  // such as one after OnDisable has reset the flag.
  Up();
  isPointerDown_ = false;
  engine::Selectable::OnPointerUp(eventData);
}

void UIButtonExtension::Up() {
  if (!IsActive() || !IsInteractable() || !isPointerDown_) return;
  if (type == BTNTYPE::SCALE) ScaleTo(from);
  m_OnUp.Invoke();
}

void UIButtonExtension::OnPointerClick(engine::PointerEventData& eventData) {
  if (!IsPrimary(eventData)) return;
  Press();
}

// Shared by pointer clicks and submits, so the click lock below covers both.
void UIButtonExtension::Press() {
  if (!IsActive() || !IsInteractable()) return;
  if (type == BTNTYPE::SCALE) {
    ScaleTo(from * scaleRate);
    ScaleTo(from);
  }
  if (canMoreTouchTime > 0) {
    // While canMoreTouch is true, clicks are dropped. With canMoreTouchTime 2, a click at 10 sets
    // unlockAt_ to 12, and one at 11 invokes nothing. The lock is taken before the listeners run,
    // so a listener that calls Press again is stopped too.
    if (canMoreTouch) return;
    canMoreTouch = true;
    // Kept as an absolute time so that OnEnable can work out what is left if the coroutine was cut
    // short.
    unlockAt_ = engine::Time::timeAsDouble() + canMoreTouchTime;
    StartCoroutine(Unlock(canMoreTouchTime));
  }
  m_OnClick.Invoke();
}

engine::Routine UIButtonExtension::Unlock(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  canMoreTouch = false;
}

void UIButtonExtension::OnPointerEnter(engine::PointerEventData& eventData) {
  engine::Selectable::OnPointerEnter(eventData);
  isPointerInside_ = true;
  Enter();
}

void UIButtonExtension::Enter() {
  if (!IsActive()) return;
  if (IsNeedChangeColor) {
    Tint(OnEnterColor);
    if (type == BTNTYPE::SCALE) ScaleTo(from * scaleRate);
  }
  m_OnEnter.Invoke();
}

void UIButtonExtension::OnPointerExit(engine::PointerEventData& eventData) {
  // Exit tests isPointerInside_, so the flag is cleared only afterwards; clearing it first would
  // suppress the exit callback.
  Exit();
  isPointerInside_ = false;
  engine::Selectable::OnPointerExit(eventData);
}

void UIButtonExtension::Exit() {
  if (!IsActive() || !isPointerInside_) return;
  if (IsNeedChangeColor) {
    Tint(OnExitColor);
    ScaleTo(from);
  }
  if (type == BTNTYPE::SCALE) ScaleTo(from);
  m_OnExit.Invoke();
}

void UIButtonExtension::OnSubmit(engine::BaseEventData& /*eventData*/) {
  Press();
  // Tested again after Press, whose listeners may have switched the button off; a coroutine should
  // not start on an inactive object.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(FinishSubmit());
}

// Shows the pressed look for the length of the colour fade, in real time so that a changed time
// scale does not matter, then returns to whatever state holds by then.
engine::Routine UIButtonExtension::FinishSubmit() {
  co_await engine::WaitForSecondsRealtime{colors().fadeDuration};
  DoStateTransition(currentSelectionState(), false);
}

void UIButtonExtension::OnEnable() {
  engine::Selectable::OnEnable();
  // The unlock routine stops with the object; a lock must not outlive its time because the button was
  // inactive meanwhile.
  if (canMoreTouch) {
    // With unlockAt_ at 12, enabling at 11.5 restarts the routine for 0.5 seconds, while enabling
    // at 13 gives -1 and unlocks at once.
    const double remaining = unlockAt_ - engine::Time::timeAsDouble();
    if (remaining <= 0) {
      canMoreTouch = false;
    } else {
      StartCoroutine(Unlock(static_cast<float>(remaining)));
    }
  }
}

void UIButtonExtension::OnDisable() {
  engine::Selectable::OnDisable();
  // No release or exit can be counted on while inactive, so both flags are reset; this also ends
  // the long-press loop's condition.
  isPointerDown_ = false;
  isPointerInside_ = false;
  if (IsNeedChangeColor) {
    Tint(OnExitColor);
    ScaleTo(from);
  }
}

// Prefers the child named "Text". If there is none, or it has no text component, the first child
// is tried, and the result may still be null.
engine::Text* UIButtonExtension::Caption() const {
  const engine::Transform* t = transform();
  if (engine::Transform* named = t->Find("Text"))
    if (auto* caption = named->gameObject()->GetComponent<engine::Text>()) return caption;
  if (t->childCount() > 0) return t->GetChild(0)->gameObject()->GetComponent<engine::Text>();
  return nullptr;
}

// nullopt means there is no caption at all, as distinct from a caption with empty text.
std::optional<std::string> UIButtonExtension::text() const {
  if (engine::Text* caption = Caption()) return caption->text();
  return std::nullopt;
}

void UIButtonExtension::set_text(std::string value) {
  if (engine::Text* caption = Caption()) caption->set_text(std::move(value));
}

engine::GameObject* UIButtonExtension::CreateUIElementRoot(std::string name, engine::Vector2 size) {
  auto* go = engine::GameObject::Create(std::move(name), std::make_unique<engine::RectTransform>());
  static_cast<engine::RectTransform*>(go->transform())->set_sizeDelta(size);
  return go;
}

engine::GameObject* UIButtonExtension::CreateUIElementRoot(std::string name, float w, float h) {
  return CreateUIElementRoot(std::move(name), engine::Vector2{w, h});
}

// A null `parent` is allowed: SetParentAndAlign then does nothing and the object stays without a
// parent.
engine::GameObject* UIButtonExtension::CreateUIObject(std::string name, engine::GameObject* parent) {
  auto* go = engine::GameObject::Create(std::move(name), std::make_unique<engine::RectTransform>());
  SetParentAndAlign(go, parent);
  return go;
}

engine::GameObject* UIButtonExtension::CreateUIText(std::string name, std::string text,
                                                    engine::GameObject* parent) {
  engine::GameObject* go = CreateUIObject(std::move(name), parent);
  auto* label = go->AddComponent<engine::Text>();
  label->set_text(std::move(text));
  label->set_alignment(engine::TextAnchor::MiddleCenter);
  SetDefaultTextValues(label);
  // The cast relies on CreateUIObject having given the object a rectangle transform. Anchors from
  // (0, 0) to (1, 1) with a zero size delta make the label fill its parent and follow its size.
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  rect->set_anchorMin({0.0f, 0.0f});
  rect->set_anchorMax({1.0f, 1.0f});
  rect->set_sizeDelta({0.0f, 0.0f});
  return go;
}

void UIButtonExtension::SetDefaultTextValues(engine::Text* lbl) {
  // Dark grey: 50 / 255 is about 0.196 per channel, fully opaque.
  if (lbl != nullptr) lbl->set_color({50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f});
}

void UIButtonExtension::SetParentAndAlign(engine::GameObject* child, engine::GameObject* parent) {
  if (child == nullptr || parent == nullptr) return;
  // With false the local values are kept and not the world position, so the child is laid out
  // relative to its new parent.
  child->transform()->SetParent(parent->transform(), false);
  SetLayerRecursively(child, parent->layer());
}

// Sets the object first, then goes down through its children, so whole subtrees end on the same
// layer.
void UIButtonExtension::SetLayerRecursively(engine::GameObject* go, int layer) {
  if (go == nullptr) return;
  go->set_layer(layer);
  for (engine::Transform* child : go->transform()->children())
    SetLayerRecursively(child->gameObject(), layer);
}

// Builds a root object without a parent, drawn over the screen. The raycaster is what lets
// elements under this canvas receive pointer events.
engine::GameObject* UIButtonExtension::CreateNewUI() {
  auto* go = engine::GameObject::Create("Canvas", std::make_unique<engine::RectTransform>());
  go->set_layer(kUILayer);
  go->AddComponent<engine::Canvas>()->set_renderMode(engine::RenderMode::ScreenSpaceOverlay);
  go->AddComponent<engine::CanvasScaler>();
  go->AddComponent<engine::GraphicRaycaster>();
  return go;
}

}  // namespace NV::Third::Extension
