#pragma once
// The ears of the scene. Sounds are heard only while at least one listener is enabled on an active
// object. `pause` and `volume` are process-wide, as the engine's are: pausing freezes every source that
// does not ignore the listener pause (their time stops advancing), and `volume` scales everything heard.
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

class AudioListener final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "AudioListener"; }

  static bool pause();
  static void set_pause(bool paused);
  // Linear, clamped to [0, 1]; 1 by default.
  static float volume();
  static void set_volume(float volume);
  // Whether some listener is enabled and active now.
  static bool AnyActive();
  // Seconds of unscaled time during which the listener was not paused, read at this frame's start. Sources
  // measure their playback on it.
  static double UnpausedTime();

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<AudioListener>&) {}
};

}  // namespace engine
