#pragma once
// One-shot clip playback for town scripts, from a pool of audio sources on the scene object
// "[NV.Core.Audio]" (current scene: a scene change stops every clip and drops pending callbacks).
// Main thread only.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/mono_behaviour.h"

namespace NV::Game::Core {

class Audio : public engine::MonoBehaviour {
 public:
  Audio() = default;
  std::string_view TypeName() const override { return "Audio"; }

  // Plays `clip` once on an idle source and calls `func` (when set) after the clip's length in game
  // seconds, when the source goes back to the pool. A null clip writes "[Audio.Play] clip == null" to the
  // engine log as an error and `func` is not called.
  static void Play(std::shared_ptr<engine::AudioClip> clip, std::function<void()> func = {});

  // The host component, found by its object's name or made on first use in a scene.
  static Audio* _GetInstance();

  // Idle sources, the last returned on top: it is the first reused.
  std::vector<engine::Ref<engine::AudioSource>> _audioSourcePool;

 private:
  engine::AudioSource* TakeSource();

  static inline engine::Ref<Audio> _INSTANCE;
};

}  // namespace NV::Game::Core
