/*
 * Keeps the process-wide listener state: which listeners are enabled, the volume, and a pause
 * clock that sources can time playback on. Enabling and disabling maintain the list.
 */
#include "platform/engine/media/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/engine/time.h"

namespace engine {
namespace {

struct ListenerState {
  std::vector<Ref<AudioListener>> live;
  bool paused = false;
  double pause_start = 0.0;  // unscaled time when the current pause began
  double paused_total = 0.0;
  float volume = 1.0f;
};

ListenerState& State() {
  static ListenerState s;
  return s;
}

}  // namespace

bool AudioListener::pause() {
  return State().paused;
}

void AudioListener::set_pause(bool paused) {
  auto& s = State();
  // A repeated pause must not move `pause_start`, or the time already spent paused would be lost
  // from the total.
  if (s.paused == paused) return;
  const double now = Time::unscaledTimeAsDouble();
  if (paused)
    s.pause_start = now;
  else
    s.paused_total += now - s.pause_start;
  s.paused = paused;
}

float AudioListener::volume() {
  return State().volume;
}
void AudioListener::set_volume(float volume) {
  State().volume = std::clamp(volume, 0.0f, 1.0f);
}

double AudioListener::UnpausedTime() {
  const auto& s = State();
  // Paused at 10 and resumed at 14, the clock reads 10 throughout the pause and 16 at time 20.
  const double now = s.paused ? s.pause_start : Time::unscaledTimeAsDouble();
  return now - s.paused_total;
}

bool AudioListener::AnyActive() {
  auto& live = State().live;
  // Drops empty references first, so they don't count as listeners.
  std::erase_if(live, [](const Ref<AudioListener>& r) { return !r; });
  return !live.empty();
}

void AudioListener::OnEnable() {
  State().live.emplace_back(this);
}

void AudioListener::OnDisable() {
  std::erase_if(State().live, [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

}  // namespace engine
