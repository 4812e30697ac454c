#pragma once
// The engine's sound output through SDL's audio device, for the `lobby` program when it has a window.
//
// The engine describes each voice (clip, position, gain after the source, mixer groups, listener and
// mute, pitch, loop, pause); this output decodes a voice's clip once on the main thread when it starts,
// and the device's thread mixes the playing voices into stereo floats, resampled to the device's rate.
// A voice that plays to its end falls silent; the engine stops it. Voices of one clip share its samples,
// which are dropped when the last of them stops.
//
// The public calls are the engine's (main thread); the mixing runs on SDL's audio thread under the
// device lock. Tests use SDL's "dummy" audio driver.
#include <memory>
#include <string>

#include "platform/engine/media/audio_output.h"

namespace window {

class SdlAudioOutput final : public engine::AudioOutput {
 public:
  // Null, with `error` set, when there is no audio device.
  static std::shared_ptr<SdlAudioOutput> Open(std::string& error);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void Start(const engine::AudioVoice& voice) override;
  void Change(const engine::AudioVoice& voice) override;
  void Stop(int voice_id) override;

  // Voices started and not stopped.
  int voiceCount() const;
  // Mixes `frames` stereo frames into `out` (zeroed first) as the device thread does; for tests.
  void MixForTest(float* out, int frames);
  int deviceRate() const;

  struct Impl;

 private:
  explicit SdlAudioOutput(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace window
