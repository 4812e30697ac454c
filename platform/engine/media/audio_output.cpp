/*
 * Holds the single output shared by the process and numbers voices from one running counter,
 * starting at 1.
 */
#include "platform/engine/media/audio_output.h"

namespace engine {
namespace {

std::shared_ptr<AudioOutput>& Slot() {
  static std::shared_ptr<AudioOutput> output = std::make_shared<SilentAudioOutput>();
  return output;
}

}  // namespace

AudioOutput& AudioOutput::Current() {
  return *Slot();
}

void AudioOutput::Install(std::shared_ptr<AudioOutput> output) {
  // Slot is never left null, which Current relies on.
  Slot() = output ? std::move(output) : std::make_shared<SilentAudioOutput>();
}

int AudioOutput::NextVoiceId() {
  static int last = 0;
  return ++last;
}

}  // namespace engine
