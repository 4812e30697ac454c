#pragma once
// Delayed calls on game time, for the lobby and town scripts. The calls run on a component on the scene
// object "[NV.Core.Timer]", which belongs to the current scene: a scene change drops every pending call,
// and the next use makes the object again. Main thread only.
#include <functional>
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::Game::Core {

class Timer : public engine::MonoBehaviour {
 public:
  Timer() = default;
  std::string_view TypeName() const override { return "Timer"; }

  // Calls `func` once after `time` seconds of game time (never in the frame of the call).
  static void Call(float time, std::function<void()> func);
  // The same as Call.
  static void Wait(float wait, std::function<void()> func) { Call(wait, std::move(func)); }

  // The host component, found by its object's name or made on first use in a scene.
  static Timer* _GetInstance();

 private:
  static inline engine::Ref<Timer> _INSTANCE;
};

}  // namespace NV::Game::Core
