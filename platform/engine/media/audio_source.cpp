/*
 * Plays one main voice and a list of one-shots without advancing a position each frame: a position
 * is worked out from a base position, a base time, the pitch and a clock. Code that changes the
 * pitch, the clock or the pause state therefore has to fold the elapsed time into the base first.
 * Most setters only store their value, and Update passes the differences to the output through
 * Sync after dropping voices that have ended. Play, Stop, Pause, UnPause and a seek during
 * playback reach the output at once.
 */
#include "platform/engine/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/time.h"

namespace engine {

void AudioSource::Fields(FieldList<AudioSource>& f) {
  f("clip", &AudioSource::clip, &AudioSource::set_clip);
  f("volume", &AudioSource::volume, &AudioSource::set_volume);
  f("pitch", &AudioSource::pitch, &AudioSource::set_pitch);
  f("loop", &AudioSource::loop, &AudioSource::set_loop);
  f("mute", &AudioSource::mute, &AudioSource::set_mute);
  f("playOnAwake", &AudioSource::playOnAwake, &AudioSource::set_playOnAwake);
  f("ignoreListenerPause", &AudioSource::ignoreListenerPause, &AudioSource::set_ignoreListenerPause);
  f("priority", &AudioSource::priority, &AudioSource::set_priority);
}

// The two clocks need not agree, so a base_time means something only against the clock it was read
// from.
double AudioSource::Clock() const {
  return ignore_listener_pause_ ? Time::unscaledTimeAsDouble() : AudioListener::UnpausedTime();
}

// With base position 1 s, base time 10, pitch 2 and the clock at 10.5 this gives 2 s. A looping
// voice is not wrapped here, so the result can exceed the clip length.
double AudioSource::PositionOf(const Voice& v) const {
  if (paused_) return v.base_position;
  return v.base_position + std::max(0.0, Clock() - v.base_time) * pitch_;
}

bool AudioSource::Ended(const Voice& v) const {
  if (!v.started || !v.clip) return true;
  // Only the main voice can loop, and it is recognised by its address. A looping clip of zero
  // length counts as ended, which also keeps time() from taking fmod by zero.
  const bool loops = &v == &main_ && loop_;
  if (loops) return v.clip->length() <= 0.0f;
  return PositionOf(v) >= v.clip->length();
}

void AudioSource::Rebase(Voice& v) {
  // The position must be computed before base_time moves, or the time elapsed since the last base
  // would be lost.
  v.base_position = PositionOf(v);
  v.base_time = Clock();
}

// One-shot scale is not included; StartVoice and Sync multiply it in. Volume 0.5 with group gain
// 0.5 and listener volume 1 gives 0.25.
float AudioSource::effectiveVolume() const {
  if (mute_ || !AudioListener::AnyActive()) return 0.0f;
  const float group = output_group_ ? output_group_->gain() : 1.0f;
  return volume_ * group * AudioListener::volume();
}

void AudioSource::StartVoice(Voice& v, double position, float scale) {
  // A restarted voice ends under its old id before it gets a new one, so the output never has two
  // sounds for one Voice.
  StopVoice(v);
  v.base_position = position;
  v.base_time = Clock();
  v.scale = scale;
  v.started = true;
  v.sent = AudioVoice{.id = AudioOutput::NextVoiceId(),
                      .clip = v.clip,
                      .position = position,
                      .volume = effectiveVolume() * scale,
                      .pitch = pitch_,
                      .loop = &v == &main_ && loop_,
                      .paused = paused_};
  AudioOutput::Current().Start(v.sent);
}

void AudioSource::Sync(Voice& v) {
  if (!v.started) return;
  AudioVoice now = v.sent;
  now.volume = effectiveVolume() * v.scale;
  now.pitch = pitch_;
  now.loop = &v == &main_ && loop_;
  now.paused = paused_;
  // Position is left out of the comparison because it moves by itself during playback; it is
  // refreshed only when something else changed.
  if (now.volume == v.sent.volume && now.pitch == v.sent.pitch && now.loop == v.sent.loop &&
      now.paused == v.sent.paused)
    return;
  now.position = PositionOf(v);
  v.sent = now;
  AudioOutput::Current().Change(v.sent);
}

void AudioSource::StopVoice(Voice& v) {
  if (!v.started) return;
  v.started = false;
  AudioOutput::Current().Stop(v.sent.id);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Debug::LogWarning(std::string("AudioSource.") + what + ": can not play a disabled audio source ('" +
                    (gameObject() ? name() : std::string()) + "')");
  return false;
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (playing_) {
    StopVoice(main_);
    playing_ = false;
  }
  start_position_ = 0.0;
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) {
  // NaN is tested first because clamp would let it through.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::set_pitch(float pitch) {
  // Positions so far were made at the old speed.
  Rebase(main_);
  for (auto& v : one_shots_) Rebase(v);
  pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f);
}

void AudioSource::set_loop(bool loop) {
  if (loop == loop_) return;
  if (playing_ && loop_ && clip_ && clip_->length() > 0.0f) {
    // Leaving a loop keeps the position within the clip rather than far past its end.
    Rebase(main_);
    // At 7 s into a 3 s clip this leaves 1 s, so the last 2 s still play; left at 7, Ended would
    // be true at once.
    main_.base_position = std::fmod(main_.base_position, static_cast<double>(clip_->length()));
  }
  loop_ = loop;
}

void AudioSource::set_ignoreListenerPause(bool on) {
  if (on == ignore_listener_pause_) return;
  // Positions are settled on the old clock, then base times are read again from the new one. If
  // the clocks stood at 40 and 55, skipping the second step would jump a voice 15 s ahead at pitch
  // 1.
  Rebase(main_);
  for (auto& v : one_shots_) Rebase(v);
  ignore_listener_pause_ = on;
  main_.base_time = Clock();
  for (auto& v : one_shots_) v.base_time = Clock();
}

void AudioSource::set_priority(int priority) {
  priority_ = std::clamp(priority, 0, 256);
}

float AudioSource::time() const {
  if (!clip_) return 0.0f;
  if (!playing_) return static_cast<float>(start_position_);
  // Covers the gap between the clip's end and the next Update, while playing_ is still true.
  if (Ended(main_)) return 0.0f;
  const double pos = PositionOf(main_);
  const double len = clip_->length();
  return static_cast<float>(loop_ ? std::fmod(pos, len) : std::min(pos, len));
}

void AudioSource::set_time(float seconds) {
  if (!clip_) return;
  const double t = std::isnan(seconds)
                       ? 0.0
                       : std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip_->length()));
  if (!playing_) {
    start_position_ = t;
    return;
  }
  main_.base_position = t;
  main_.base_time = Clock();
  // Sync does not notice a jump of position, so the seek is sent directly.
  main_.sent.position = t;
  AudioOutput::Current().Change(main_.sent);
}

int AudioSource::timeSamples() const {
  return clip_ ? static_cast<int>(std::floor(static_cast<double>(time()) * clip_->frequency())) : 0;
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (playing_ && !Ended(main_)) return true;
  return std::any_of(one_shots_.begin(), one_shots_.end(), [this](const Voice& v) { return !Ended(v); });
}

void AudioSource::Play() {
  if (!CanPlay("Play") || !clip_) return;
  // playing_ stays true during a pause, so Play on a paused source restarts from 0 and ignores the
  // start position.
  const double from = playing_ ? 0.0 : start_position_;
  // This also resumes paused one-shots, and must come before StartVoice, which copies paused_ into
  // the new voice.
  if (paused_) UnPause();
  main_.clip = clip_;
  StartVoice(main_, from, 1.0f);
  playing_ = true;
  start_position_ = 0.0;
}

void AudioSource::Stop() {
  StopVoice(main_);
  for (auto& v : one_shots_) StopVoice(v);
  one_shots_.clear();
  playing_ = false;
  paused_ = false;
  start_position_ = 0.0;
}

void AudioSource::Pause() {
  if (paused_ || (!playing_ && one_shots_.empty())) return;
  // Rebase has to run before paused_ is set, since PositionOf then returns the base position as it
  // stands.
  Rebase(main_);
  for (auto& v : one_shots_) Rebase(v);
  paused_ = true;
  Sync(main_);
  for (auto& v : one_shots_) Sync(v);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Restarting the base time leaves the length of the pause out of the position.
  main_.base_time = Clock();
  for (auto& v : one_shots_) v.base_time = Clock();
  Sync(main_);
  for (auto& v : one_shots_) Sync(v);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    Debug::LogError("AudioSource.PlayOneShot was called with a null AudioClip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  Voice v;
  v.clip = std::move(clip);
  one_shots_.push_back(std::move(v));
  // The scale has no upper limit: 2 at source volume 0.5 gives 1 before group and listener gains.
  // Negative and NaN scales become 0.
  StartVoice(one_shots_.back(), 0.0, std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale));
}

void AudioSource::OnEnable() {
  if (play_on_awake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

void AudioSource::Update() {
  if (playing_ && !paused_ && Ended(main_)) {
    StopVoice(main_);
    playing_ = false;
    start_position_ = 0.0;
  }
  for (auto& v : one_shots_)
    if (!paused_ && Ended(v)) StopVoice(v);
  // StopVoice clears started, which marks the voices to remove here; Sync then sees only live
  // ones.
  std::erase_if(one_shots_, [](const Voice& v) { return !v.started; });
  Sync(main_);
  for (auto& v : one_shots_) Sync(v);
}

}  // namespace engine
