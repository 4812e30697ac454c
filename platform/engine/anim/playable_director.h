#pragma once
// The timeline player: plays a TimelineAsset against the objects bound to its tracks by track name.
//
// Time advances in the frame's animation step (after every component's Update), from the first frame
// after Play, on game time (or real time, or only by hand); each step evaluates every track at the new
// time. At the end of the timeline the wrap mode decides: Hold stays on the last frame and keeps
// playing, Loop starts over, None evaluates the last frame and stops. Stopping (by Stop, at the end with
// None, or when the component is disabled or destroyed while playing) raises `stopped` once and sends
// time back to `initialTime`. Event handlers may destroy the player.
//
// Evaluating writes what the tracks say and starts or stops their sounds only while playing. Main thread
// only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/timeline_asset.h"
#include "platform/engine/event.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

namespace detail {
struct AnimStep;
}

enum class PlayState { Paused = 0, Playing = 1 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
// The clock of a director. DSPClock runs on real time, as the audio does.
enum class DirectorUpdateMode { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };

class PlayableDirector final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "PlayableDirector"; }

  const std::shared_ptr<TimelineAsset>& playableAsset() const { return asset_; }
  // Changing the timeline stops the one playing.
  void set_playableAsset(std::shared_ptr<TimelineAsset> asset);
  bool playOnAwake() const { return play_on_awake_; }
  void set_playOnAwake(bool on) { play_on_awake_ = on; }
  DirectorWrapMode extrapolationMode() const { return wrap_mode_; }
  void set_extrapolationMode(DirectorWrapMode mode) { wrap_mode_ = mode; }
  DirectorUpdateMode timeUpdateMode() const { return update_mode_; }
  void set_timeUpdateMode(DirectorUpdateMode mode) { update_mode_ = mode; }
  double initialTime() const { return initial_time_; }
  void set_initialTime(double seconds) { initial_time_ = seconds > 0 ? seconds : 0; }

  // Seconds on the timeline. Setting it moves the play head; the tracks follow at the next evaluation.
  double time() const { return time_; }
  void set_time(double seconds) { time_ = seconds > 0 ? seconds : 0; }
  // The timeline's duration, 0 without one.
  double duration() const;
  PlayState state() const { return state_; }

  // Plays from where the play head is (from `initialTime` after a stop); nothing while already playing.
  // The tracks show the start at once. Raises `played`. A warning without a timeline.
  void Play();
  void Play(std::shared_ptr<TimelineAsset> asset);
  void Play(std::shared_ptr<TimelineAsset> asset, DirectorWrapMode mode);
  // Holds the play head where it is (and pauses sounds); raises `paused`. Nothing unless playing.
  void Pause();
  // Plays on after Pause; raises `played`. Nothing unless paused mid-play.
  void Resume();
  // Stops, leaves activation tracks as they say, stops the sounds, raises `stopped`. Nothing when not
  // played since the last stop.
  void Stop();
  // Evaluates every track at the current time now.
  void Evaluate();
  // Re-reads the timeline (tracks, clips, bindings) and evaluates when played.
  void RebuildGraph();
  // Picks up changed bindings and clips: sounds restart with what the tracks now say.
  void RebindPlayableGraphOutputs();

  // The object a track plays on, by the track's name: a scene object or a component (audio tracks: a
  // sound source, or a scene object that has one). Null clears the binding.
  void SetGenericBinding(std::string_view trackName, Object* target);
  void SetGenericBinding(const TrackAsset* track, Object* target);
  Object* GetGenericBinding(std::string_view trackName) const;
  Object* GetGenericBinding(const TrackAsset* track) const;
  void ClearGenericBinding(std::string_view trackName) { SetGenericBinding(trackName, nullptr); }

  Event<PlayableDirector*> played;
  Event<PlayableDirector*> paused;
  Event<PlayableDirector*> stopped;

  // Fields for documents: "playableAsset", "playOnAwake", "extrapolationMode", "timeUpdateMode",
  // "initialTime", "bindings" ([{"track": name, "target": ref}]).
  static void Fields(FieldList<PlayableDirector>& f);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  struct Binding {
    std::string track{};
    Ref<Object> target{};
    static void Fields(FieldList<Binding>& f);
  };

 private:
  friend struct detail::AnimStep;
  // What the player remembers per track between evaluations.
  struct TrackRun {
    const TrackAsset* track = nullptr;
    bool recorded = false;  // activation: the object's state before play is known
    bool was_active = false;
    Ref<GameObject> activated;  // activation: the object it drives
    int sounding = -1;          // audio: the clip now playing, or -1
    Ref<Component> source;      // audio: the source it plays on
  };
  const std::vector<Binding>& bindings() const { return bindings_; }
  void set_bindings(std::vector<Binding> b) { bindings_ = std::move(b); }
  TrackRun& RunOf(const TrackAsset* track);
  void EvaluateAt(double t);
  void EvaluateActivation(const ActivationTrack& track, double t, TrackRun& run);
  void EvaluateAudio(const AudioTrack& track, double t, TrackRun& run);
  void StopSounds();
  void Advance(double dt);
  // Ends playback; raises `stopped`. Returns false when a handler destroyed this player.
  bool Finish();

  std::shared_ptr<TimelineAsset> asset_;
  bool play_on_awake_ = true;
  DirectorWrapMode wrap_mode_ = DirectorWrapMode::None;
  DirectorUpdateMode update_mode_ = DirectorUpdateMode::GameTime;
  double initial_time_ = 0;
  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  bool live_ = false;  // played since the last stop
  int play_frame_ = -1;
  std::vector<Binding> bindings_;
  std::vector<TrackRun> runs_;
};

}  // namespace engine
