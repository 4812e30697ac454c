#pragma once
// Drives the UI the way a finger does, for tests and for the `lobby` program's autopilot: finds where an
// element is on the screen, asks what a press there would hit, and plays touches frame by frame.
//
// Touches go through `Input`'s injection queue, so they reach the UI exactly like a person's: the event
// system raycasts them, buttons click on release over what was pressed, scroll views drag. Since the
// input step merges consecutive moves of one finger, a script plays one step per frame: the owner calls
// `Tick()` once before every frame (a test loop before each step, a component in its update).
//
//   engine::UiDriver driver;
//   driver.Tap(driver.CentreOf(button));        // down in the next frame, up in the one after
//   while (driver.busy()) { driver.Tick(); engine::Engine::Get().Step(1.0 / 60); }
//
// Main thread only.
#include <deque>
#include <vector>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"

namespace engine {

class Camera;
class GameObject;
class RectTransform;

class UiDriver {
 public:
  // The camera that shows `object`: its root canvas's camera for a canvas drawn by a camera, null for an
  // overlay canvas or an object outside any canvas.
  static Camera* CameraOf(const GameObject* object);
  // The screen rectangle (pixels from the bottom-left) of the element's rectangle, as its camera sees it;
  // an empty rectangle for an object without a RectTransform.
  static Rect ScreenRectOf(const GameObject* object);
  static Vector2 CentreOf(const GameObject* object);
  // The front-most object a press at `point` would reach through the current event system's raycast;
  // null when nothing is hit or there is no event system.
  static GameObject* HitAt(Vector2 point);
  // A press at the element's centre lands on it or on one of its descendants, and the centre lies on
  // the screen.
  static bool IsTappable(const GameObject* object);

  // Queues a tap at `point`: the finger goes down in the first frame, up in the next.
  void Tap(Vector2 point, int fingerId = 0);
  // Queues a drag from `from` to `to`: down, `steps` evenly spaced moves (one per frame), then the
  // finger rests where it stopped for `holdSeconds` of game time before it lifts, so that what it
  // dragged has stopped moving (no fling), then up. At least one move.
  void Drag(Vector2 from, Vector2 to, int steps = 8, int fingerId = 0, double holdSeconds = 0);
  // Lets `frames` frames pass with nothing injected.
  void Wait(int frames);

  // Injects the next step, if any. Call once before each frame.
  void Tick();
  // Steps are still queued.
  bool busy() const { return !steps_.empty(); }

 private:
  enum class Kind { Begin, Move, End, Nothing, Rest };
  struct Step {
    Kind kind = Kind::Nothing;
    int finger = 0;
    Vector2 at{};
    double seconds = 0;  // Rest: game seconds to wait
  };
  std::deque<Step> steps_;
  // Game time at which the current rest ends; negative while none runs.
  double restUntil_ = -1;
};

}  // namespace engine
