/*
 * Moves a play head along a timeline and applies its tracks to the objects bound by track name.
 * Advance adds the frame's time, applies the wrap mode at the end and calls EvaluateAt, which
 * gathers property curves in a sink and drives activation and audio tracks directly. What must
 * last between evaluations sits in runs_, one entry per activation or audio track, until the
 * timeline changes. SetActive and the events can run code that destroys the player, which is why a
 * Ref to itself is tested after such calls.
 */
#include "platform/engine/anim/playable_director.h"

#include <cmath>

#include "platform/engine/anim/detail/anim_state.h"
#include "platform/engine/anim/detail/property_sink.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/time.h"

namespace engine {
namespace {

// A component stands for the object it sits on. Null, or an object of another kind, gives null,
// and callers then skip the track.
GameObject* ObjectOf(Object* target) {
  if (auto* go = dynamic_cast<GameObject*>(target)) return go;
  if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject();
  return nullptr;
}

AudioSource* SourceOf(Object* target) {
  if (auto* s = dynamic_cast<AudioSource*>(target)) return s;
  if (GameObject* go = ObjectOf(target)) return go->GetComponent<AudioSource>();
  return nullptr;
}

}  // namespace

void PlayableDirector::Binding::Fields(FieldList<Binding>& f) {
  f("track", &Binding::track);
  f("target", &Binding::target);
}

double PlayableDirector::duration() const {
  return asset_ ? asset_->duration() : 0.0;
}

void PlayableDirector::set_playableAsset(std::shared_ptr<TimelineAsset> asset) {
  if (asset == asset_) return;
  // The old timeline is stopped while it is still in place, so its activation tracks can be
  // settled. runs_ holds raw track pointers and has to be cleared with the change.
  Stop();
  asset_ = std::move(asset);
  runs_.clear();
}

// Finds or appends the track's entry. Appending may move the vector's storage, so a returned
// reference holds only until the next entry is added or runs_ is cleared.
PlayableDirector::TrackRun& PlayableDirector::RunOf(const TrackAsset* track) {
  for (auto& r : runs_)
    if (r.track == track) return r;
  runs_.push_back(TrackRun{});
  runs_.back().track = track;
  return runs_.back();
}

void PlayableDirector::Play() {
  if (!asset_) {
    Debug::LogWarning("[PlayableDirector] " + ToString() + ": no timeline to play");
    return;
  }
  if (state_ == PlayState::Playing) return;
  live_ = true;
  state_ = PlayState::Playing;
  // Advance ignores this frame, so the start is shown for one frame: after Play in frame 10, time
  // first moves in frame 11.
  play_frame_ = Time::frameCount();
  const Ref<PlayableDirector> self(this);
  EvaluateAt(time_);
  if (self) played.Invoke(this);
}

void PlayableDirector::Play(std::shared_ptr<TimelineAsset> asset) {
  set_playableAsset(std::move(asset));
  Play();
}

// Passing the timeline that is already playing changes just the wrap mode, since both the setter
// and Play then return early.
void PlayableDirector::Play(std::shared_ptr<TimelineAsset> asset, DirectorWrapMode mode) {
  wrap_mode_ = mode;
  Play(std::move(asset));
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  // The sounding index is kept through the pause, which is how Resume knows which sources to
  // continue.
  for (auto& r : runs_)
    if (auto* s = dynamic_cast<AudioSource*>(r.source.get()); s && r.sounding >= 0) s->Pause();
  paused.Invoke(this);
}

void PlayableDirector::Resume() {
  // A stopped player and a paused one both have the state Paused; live_ tells them apart.
  if (!live_ || state_ == PlayState::Playing) return;
  state_ = PlayState::Playing;
  play_frame_ = Time::frameCount();
  for (auto& r : runs_)
    if (auto* s = dynamic_cast<AudioSource*>(r.source.get()); s && r.sounding >= 0) s->UnPause();
  played.Invoke(this);
}

void PlayableDirector::Stop() {
  if (!live_) return;
  Finish();
}

bool PlayableDirector::Finish() {
  // Cleared before any callback runs, so a Stop called from one returns at once instead of
  // finishing again.
  live_ = false;
  state_ = PlayState::Paused;
  StopSounds();
  // By index: leaving an object active or inactive runs its callbacks, which may reach this player.
  const Ref<PlayableDirector> self(this);
  for (std::size_t i = 0; i < runs_.size() && self; ++i) {
    const auto* track = dynamic_cast<const ActivationTrack*>(runs_[i].track);
    GameObject* go = runs_[i].activated.get();
    // These are copied out first because SetActive may run code that changes runs_.
    const bool recorded = runs_[i].recorded;
    const bool was_active = runs_[i].was_active;
    runs_[i].recorded = false;
    if (!track || !go) continue;
    switch (track->postPlaybackState()) {
      case ActivationPostPlayback::Active:
        go->SetActive(true);
        break;
      case ActivationPostPlayback::Inactive:
        go->SetActive(false);
        break;
      case ActivationPostPlayback::Revert:
        // Revert needs the state recorded by EvaluateActivation; without one the object is left
        // alone.
        if (recorded) go->SetActive(was_active);
        break;
      case ActivationPostPlayback::LeaveAsIs:
        break;
    }
  }
  time_ = initial_time_;
  stopped.Invoke(this);
  return static_cast<bool>(self);
}

void PlayableDirector::StopSounds() {
  for (auto& r : runs_) {
    if (auto* s = dynamic_cast<AudioSource*>(r.source.get()); s && r.sounding >= 0) s->Stop();
    // With the index and source forgotten, the next evaluation while playing sees a change and
    // starts the sound again from the play head.
    r.sounding = -1;
    r.source.reset();
  }
}

void PlayableDirector::Evaluate() {
  EvaluateAt(time_);
}

void PlayableDirector::RebuildGraph() {
  if (!live_) return;
  RebindPlayableGraphOutputs();
}

// While paused the sounds stay stopped here, because EvaluateAudio does nothing unless the state
// is Playing.
void PlayableDirector::RebindPlayableGraphOutputs() {
  StopSounds();
  if (live_) EvaluateAt(time_);
}

// Applies the tracks in order at time t, skipping muted ones. Activation takes effect at once, but
// property values are written by the flush at the end, after all activations.
void PlayableDirector::EvaluateAt(double t) {
  if (!asset_) return;
  detail::PropertySink sink("PlayableDirector");
  const Ref<PlayableDirector> self(this);
  for (const auto& owned : asset_->GetOutputTracks()) {
    if (!self) return;  // an activation may have run a callback that destroyed the player
    const TrackAsset& track = *owned;
    if (track.muted()) continue;
    switch (track.kind()) {
      case TrackKind::Property: {
        GameObject* root = ObjectOf(GetGenericBinding(&track));
        if (!root) break;
        // Each curve has weight 1, so two tracks that animate the same field are averaged: 0 and 1
        // give 0.5.
        for (const auto& c : static_cast<const PropertyTrack&>(track).curves())
          sink.Add(root, c, c.curve.Evaluate(static_cast<float>(t)), 1.0f);
        break;
      }
      case TrackKind::Activation:
        EvaluateActivation(static_cast<const ActivationTrack&>(track), t, RunOf(&track));
        break;
      case TrackKind::Audio:
        EvaluateAudio(static_cast<const AudioTrack&>(track), t, RunOf(&track));
        break;
    }
  }
  sink.Flush();
}

void PlayableDirector::EvaluateActivation(const ActivationTrack& track, double t, TrackRun& run) {
  GameObject* go = ObjectOf(GetGenericBinding(&track));
  if (!go) return;
  // The active state is recorded before the track first changes it, and again when the binding
  // names another object. Later evaluations must not overwrite it, or Revert would restore a state
  // the track itself had set.
  if (!run.recorded || run.activated.get() != go) {
    run.recorded = true;
    run.was_active = go->activeSelf();
    run.activated = go;
  }
  const double end_of_timeline = duration();
  // Clip ends are exclusive except at the timeline's end. On a 2 second timeline a clip from 1 to
  // 2 still counts at t = 2, so the last frame keeps its object active, while a clip from 0 to 1
  // is already over at t = 1.
  bool inside = false;
  for (const auto& c : track.GetClips())
    if (t >= c.start && (t < c.end() || (t >= end_of_timeline && c.end() >= end_of_timeline))) inside = true;
  // This stays the last step, since callbacks run by SetActive may change runs_ and leave run
  // dangling.
  if (go->activeSelf() != inside) go->SetActive(inside);
}

void PlayableDirector::EvaluateAudio(const AudioTrack& track, double t, TrackRun& run) {
  if (state_ != PlayState::Playing) return;
  AudioSource* source = SourceOf(GetGenericBinding(&track));
  // The first clip containing t wins when clips overlap. The end is exclusive even at the
  // timeline's end, so the final evaluation stops a clip that reaches it.
  int inside = -1;
  const auto& clips = track.GetClips();
  for (int i = 0; i < static_cast<int>(clips.size()); ++i)
    if (t >= clips[i].start && t < clips[i].end()) {
      inside = i;
      break;
    }
  // Same clip on the same source means the sound is left to run. Moving the play head within a
  // clip therefore does not seek the sound.
  if (inside == run.sounding && run.source.get() == source) return;
  if (auto* old = dynamic_cast<AudioSource*>(run.source.get()); old && run.sounding >= 0) old->Stop();
  run.sounding = -1;
  run.source = source;
  if (inside < 0 || !source) return;
  const auto* asset = dynamic_cast<const AudioPlayableAsset*>(clips[inside].asset.get());
  if (!asset || !asset->clip()) return;
  source->set_clip(asset->clip());
  // Starting midway skips what has passed: at t = 2.5, a clip with start 2 and clipIn 1 begins 1.5
  // seconds into its sound.
  source->set_time(static_cast<float>(t - clips[inside].start + clips[inside].clipIn));
  source->Play();
  run.sounding = inside;
}

void PlayableDirector::Advance(double dt) {
  if (state_ != PlayState::Playing || !asset_ || Time::frameCount() <= play_frame_) return;
  time_ += dt;
  const double end = duration();
  if (time_ < end) {
    EvaluateAt(time_);
    return;
  }
  switch (wrap_mode_) {
    case DirectorWrapMode::Loop:
      // The overshoot carries into the next pass: with an end of 2, a time of 4.5 becomes 0.5. An
      // empty timeline stays at 0, as fmod by zero gives NaN.
      time_ = end > 0 ? std::fmod(time_, end) : 0;
      StopSounds();  // each pass starts its sounds afresh
      EvaluateAt(time_);
      break;
    case DirectorWrapMode::Hold:
      // The state stays Playing, so later steps pass the end again and are brought back to it.
      time_ = end;
      EvaluateAt(end);
      break;
    case DirectorWrapMode::None: {
      time_ = end;
      const Ref<PlayableDirector> self(this);
      EvaluateAt(end);
      if (self) Finish();
      break;
    }
  }
}

// Replaces the target of the first entry with this name, or adds one. A null target keeps the
// entry, and tracks that share a name share its binding.
void PlayableDirector::SetGenericBinding(std::string_view trackName, Object* target) {
  for (auto& b : bindings_)
    if (b.track == trackName) {
      b.target = target;
      return;
    }
  bindings_.push_back({std::string(trackName), Ref<Object>(target)});
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, Object* target) {
  if (track) SetGenericBinding(track->name(), target);
}

Object* PlayableDirector::GetGenericBinding(std::string_view trackName) const {
  for (const auto& b : bindings_)
    if (b.track == trackName) return b.target.get();
  return nullptr;
}

Object* PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
  return track ? GetGenericBinding(track->name()) : nullptr;
}

void PlayableDirector::Awake() {
  if (play_on_awake_ && asset_) Play();
}

void PlayableDirector::OnEnable() {
  detail::Enlist(detail::Anim().directors, this);
}

void PlayableDirector::OnDisable() {
  Stop();
}

void PlayableDirector::Fields(FieldList<PlayableDirector>& f) {
  f("playableAsset", &PlayableDirector::playableAsset, &PlayableDirector::set_playableAsset);
  f("playOnAwake", &PlayableDirector::playOnAwake, &PlayableDirector::set_playOnAwake);
  f("extrapolationMode", &PlayableDirector::extrapolationMode, &PlayableDirector::set_extrapolationMode);
  f("timeUpdateMode", &PlayableDirector::timeUpdateMode, &PlayableDirector::set_timeUpdateMode);
  f("initialTime", &PlayableDirector::initialTime, &PlayableDirector::set_initialTime);
  f("bindings", &PlayableDirector::bindings, &PlayableDirector::set_bindings);
}

namespace detail {
void AnimStep::Advance(PlayableDirector& d) {
  switch (d.timeUpdateMode()) {
    case DirectorUpdateMode::GameTime:
      d.Advance(Time::deltaTime());
      break;
    case DirectorUpdateMode::DSPClock:
    case DirectorUpdateMode::UnscaledGameTime:
      d.Advance(Time::unscaledDeltaTime());
      break;
    // Time moves here only through set_time, and the tracks follow when Evaluate is called.
    case DirectorUpdateMode::Manual:
      break;
  }
}
}  // namespace detail

}  // namespace engine
