#pragma once
// The engine: owner of every scene object, the frame loop, the clock and the main-thread queue.
//
// One frame (`RunFrame`) runs these steps in order:
//   1. frame start: frame count, time from the clock (game delta = real delta x time scale);
//      hooks of FramePhase::Input (input and events)
//   2. Start of components that have not started, then fixed steps: as many FixedUpdate passes as the
//      accumulated game time holds fixed steps, each followed by FramePhase::FixedStep hooks
//   3. Start of components that have not started, then Update; FramePhase::Update hooks
//   4. routines (every wait but end-of-frame)
//   5. completed async work: work posted from other threads, completion listeners of operations;
//      FramePhase::AsyncWork hooks
//   6. LateUpdate; FramePhase::LateUpdate hooks; then the immediate-mode GUI pass (gui.h): the last
//      frame's labels are dropped and OnGUI runs on every live behaviour
//   7. end-of-frame routines; FramePhase::EndOfFrame hooks
//   8. destroys that are due
//   9. scene activation (pending loads), then FramePhase::FrameEnd hooks
// All of it runs on the thread that calls RunFrame (the main thread).
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/clock.h"

namespace engine {

class GameObject;
class Object;
class MonoBehaviour;

enum class FramePhase { Input, FixedStep, Update, AsyncWork, LateUpdate, EndOfFrame, FrameEnd };

struct EngineSettings {
  std::shared_ptr<Clock> clock{};  // null: the steady clock
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string persistent_path{};  // empty: a folder under the user's home
  std::string packaged_path{};    // empty: LOBBY_RESOURCES, else "resources" beside the working folder
  std::string temporary_path{};   // empty: a folder under the system's temporary folder
  int screen_width = 2494;
  int screen_height = 1536;
  float fixed_delta_time = 0.02f;
  std::string first_scene_name = "Main";
};

class Engine {
 public:
  // The process's engine; made with default settings on first use.
  static Engine& Get();
  // Tears everything down at once (every object destroyed with its callbacks, scenes, routines, hooks
  // and queued work dropped) and starts again with `settings`. Instance ids keep growing.
  static void Reset(EngineSettings settings = {});

  void RunFrame();
  // For a ManualClock: advances it by `seconds` and runs one frame. Otherwise just runs a frame.
  void Step(double seconds);
  void StepFrames(int frames, double seconds_each);

  // Queues `work` to run on the main thread in the async-work step. Safe from any thread.
  void Post(std::function<void()> work);

  using HookToken = int;
  HookToken AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(HookToken token);

  // Application events delivered to every live component.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  bool quitRequested() const;

  Clock& clock();
  ManualClock* manualClock();
  const EngineSettings& settings() const;

  // Every live scene object (creation order), for finds by name or type.
  std::vector<GameObject*> AllGameObjects() const;
  template <typename T>
  static T* FindObjectOfType(bool include_inactive = false);
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool include_inactive = false);

  struct Impl;
  Impl& impl() { return *impl_; }

  ~Engine();

 private:
  Engine();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#include "platform/engine/detail/engine_find_inl.h"
