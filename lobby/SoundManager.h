#pragma once
// The lobby's one-shot interface sounds. Each play loads the clip "Audios/<name>" from the packaged
// resources, makes a scene object "Audio_<name>_<id>" with a sound source for it, and removes it once
// the sound has ended or was stopped. Each play gets the next id of the process (1 first); a play that
// fails uses none and yields -1.
//
// The launcher calls `Update` every frame: a sound that ended (not paused, its source no longer playing,
// or its object gone) is removed then, so `IsPlaying` of a finished sound is false from the frame after
// it ended; a paused sound is never removed that way. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/object.h"

namespace engine {
class AudioListener;
class AudioMixerGroup;
class AudioSource;
class Transform;
}  // namespace engine

namespace NV::GameLobby {

class SoundManager : public RLFramework::Singleton<SoundManager> {
 public:
  using MixerGroup = std::shared_ptr<engine::AudioMixerGroup>;

  // One sound that is playing or paused.
  struct AudioItem {
    engine::Ref<engine::AudioSource> audio;
    int guid = 0;
    bool pause = false;
    std::string audioName;

    // Plays the source, then raises the manager's `OnSoundPlayBegin`.
    void Play();
    // Stops the source, then raises `OnSoundPlayEnd`.
    void Stop();
    // Sets the flag, then pauses or resumes the source.
    void Pause(bool paused);
  };

  // Attached to the audio listener. -1 when the clip does not exist.
  int PlaySound(const std::string& audioName, const MixerGroup& mixer = nullptr);
  // Attached to `bind` at local position zero (at the scene root for a null `bind`). -1 when the clip does
  // not exist.
  int PlaySound(const std::string& audioName, engine::Transform* bind, const MixerGroup& mixer);
  // At `position` in the scene. -1, with the error "PlaySound : <name> not exist", when the clip does not
  // exist.
  int PlaySound(const std::string& audioName, const engine::Vector3& position, const MixerGroup& mixer);

  // Every listed sound of that name / the one of that id is stopped and removed; nothing when none.
  void StopSoundById(const std::string& audioName);
  void StopSoundByGuid(int soundGuid);
  // A sound of that id is listed (playing or paused).
  bool IsPlaying(int soundGuid) const;
  // Seconds of the listed sound's clip; 0 when none.
  float GetSoundLength(int soundGuid) const;
  // Seconds of the clip "Audios/<name>"; 0 when it does not exist.
  float GetSoundLengthById(const std::string& audioName) const;
  // Pauses or resumes every listed sound.
  void PauseAllSound(bool pause);
  // Stops and removes every listed sound, then switches the audio listener off.
  void StopAllSound();
  // Switches the audio listener found so far on or off; nothing when none was found yet.
  void EnableLisnter(bool active);
  // The scene's audio listener's transform, found on first need and remembered while it lives; null
  // when the scene has none.
  engine::Transform* AudioListener();

  // The per-frame clean-up.
  void Update();

  // Stored settings; nothing reads them.
  float MaxVolume() const { return maxVolume; }
  void SetMaxVolume(float value) { maxVolume = value; }
  float BgMusicVolume() const { return bgMusicVolume; }
  void SetBgMusicVolume(float value) { bgMusicVolume = value; }
  bool IsAudioOn() const { return isAudioOn; }
  void SetIsAudioOn(bool value) { isAudioOn = value; }

  // Raised with the clip name when a sound starts, and when it is stopped or has ended.
  engine::Event<const std::string&> OnSoundPlayBegin;
  engine::Event<const std::string&> OnSoundPlayEnd;

  // The sounds that are playing or paused, in start order.
  const std::vector<AudioItem>& Items() const { return audioList; }

 private:
  friend class RLFramework::Singleton<SoundManager>;
  SoundManager() = default;

  // A new item for the clip, with the next id and its object, not yet playing; none for an empty name or
  // a missing clip.
  std::unique_ptr<AudioItem> GetAudio(const std::string& audioName, const MixerGroup& mixer);
  int AddToPlay(AudioItem item);
  void ClearRemoveList();

  static inline int newId = 0;
  std::vector<AudioItem> audioList;
  std::vector<AudioItem> removeAudioList;
  engine::Ref<engine::AudioListener> m_Listener;
  engine::Ref<engine::Transform> m_audioListener;
  float maxVolume = 1.0f;
  float bgMusicVolume = 1.0f;
  bool isAudioOn = true;
};

}  // namespace NV::GameLobby
