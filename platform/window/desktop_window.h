#pragma once
// A desktop window that shows the engine's frames and turns the mouse into the engine's touches, for the
// `lobby` program run by a person. Headless runs never make one; tests use SDL's offscreen driver.
//
// The window shows the screen the lobby sees (`Screen`) scaled by a fixed factor, so that a phone's
// pixels fit a desktop: a window of W x H shows a screen of W / scale x H / scale. Mouse positions are
// mapped back to screen pixels from the bottom-left. The left button is finger 0: press, drag and
// release begin, move and end the touch; the wheel scrolls. Main thread only; one window a process.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector2_int.h"

namespace engine {
class Texture2D;
}

namespace window {

struct DesktopWindowSettings {
  std::string title = "Lobby";
  // The screen the lobby sees, in pixels.
  int screen_width = 1280;
  int screen_height = 800;
  // Window pixels per screen pixel; 0 picks the largest that fits the desktop (at most 1).
  float scale = 0;
};

// What one call of `Pump` saw, beyond the input it injected.
struct WindowEvents {
  // The window was closed (or the process asked to quit).
  bool quit = false;
  // The screen size the new window size shows, when it changed.
  std::optional<engine::Vector2Int> resized{};
  // The window lost its picture (shown again, uncovered): the next frame must be presented.
  bool exposed = false;
  // Minimised or hidden: nothing needs drawing.
  bool minimized = false;
};

class DesktopWindow {
 public:
  // Null, with `error` set, when SDL has no video driver here or the window cannot be made.
  static std::unique_ptr<DesktopWindow> Open(const DesktopWindowSettings& settings, std::string& error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Reads every pending window event; mouse and wheel go into `engine::Input`'s queue.
  WindowEvents Pump();
  // Shows `frame` (RGBA32, bottom row first, the screen's size) filling the window. A frame that is
  // pixel for pixel the last one shown is not sent again unless the window was exposed since. False
  // with `error` set when the picture cannot be shown.
  bool Present(const engine::Texture2D& frame, std::string& error);
  // The next Present sends its frame even when it shows nothing new.
  void Invalidate() { must_present_ = true; }
  // How many frames `Present` has sent to the window.
  int presentedFrames() const { return presented_; }

  float scale() const { return scale_; }
  // Resizes the window to show a screen of `width` x `height` (the next Pump reports it).
  void ResizeScreen(int width, int height);

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl, float scale);
  engine::Vector2 ToScreen(int x, int y) const;

  std::unique_ptr<Impl> impl_;
  float scale_ = 1;
  bool finger_down_ = false;
  bool must_present_ = true;
  int presented_ = 0;
};

}  // namespace window
