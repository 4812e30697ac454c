#pragma once
// A sound source on a scene object: plays its clip, and one-shot clips, through the audio output.
//
// Playback runs on unscaled time, as the engine's audio does: the game's time scale neither slows nor
// stops it (pause with Pause or AudioListener::pause). Time is read at frame starts, so a clip played
// in frame N has advanced by the real delta of frame N + 1 when that frame starts. A clip that does not
// loop ends when its time reaches its length: from then on `isPlaying` is false and `time` is 0.
//
// The source is heard at volume x output group gain x listener volume, and not at all while muted, with
// no enabled listener, or with its group (or a parent group) at -80 dB. Disabling the source stops it;
// enabling it plays the clip again when `playOnAwake` is set. Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_output.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

class AudioSource final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "AudioSource"; }

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops what the source plays.
  void set_clip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return output_group_; }
  void set_outputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { output_group_ = std::move(group); }

  // Linear, clamped to [0, 1].
  float volume() const { return volume_; }
  void set_volume(float volume);
  // Playback speed, clamped to [0, 3] (reverse playback is not supported).
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);
  bool loop() const { return loop_; }
  void set_loop(bool loop);
  bool mute() const { return mute_; }
  void set_mute(bool mute) { mute_ = mute; }
  bool playOnAwake() const { return play_on_awake_; }
  void set_playOnAwake(bool on) { play_on_awake_ = on; }
  bool ignoreListenerPause() const { return ignore_listener_pause_; }
  void set_ignoreListenerPause(bool on);
  int priority() const { return priority_; }
  void set_priority(int priority);

  // Seconds into the clip: its position while playing or paused (looping wraps it), the start position
  // set for the next Play while stopped, 0 without a clip.
  float time() const;
  // Clamped to [0, length].
  void set_time(float seconds);
  int timeSamples() const;

  // The clip or a one-shot is playing (not paused, not ended).
  bool isPlaying() const;
  // The gain the output is told now (0 when nothing would be heard).
  float effectiveVolume() const;

  // Starts the clip from `time` when stopped, from 0 when playing or paused. A warning and nothing else
  // when the source is disabled or inactive; nothing without a clip.
  void Play();
  // Stops the clip and every one-shot; time goes back to 0.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once at volume x `volumeScale` alongside whatever plays; the source's clip is untouched.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  static void Fields(FieldList<AudioSource>& f);

 private:
  struct Voice {
    AudioVoice sent;  // what the output was last told
    std::shared_ptr<AudioClip> clip;
    double base_position = 0.0;  // seconds into the clip at `base_time`
    double base_time = 0.0;      // on this source's playback clock
    float scale = 1.0f;          // one-shot volume scale
    bool started = false;
  };
  double Clock() const;
  double PositionOf(const Voice& v) const;
  bool Ended(const Voice& v) const;
  void Rebase(Voice& v);
  void StartVoice(Voice& v, double position, float scale);
  void Sync(Voice& v);
  void StopVoice(Voice& v);
  bool CanPlay(const char* what) const;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> output_group_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool play_on_awake_ = true;
  bool ignore_listener_pause_ = false;
  int priority_ = 128;

  Voice main_;
  bool playing_ = false;  // main voice started and not stopped (may be paused)
  bool paused_ = false;
  double paused_position_ = 0.0;
  double start_position_ = 0.0;  // where the next Play starts from when stopped
  std::vector<Voice> one_shots_;
};

}  // namespace engine
