/*
 * Turns input events that arrive at any moment into a state that holds still for a frame. The
 * feeding calls, such as BeginTouch and PressKey, append to a queue; Latch applies queued events
 * to the state, and the getters read that state. Latch stops at the first event that would hide a
 * change already made in this frame and leaves it, with everything behind it, for the next call.
 * Order is thus kept across devices, and a quick press and release is seen as two steps.
 */
#include "platform/engine/ui/input.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/ui/detail/ui_state.h"

namespace engine {
namespace detail {
namespace {

using Kind = InputEvent::Kind;

// The pointer is into the vector, so adding or erasing touches invalidates it.
InputState::TouchRecord* FindTouch(std::vector<InputState::TouchRecord>& touches, int finger) {
  for (auto& t : touches)
    if (t.touch.fingerId == finger) return &t;
  return nullptr;
}

void DropOutOfOrder(const char* what, int finger) {
  Debug::LogWarning(std::string("Input: touch ") + std::to_string(finger) + " " + what);
}

}  // namespace

// Starts a new frame: clears what lasted for one frame, then applies events until one has to wait.
// Held keys, held buttons and touches still down carry over.
void InputState::Latch(double now) {
  // Ended touches stay listed for the frame that reports them. Removing them before the queue is
  // read lets the same finger begin again now.
  std::erase_if(touches, [](const TouchRecord& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = Vector2::zero();
  }
  mouse_down.fill(false);
  mouse_up.fill(false);
  scroll = Vector2::zero();
  keys_down.clear();
  keys_up.clear();
  text.clear();

  // What changed in this frame so far, to find the first event that belongs to the next one.
  std::set<int> fingers_changed;  // any event of the finger
  std::set<int> fingers_stepped;  // began, ended or cancelled
  std::set<int> keys_changed;
  bool buttons_changed = false;

  // Runs at most once per finger and frame; a second call would measure from `now` and set
  // deltaTime to 0.
  auto stamp = [now](TouchRecord& t) {
    t.touch.deltaTime = static_cast<float>(now - t.changed_at);
    t.changed_at = now;
  };

  std::size_t applied = 0;
  // With press and release of one key queued, this call applies the press and stops with `applied`
  // at 1; the next call applies the release.
  for (; applied < queue.size(); ++applied) {
    const InputEvent& e = queue[applied];
    bool next_frame = false;
    switch (e.kind) {
      case Kind::TouchBegin: {
        // A finger that ended in this frame is still listed as ended, so its new touch waits until
        // that record is gone.
        if (fingers_changed.contains(e.id)) {
          next_frame = true;
          break;
        }
        fingers_changed.insert(e.id);
        fingers_stepped.insert(e.id);
        if (ignored_fingers.contains(e.id) || FindTouch(touches, e.id)) {
          DropOutOfOrder("began while already down", e.id);
          break;
        }
        // Touches that ended in this frame don't count, so with multi-touch off another finger can
        // take over at once.
        const bool other_down = std::any_of(touches.begin(), touches.end(), [](const TouchRecord& t) {
          return t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled;
        });
        if (!multi_touch && other_down) {
          // Remembered until its end or cancel, so its moves are swallowed without a warning, even
          // if multi-touch is switched on meanwhile.
          ignored_fingers.insert(e.id);
          break;
        }
        Touch t;
        t.fingerId = e.id;
        t.position = e.value;
        t.rawPosition = e.value;
        t.phase = TouchPhase::Began;
        touches.push_back({t, now});
        break;
      }
      case Kind::TouchMove: {
        // Waits after a begin so that the Began phase is seen for a frame. Moves after moves are
        // merged instead.
        if (fingers_stepped.contains(e.id)) {
          next_frame = true;
          break;
        }
        if (ignored_fingers.contains(e.id)) break;
        TouchRecord* t = FindTouch(touches, e.id);
        if (!t) {
          DropOutOfOrder("moved without having begun", e.id);
          break;
        }
        if (!fingers_changed.contains(e.id)) stamp(*t);
        fingers_changed.insert(e.id);
        // Must precede the position update. From x = 10, moves to 15 and 12 add 5 and -3, leaving
        // a delta of 2.
        t->touch.deltaPosition += e.value - t->touch.position;
        t->touch.position = e.value;
        t->touch.phase = TouchPhase::Moved;
        break;
      }
      case Kind::TouchEnd:
      case Kind::TouchCancel: {
        // Waits after a move too, or the Moved phase would be overwritten before anyone could read
        // it.
        if (fingers_changed.contains(e.id)) {
          next_frame = true;
          break;
        }
        fingers_changed.insert(e.id);
        fingers_stepped.insert(e.id);
        // An ignored finger has no touch record; forgetting it here lets its next begin be judged
        // afresh.
        if (ignored_fingers.erase(e.id) > 0) break;
        TouchRecord* t = FindTouch(touches, e.id);
        if (!t) {
          DropOutOfOrder("ended without having begun", e.id);
          break;
        }
        stamp(*t);
        t->touch.phase = e.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
      }
      case Kind::MouseMove:
        // A move after a button change waits, so the change is read together with the position it
        // happened at.
        if (buttons_changed) {
          next_frame = true;
          break;
        }
        mouse_present = true;
        mouse_position = e.value;
        break;
      case Kind::MouseButton: {
        // One change per frame for the buttons together: left and right pressed at once are
        // reported in successive frames.
        if (buttons_changed) {
          next_frame = true;
          break;
        }
        mouse_present = true;
        // Used as an index unchecked; the queueing calls admit only buttons 0 to 2.
        const auto b = static_cast<std::size_t>(e.id);
        if (mouse_held[b] == e.down) break;
        mouse_held[b] = e.down;
        (e.down ? mouse_down : mouse_up)[b] = true;
        buttons_changed = true;
        break;
      }
      case Kind::MouseScroll:
        mouse_present = true;
        scroll += e.value;
        break;
      case Kind::Key: {
        // Tracked per key, unlike the buttons: different keys can change in one frame, but a
        // second change of the same key waits.
        if (keys_changed.contains(e.id)) {
          next_frame = true;
          break;
        }
        // A repeated press of a held key is dropped and does not raise GetKeyDown again.
        if (keys_held.contains(e.id) == e.down) break;
        keys_changed.insert(e.id);
        if (e.down) {
          keys_held.insert(e.id);
          keys_down.insert(e.id);
        } else {
          keys_held.erase(e.id);
          keys_up.insert(e.id);
        }
        break;
      }
      case Kind::Text:
        text += e.text;
        break;
    }
    // The breaks above leave only the switch, so the flag ends the loop, before `applied` counts
    // the waiting event.
    if (next_frame) break;
  }
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

}  // namespace detail

namespace {

detail::InputState& State() {
  return detail::Ui().input;
}

void Queue(detail::InputEvent e) {
  State().queue.push_back(std::move(e));
}

// Getters answer false for other numbers, while the press and release calls log a warning and
// queue nothing.
bool ValidButton(int button) {
  return button >= 0 && button < 3;
}

}  // namespace

int Input::touchCount() {
  return static_cast<int>(State().touches.size());
}

// `index` is a place in the list, not a finger id, and can shift between frames as ended touches
// are removed. The touch is returned as a copy.
Touch Input::GetTouch(int index) {
  auto& touches = State().touches;
  if (index < 0 || index >= static_cast<int>(touches.size()))
    throw std::out_of_range("Input::GetTouch: no touch " + std::to_string(index));
  return touches[static_cast<std::size_t>(index)].touch;
}

bool Input::multiTouchEnabled() {
  return State().multi_touch;
}
// Applies at once rather than through the queue, so it also governs begins already waiting there.
// Touches already down are unaffected.
void Input::set_multiTouchEnabled(bool on) {
  State().multi_touch = on;
}

bool Input::mousePresent() {
  return State().mouse_present;
}
Vector3 Input::mousePosition() {
  const Vector2 p = State().mouse_position;
  return Vector3{p.x, p.y, 0};
}
Vector2 Input::mouseScrollDelta() {
  return State().scroll;
}
bool Input::GetMouseButton(int button) {
  return ValidButton(button) && State().mouse_held[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && State().mouse_down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && State().mouse_up[static_cast<std::size_t>(button)];
}

bool Input::GetKey(KeyCode key) {
  return State().keys_held.contains(static_cast<int>(key));
}
bool Input::GetKeyDown(KeyCode key) {
  return State().keys_down.contains(static_cast<int>(key));
}
bool Input::GetKeyUp(KeyCode key) {
  return State().keys_up.contains(static_cast<int>(key));
}
// Refers to the live state, whose text the next Latch replaces; copy it to keep it longer.
const std::string& Input::inputString() {
  return State().text;
}

void Input::BeginTouch(int fingerId, Vector2 position) {
  Queue({detail::InputEvent::Kind::TouchBegin, fingerId, position, false, {}});
}
void Input::MoveTouch(int fingerId, Vector2 position) {
  Queue({detail::InputEvent::Kind::TouchMove, fingerId, position, false, {}});
}
// Carries no position: the ended touch keeps the last one it had.
void Input::EndTouch(int fingerId) {
  Queue({detail::InputEvent::Kind::TouchEnd, fingerId, {}, false, {}});
}
void Input::CancelTouch(int fingerId) {
  Queue({detail::InputEvent::Kind::TouchCancel, fingerId, {}, false, {}});
}
void Input::MoveMouse(Vector2 position) {
  Queue({detail::InputEvent::Kind::MouseMove, 0, position, false, {}});
}
void Input::PressMouseButton(int button) {
  if (!ValidButton(button)) {
    Debug::LogWarning("Input: no mouse button " + std::to_string(button));
    return;
  }
  Queue({detail::InputEvent::Kind::MouseButton, button, {}, true, {}});
}
void Input::ReleaseMouseButton(int button) {
  if (!ValidButton(button)) {
    Debug::LogWarning("Input: no mouse button " + std::to_string(button));
    return;
  }
  Queue({detail::InputEvent::Kind::MouseButton, button, {}, false, {}});
}
void Input::ScrollMouse(Vector2 delta) {
  Queue({detail::InputEvent::Kind::MouseScroll, 0, delta, false, {}});
}
void Input::PressKey(KeyCode key) {
  Queue({detail::InputEvent::Kind::Key, static_cast<int>(key), {}, true, {}});
}
void Input::ReleaseKey(KeyCode key) {
  Queue({detail::InputEvent::Kind::Key, static_cast<int>(key), {}, false, {}});
}
void Input::TypeText(std::string_view utf8) {
  if (!utf8.empty()) Queue({detail::InputEvent::Kind::Text, 0, {}, false, std::string(utf8)});
}
// Can be above 0 right after a Latch, when events were held back for a later frame.
int Input::pendingEventCount() {
  return static_cast<int>(State().queue.size());
}

}  // namespace engine
