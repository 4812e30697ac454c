/*
 * Polls touch, mouse and keyboard state in Process and turns it into UI events. Each pointer has
 * an entry in pointers_ that outlives the frame and carries its last position, press target, drag
 * target and click count; a touch's entry is erased on release, while the mouse's entries stay
 * until ClearPointers. For each pointer the order is fixed: update delta and position, raycast,
 * press, release, hover, drag, since each step reads what the earlier ones stored. Touch and mouse
 * share the press, release, move and drag steps and differ in how a release treats hover.
 */
#include "platform/engine/ui/standalone_input_module.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/input.h"

namespace engine {
namespace {

// Compares squared lengths to avoid a square root. With a threshold of 10, a move of (6, 8) gives
// 36 + 64 = 100 and starts a drag, while (6, 7) gives 85 and does not.
bool ShouldStartDrag(Vector2 press, Vector2 now, float threshold, bool use_threshold) {
  return !use_threshold || (press - now).sqrMagnitude() >= threshold * threshold;
}

}  // namespace

void StandaloneInputModule::ActivateModule() {
  EventSystem* es = eventSystem();
  if (!es) return;
  // An existing selection is kept and sent again; the event system's first object is only the
  // fallback.
  GameObject* to_select = es->currentSelectedGameObject();
  if (!to_select) to_select = es->firstSelectedGameObject();
  es->SetSelectedGameObject(to_select, &GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() {
  ClearPointers();
}

void StandaloneInputModule::ClearPointers() {
  // The entries are moved to a local map before any exit handler runs, so a handler that reaches
  // this module finds no pointers and cannot invalidate the loop. The clear() is needed because a
  // moved-from map has unspecified contents. The event data is freed when this function returns.
  auto pointers = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, data] : pointers) HandlePointerExitAndEnter(*data, nullptr);
  if (EventSystem* es = eventSystem(); es && !es->alreadySelecting())
    es->SetSelectedGameObject(nullptr, &GetBaseEventData());
}

// Unknown ids give false. Hover for the mouse is kept on the left button's pointer, so that is the
// id to ask with.
bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second->pointerEnter;
}

void StandaloneInputModule::Process() {
  EventSystem* es = eventSystem();
  if (!es) return;
  const bool used = SendUpdateEventToSelectedObject();
  // An object that used the update event, such as one taking keyboard input, keeps Return and
  // Escape from also submitting or cancelling.
  if (es->sendNavigationEvents && !used) SendSubmitEventToSelectedObject();
  // Any touch this frame, even one that is just ending, suppresses mouse processing entirely, so
  // the two never act in the same call.
  if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
}

// Relies on Process having checked that the event system exists; SendSubmitEventToSelectedObject
// does too.
bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  GameObject* selected = eventSystem()->currentSelectedGameObject();
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  ExecuteEvents::Execute(selected, data, ExecuteEvents::updateSelectedHandler);
  return data.used();
}

void StandaloneInputModule::SendSubmitEventToSelectedObject() {
  // Looked up again rather than passed in, because the update handler may have changed the
  // selection.
  GameObject* selected = eventSystem()->currentSelectedGameObject();
  if (!selected) return;
  BaseEventData& data = GetBaseEventData();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))
    ExecuteEvents::Execute(selected, data, ExecuteEvents::submitHandler);
  // The selection is read once more for cancel, since a submit handler run just above may have
  // moved it. If both keys go down in one frame, submit is sent before cancel.
  if (Input::GetKeyDown(KeyCode::Escape))
    ExecuteEvents::Execute(eventSystem()->currentSelectedGameObject(), data, ExecuteEvents::cancelHandler);
}

// `created` tells the caller that the stored position is not yet meaningful, so no delta may be
// computed from it. The reference stays valid while other pointers are added, because the data is
// held by unique_ptr, and ends when the entry is erased.
PointerEventData& StandaloneInputModule::PointerData(int id, bool& created) {
  auto& slot = pointers_[id];
  created = !slot;
  if (!slot) {
    slot = std::make_unique<PointerEventData>(eventSystem());
    slot->pointerId = id;
  }
  return *slot;
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
  std::vector<RaycastResult> hits;
  eventSystem()->RaycastAll(data, hits);
  data.pointerCurrentRaycast = FindFirstRaycast(hits);
}

bool StandaloneInputModule::ProcessTouchEvents() {
  const int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch touch = Input::GetTouch(i);
    bool created = false;
    PointerEventData& data = PointerData(touch.fingerId, created);
    data.Reset();
    // A finger seen for the first time counts as a press even if its Began phase was never
    // observed.
    const bool pressed = created || touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // Must run before the position is overwritten. From (100, 50) to (104, 47) the delta is (4,
    // -3).
    data.delta = pressed ? Vector2::zero() : touch.position - data.position;
    data.position = touch.position;
    // Touches act as the left button, the one Selectable accepts for presses.
    data.button = InputButton::Left;
    data.scrollDelta = Vector2::zero();
    Raycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
      // A touch comes over its objects as it goes down.
      if (data.pointerEnter.get() != over) HandlePointerExitAndEnter(data, over);
      ProcessPress(data, over);
    }
    // Not an else: a tap that begins and ends within one frame runs both blocks and still gets
    // down, up and click.
    if (released) {
      ProcessRelease(data, over, touch.phase == TouchPhase::Canceled, HoverOnRelease::ExitAll);
      // `data` refers to the erased entry and dangles from here on, so the loop must continue
      // without using it.
      pointers_.erase(touch.fingerId);
      continue;
    }
    ProcessMove(data);
    ProcessDrag(data);
  }
  return count > 0;
}

void StandaloneInputModule::ProcessMouseEvent() {
  // The loop index serves as the index into this array, the button number given to Input and the
  // InputButton value, so the three orders must agree.
  static constexpr int kIds[3] = {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId,
                                  PointerEventData::kMouseMiddleId};
  const Vector3 mouse = Input::mousePosition();
  const Vector2 position{mouse.x, mouse.y};
  bool created = false;
  PointerEventData& left = PointerData(kIds[0], created);
  left.Reset();
  left.delta = created ? Vector2::zero() : position - left.position;
  left.position = position;
  left.scrollDelta = Input::mouseScrollDelta();
  left.button = InputButton::Left;
  Raycast(left);
  // One raycast serves all three buttons. The copy keeps the hit fixed even if a handler changes
  // the left pointer's data.
  const RaycastResult hit = left.pointerCurrentRaycast;

  for (int b = 0; b < 3; ++b) {
    bool made = false;
    PointerEventData& data = b == 0 ? left : PointerData(kIds[b], made);
    if (b > 0) {
      data.Reset();
      data.delta = left.delta;
      data.position = position;
      // The wheel is reported through the left pointer alone, so one movement is sent once.
      data.scrollDelta = Vector2::zero();
      data.button = static_cast<InputButton>(b);
      data.pointerCurrentRaycast = hit;
    }
    GameObject* over = hit.gameObject.get();
    // Down is handled before up, so a click that starts and ends within one frame is complete.
    if (Input::GetMouseButtonDown(b)) ProcessPress(data, over);
    // The left button's pointer carries the mouse's hover; the others only press and drag.
    if (Input::GetMouseButtonUp(b))
      ProcessRelease(data, over, false, b == 0 ? HoverOnRelease::Refresh : HoverOnRelease::Keep);
    if (b == 0) ProcessMove(data);
    ProcessDrag(data);
  }

  if (left.IsScrolling()) {
    GameObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(hit.gameObject.get());
    ExecuteEvents::ExecuteHierarchy(target, left, ExecuteEvents::scrollHandler);
  }
}

void StandaloneInputModule::DeselectIfSelectionChanged(GameObject* over, BaseEventData& data) {
  // Compares the object that would take selection, not the raw hit, so pressing a child of the
  // selected control leaves the selection alone.
  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  EventSystem* es = eventSystem();
  if (es && selectable != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

void StandaloneInputModule::ProcessPress(PointerEventData& data, GameObject* over) {
  data.eligibleForClick = true;
  data.delta = Vector2::zero();
  data.dragging = false;
  // Restored on every press and before the initialize-potential-drag event, whose handler can turn
  // it off to drag without a threshold.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  // Has to precede the down event: a Selectable selects itself in OnPointerDown, and clearing
  // afterwards could undo that.
  DeselectIfSelectionChanged(over, data);

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, data, ExecuteEvents::pointerDownHandler);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  const float now = Time::unscaledTime();
  // clickTime and lastPress still hold the previous press here, so they are updated only
  // afterwards. Presses on one object at 1.0, 1.2 and 1.6 seconds count 1, 2, then 1 again,
  // because the last gap of 0.4 is not below 0.3.
  if (pressed && pressed == data.lastPress.get() && now - data.clickTime < kDoubleClickTime)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.lastPress = pressed;
  data.rawPointerPress = over;
  // Found independently of the pressed object, so a button inside a draggable parent records the
  // button as press and the parent as drag target.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (data.pointerDrag)
    ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::initializePotentialDrag);
}

void StandaloneInputModule::ProcessRelease(PointerEventData& data, GameObject* over, bool canceled,
                                           HoverOnRelease hover) {
  // pointerPress is empty if a drag already took the press away, and ProcessDrag has then sent the
  // up event.
  ExecuteEvents::Execute(data.pointerPress.get(), data, ExecuteEvents::pointerUpHandler);
  GameObject* click_target = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  if (!canceled) {
    if (data.pointerPress && data.pointerPress.get() == click_target && data.eligibleForClick)
      ExecuteEvents::Execute(data.pointerPress.get(), data, ExecuteEvents::pointerClickHandler);
    else if (data.pointerDrag && data.dragging)
      ExecuteEvents::ExecuteHierarchy(over, data, ExecuteEvents::dropHandler);
  }
  // Press data is cleared before end drag is sent, but `dragging` and pointerDrag stay set until
  // that handler returns. Clearing them earlier would lose the end drag event.
  data.eligibleForClick = false;
  data.pointerPress.reset();
  data.rawPointerPress.reset();
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::endDragHandler);
  data.dragging = false;
  data.pointerDrag.reset();

  if (hover == HoverOnRelease::ExitAll) {
    // A lifted finger is over nothing.
    HandlePointerExitAndEnter(data, nullptr);
  } else if (hover == HoverOnRelease::Refresh && over != data.pointerEnter.get()) {
    // While pressed the mouse kept its targets; let the objects under it now know it arrived.
    HandlePointerExitAndEnter(data, nullptr);
    HandlePointerExitAndEnter(data, over);
  }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
  // A pointer held still sends no drag events, even in the middle of a drag.
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  EventSystem* es = eventSystem();
  const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
  if (!data.dragging &&
      ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    // The begin handler runs while `dragging` is still false. The same call then goes on to send
    // the first drag event.
    ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::beginDragHandler);
    data.dragging = true;
  }
  if (!data.dragging) return;
  // A drag takes the press away from the pressed object: it is told the press is over, and no click
  // will follow.
  if (data.pointerPress && data.pointerPress != data.pointerDrag) {
    // Clearing pointerPress afterwards keeps ProcessRelease from sending a second up. When one
    // object is both press and drag target this block is skipped, and it gets its up event at
    // release.
    ExecuteEvents::Execute(data.pointerPress.get(), data, ExecuteEvents::pointerUpHandler);
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::dragHandler);
}

}  // namespace engine
