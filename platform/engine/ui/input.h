#pragma once
// Touch, mouse, key and text input as the frame sees it.
//
// Input is injected (by tests and by the `lobby` program's window) into a queue; the frame's input step
// applies the queue in order, so every reader sees the same input for the whole frame. A frame takes at
// most one change of each touch, of the mouse's buttons and of each key: a touch that begins and then
// moves, or a press followed by a release, spans as many frames as it has changes (consecutive moves of
// one pointer merge into one). What does not fit waits for the next frame, in order. Positions are
// screen pixels from the bottom-left. Main thread only.
#include <string>
#include <string_view>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{};
  // Where the touch began.
  Vector2 rawPosition{};
  // Movement since the previous frame.
  Vector2 deltaPosition{};
  // Real seconds since the touch last changed.
  float deltaTime = 0.0f;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// The keys the UI reads; values are the engine's key codes.
enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
};

class Input {
 public:
  // Touches of this frame, in the order they began. An ended or cancelled touch is reported for the one
  // frame of its end.
  static int touchCount();
  // Throws std::out_of_range for an index outside [0, touchCount()).
  static Touch GetTouch(int index);
  static bool touchSupported() { return true; }
  // When off, only one touch is reported at a time: a touch that begins while another is down is
  // ignored for its whole life. On by default.
  static bool multiTouchEnabled();
  static void set_multiTouchEnabled(bool on);

  // True once the mouse has been used in this run.
  static bool mousePresent();
  // z is 0.
  static Vector3 mousePosition();
  // This frame's wheel movement; positive y is away from the user.
  static Vector2 mouseScrollDelta();
  // Button 0 is the left (primary) button, 1 the right, 2 the middle; other numbers read false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Text typed this frame (UTF-8); a backspace is "\b" and the return key "\n".
  static const std::string& inputString();

  // Injection. A touch must begin before it moves or ends; events out of that order are dropped with a
  // warning when applied.
  static void BeginTouch(int fingerId, Vector2 position);
  static void MoveTouch(int fingerId, Vector2 position);
  static void EndTouch(int fingerId);
  // A touch taken away by the system: it ends without counting as a release over anything.
  static void CancelTouch(int fingerId);
  static void MoveMouse(Vector2 position);
  static void PressMouseButton(int button);
  static void ReleaseMouseButton(int button);
  static void ScrollMouse(Vector2 delta);
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void TypeText(std::string_view utf8);
  // Events injected and not yet applied.
  static int pendingEventCount();
};

}  // namespace engine
