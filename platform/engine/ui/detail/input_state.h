#pragma once
// The input queue and the frame's view of it. Internal to platform/engine/ui.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/input.h"

namespace engine::detail {

struct InputEvent {
  enum class Kind {
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    MouseMove,
    MouseButton,
    MouseScroll,
    Key,
    Text
  };
  Kind kind = Kind::Text;
  int id = 0;  // finger id, mouse button or key code
  Vector2 value{};
  bool down = false;
  std::string text;
};

struct InputState {
  std::vector<InputEvent> queue;

  struct TouchRecord {
    Touch touch;
    double changed_at = 0;  // real seconds, for the touch's delta time
  };
  // The frame's touches in the order they began; ended and cancelled ones are shown for one frame.
  std::vector<TouchRecord> touches;
  // Fingers that began while multi-touch was off and another touch was down: never reported.
  std::set<int> ignored_fingers;
  bool multi_touch = true;

  bool mouse_present = false;
  Vector2 mouse_position{};
  std::array<bool, 3> mouse_held{};
  std::array<bool, 3> mouse_down{};
  std::array<bool, 3> mouse_up{};
  Vector2 scroll{};

  std::set<int> keys_held;
  std::set<int> keys_down;
  std::set<int> keys_up;
  std::string text;

  // Starts a frame at real time `now`: clears the last frame's transitions, then applies the queue up to
  // the first event that would be a second change of a touch, a mouse or a key in this frame.
  void Latch(double now);
};

}  // namespace engine::detail
