#pragma once
// The process-wide runner of frame routines that must outlive the panel or scene that started them:
// actions delayed by real time or to the next frame, and other subsystems' long-running routines, which
// they start on `Instance()` themselves. Its object "CoroutineAgent" is kept across scene loads.
// Main thread only.
#include <functional>
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"

namespace NV::GameLobby {

class CoroutineAgent : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "CoroutineAgent"; }

  // The agent; when none is alive (never made, or destroyed) makes the object "CoroutineAgent" with a new
  // agent on it and keeps it across scene loads.
  static CoroutineAgent* Instance();
  // Destroys the agent's object, when there is one, and forgets it; actions still waiting never run.
  static void Destroy();

  // Runs `action` (if any) once `delay` seconds of real time have passed, unaffected by the time scale;
  // at the earliest in the next frame.
  engine::Coroutine AddSchedule(float delay, std::function<void()> action);
  // Runs `action` (if any) in the routine step of the next frame.
  engine::Coroutine AddScheduleToNextFrame(std::function<void()> action);
  // Stops a routine started on this agent; its action does not run. No effect once it has run.
  void CancelSchedule(const engine::Coroutine& handle);

 private:
  static engine::Ref<CoroutineAgent> m_instance;
};

}  // namespace NV::GameLobby
