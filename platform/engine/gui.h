#pragma once
// The immediate-mode interface: a component draws into it from `MonoBehaviour::OnGUI`, which the frame
// loop calls once a frame, after LateUpdate, on every enabled and started behaviour (engine.h). What the
// pass draws is kept until the next frame's pass, so a picture of the screen taken between frames shows
// the last frame's labels on top of the UI (render/ui_renderer.h). Main thread only.
//
//   void OnGUI() override { GUI::Label({10, 80, 500, 200}, "FPS: 60.00", style_); }
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"

namespace engine {

// How a label's text looks. Labels have no background.
struct GUIStyle {
  Color textColor = Color::white();
  int fontSize = 14;  // pixels per em on the screen
};

class GUI {
 public:
  // Text in `position`, in GUI pixels: origin at the screen's top-left corner, y running down. The text
  // starts at the rectangle's top-left corner, breaks only at explicit line breaks and is clipped to the
  // rectangle; markup is shown as written. A call outside the GUI pass draws nothing and logs an error:
  // the list is rebuilt each pass, so a label drawn elsewhere would vanish or linger unpredictably.
  static void Label(const Rect& position, std::string_view text, const GUIStyle& style = {});
};

}  // namespace engine
