/*
 * Answers time queries from the engine's shared state, holding nothing of its own. During a fixed
 * step, time and deltaTime switch to the fixed clock, while the unscaled and realtime values do
 * not. Doubles are narrowed to float on return, so the AsDouble forms keep more precision in long
 * runs.
 */
#include "platform/engine/time.h"

#include <algorithm>

#include "platform/engine/detail/engine_impl.h"

namespace engine {

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  auto& d = EngineImpl();
  return d.in_fixed_step ? d.fixed_time : d.game_time;
}
float Time::deltaTime() {
  auto& d = EngineImpl();
  return static_cast<float>(d.in_fixed_step ? d.fixed_delta : d.game_delta);
}
float Time::unscaledTime() { return static_cast<float>(EngineImpl().frame_real); }
double Time::unscaledTimeAsDouble() { return EngineImpl().frame_real; }
float Time::unscaledDeltaTime() { return static_cast<float>(EngineImpl().real_delta); }
float Time::realtimeSinceStartup() { return static_cast<float>(EngineImpl().RealNow()); }
double Time::realtimeSinceStartupAsDouble() { return EngineImpl().RealNow(); }
float Time::timeScale() { return static_cast<float>(EngineImpl().time_scale); }
void Time::set_timeScale(float scale) { EngineImpl().time_scale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return static_cast<float>(EngineImpl().fixed_delta); }
// Zero and negative steps are ignored and the previous step stays in force.
void Time::set_fixedDeltaTime(float seconds) {
  if (seconds > 0) EngineImpl().fixed_delta = seconds;
}
float Time::fixedTime() { return static_cast<float>(EngineImpl().fixed_time); }
int Time::frameCount() { return EngineImpl().frame; }
// Measured on game_time even inside a fixed step, so it need not move in line with time() there.
float Time::timeSinceLevelLoad() {
  auto& d = EngineImpl();
  return static_cast<float>(d.game_time - d.level_load_time);
}
bool Time::inFixedTimeStep() { return EngineImpl().in_fixed_step; }

}  // namespace engine
