#pragma once
// Where playing sounds go. The engine tells the output which voices play, from where and how loud; an
// output mixes them to a device. The default output is silent (there is no sound device here): it accepts
// every voice and plays nothing, so the rest of the engine behaves as it would with sound.
//
// Main thread only: sources call the output from their frame callbacks.
#include <memory>

#include "platform/engine/media/audio_clip.h"

namespace engine {

// One sound being played: a source's clip or one of its one-shots.
struct AudioVoice {
  int id = 0;  // unique per voice in the process, never reused
  std::shared_ptr<AudioClip> clip{};
  double position = 0.0;  // seconds into the clip when this description was made
  float volume = 1.0f;    // linear gain after source, mixer groups, listener and mute (0 = silent)
  float pitch = 1.0f;
  bool loop = false;
  bool paused = false;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A voice starts at `voice.position`.
  virtual void Start(const AudioVoice& voice) = 0;
  // A started voice changed: volume, pitch, loop, paused, or a jump of position.
  virtual void Change(const AudioVoice& voice) = 0;
  // A started voice ends (stopped, finished, or its source went away). Unknown ids are ignored.
  virtual void Stop(int voice_id) = 0;

  // The process's output; the silent one unless another was installed.
  static AudioOutput& Current();
  // Installs `output` (null: back to the silent output). Voices already started stay with the old one
  // until they next change; install before anything plays.
  static void Install(std::shared_ptr<AudioOutput> output);
  // A fresh voice id.
  static int NextVoiceId();
};

class SilentAudioOutput final : public AudioOutput {
 public:
  void Start(const AudioVoice&) override {}
  void Change(const AudioVoice&) override {}
  void Stop(int) override {}
};

}  // namespace engine
