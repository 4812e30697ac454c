#pragma once
// Timelines: named tracks over one time line, played by a PlayableDirector against the objects bound to
// the tracks by name.
//
// Track kinds:
//   Property    curves (animation_clip.h) read at the timeline's time and written to the bound object
//               (a scene object, or a component's object) and the objects below it
//   Activation  the bound scene object is active while the time lies inside one of the track's clips
//               (from a clip's start up to, not including, its end; at the timeline's end a clip that
//               reaches it still counts), and is left as `postPlaybackState` says when the player stops
//   Audio       each clip plays its sound on the bound sound source while the time lies inside it
//
// Packaged as "<path>.playable.json":
//   {"duration": 0.5,                   optional: fixed; otherwise the end of the last clip or key
//    "tracks": [{"name": "Fade", "type": "Property", "curves": [...]},
//               {"name": "Board", "type": "Activation", "postPlaybackState": "LeaveAsIs",
//                "clips": [{"start": 0, "duration": 0.3}]},
//               {"name": "Sound", "type": "Audio",
//                "clips": [{"start": 0, "duration": 1, "displayName": "pop", "clip": "Audios/pop",
//                           "clipIn": 0}]}]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/object.h"

namespace engine {

// The sound of one audio-track clip.
class AudioPlayableAsset final : public Object {
 public:
  AudioPlayableAsset() = default;
  std::string_view TypeName() const override { return "AudioPlayableAsset"; }
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void set_clip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

 private:
  std::shared_ptr<AudioClip> clip_;
};

struct TimelineClip {
  std::string displayName{};
  double start = 0;                 // seconds on the timeline
  double duration = 0;              // seconds
  double clipIn = 0;                // seconds into the clip's own content where it starts
  std::shared_ptr<Object> asset{};  // audio tracks: an AudioPlayableAsset
  double end() const { return start + duration; }
};

enum class TrackKind { Property, Activation, Audio };

class TrackAsset : public Object {
 public:
  std::string_view TypeName() const override { return "TrackAsset"; }
  virtual TrackKind kind() const = 0;
  // Where the track's content ends, in seconds.
  virtual double EndTime() const;
  // The clips in their order on the track. Changes to them are seen by the next evaluation (for audio,
  // after RebindPlayableGraphOutputs).
  const std::vector<TimelineClip>& GetClips() const { return clips_; }
  std::vector<TimelineClip>& clips() { return clips_; }
  bool muted() const { return muted_; }
  void set_muted(bool on) { muted_ = on; }

 protected:
  explicit TrackAsset(std::string name) : Object(std::move(name)) {}

 private:
  std::vector<TimelineClip> clips_;
  bool muted_ = false;
};

class PropertyTrack final : public TrackAsset {
 public:
  explicit PropertyTrack(std::string name) : TrackAsset(std::move(name)) {}
  std::string_view TypeName() const override { return "PropertyTrack"; }
  TrackKind kind() const override { return TrackKind::Property; }
  double EndTime() const override;
  const std::vector<CurveBinding>& curves() const { return curves_; }
  void AddCurve(CurveBinding curve) { curves_.push_back(std::move(curve)); }

 private:
  std::vector<CurveBinding> curves_;
};

// What an activation track leaves its object as when the player stops.
enum class ActivationPostPlayback { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

class ActivationTrack final : public TrackAsset {
 public:
  explicit ActivationTrack(std::string name) : TrackAsset(std::move(name)) {}
  std::string_view TypeName() const override { return "ActivationTrack"; }
  TrackKind kind() const override { return TrackKind::Activation; }
  ActivationPostPlayback postPlaybackState() const { return post_playback_; }
  void set_postPlaybackState(ActivationPostPlayback state) { post_playback_ = state; }

 private:
  ActivationPostPlayback post_playback_ = ActivationPostPlayback::LeaveAsIs;
};

class AudioTrack final : public TrackAsset {
 public:
  explicit AudioTrack(std::string name) : TrackAsset(std::move(name)) {}
  std::string_view TypeName() const override { return "AudioTrack"; }
  TrackKind kind() const override { return TrackKind::Audio; }
};

class TimelineAsset final : public Object {
 public:
  TimelineAsset() = default;
  explicit TimelineAsset(std::string name) : Object(std::move(name)) {}
  std::string_view TypeName() const override { return "TimelineAsset"; }

  // The fixed duration when one is set (> 0), else where the last track's content ends.
  double duration() const;
  double fixedDuration() const { return fixed_duration_; }
  void set_fixedDuration(double seconds) { fixed_duration_ = seconds > 0 ? seconds : 0; }

  // The tracks in their order; a track's name is what directors bind by.
  const std::vector<std::shared_ptr<TrackAsset>>& GetOutputTracks() const { return tracks_; }
  void AddTrack(std::shared_ptr<TrackAsset> track) {
    if (track) tracks_.push_back(std::move(track));
  }
  // The first track named `name`, or null.
  TrackAsset* FindTrack(std::string_view name) const;

  // Reads a timeline document; null with `error` set when it is not one.
  static std::shared_ptr<TimelineAsset> FromJson(std::string_view text, std::string name, std::string& error);

 private:
  double fixed_duration_ = 0;
  std::vector<std::shared_ptr<TrackAsset>> tracks_;
};

}  // namespace engine
