#pragma once
// One animation played on one track of an animation state, with its timing and its notices.
//
// Times are seconds. Track time runs from 0 when the entry starts playing (after its delay), scaled by the
// entry's own time scale; animation time is where in the animation that puts the pose: looping entries
// wrap between animationStart and animationEnd, others stop at animationEnd.
//
// Entries are made by AnimationState (SetAnimation, AddAnimation, ...) and shared with the caller. Once an
// entry is disposed (its Dispose notice has run) the state no longer plays it and its listeners are
// dropped; a handle kept after that still reads its last values.
#include <limits>
#include <memory>

#include "platform/skeleton/animation.h"
#include "platform/skeleton/event_data.h"
#include "platform/skeleton/notice.h"

namespace skeleton {

class AnimationState;

class TrackEntry {
  struct Passkey {};

 public:
  TrackEntry(Passkey, std::shared_ptr<const Animation> animation, int trackIndex, bool loop);

  const Animation& animation() const { return *animation_; }
  const std::shared_ptr<const Animation>& sharedAnimation() const { return animation_; }
  bool isEmptyAnimation() const { return animation_ == EmptyAnimation(); }
  int trackIndex() const { return track_index_; }

  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  // Seconds of the state's time before the entry starts playing. For a queued entry, counted in the
  // previous entry's track time instead: the entry takes over once that entry's track time reaches it.
  float delay() const { return delay_; }
  void set_delay(float seconds) { delay_ = seconds; }
  float trackTime() const { return track_time_; }
  void set_trackTime(float seconds) { track_time_ = seconds; }
  // Track time at which the entry ends and its track empties, unless a queued entry takes over first.
  // Unbounded by default: a finished entry that does not loop holds its last pose.
  float trackEnd() const { return track_end_; }
  void set_trackEnd(float seconds) { track_end_ = seconds; }
  // Multiplies the state's time for this entry; 0 holds it, a negative value plays it backwards.
  float timeScale() const { return time_scale_; }
  void set_timeScale(float scale) { time_scale_ = scale; }
  // The played part of the animation; by default all of it.
  float animationStart() const { return animation_start_; }
  void set_animationStart(float seconds) { animation_start_ = seconds; }
  float animationEnd() const { return animation_end_; }
  void set_animationEnd(float seconds) { animation_end_ = seconds; }
  // The animation time at the last Apply (animationStart before the first).
  float animationLast() const { return applied_ ? animation_last_ : animation_start_; }
  // Seconds during which the entry this one replaced keeps playing under it; taken from the state data
  // when the entry is made and settable until the next Update.
  float mixDuration() const { return mix_duration_; }
  void set_mixDuration(float seconds) { mix_duration_ = seconds; }
  // Seconds since this entry replaced the one it mixes from.
  float mixTime() const { return mix_time_; }

  // Where the pose is in the animation now (see the header comment).
  float animationTime() const;
  // The track time at which the entry next completes: the end of the current loop, or the animation's
  // end; the current track time when that has passed or the played part is empty.
  float trackComplete() const;
  // The track time has reached the end of the played part (at least one full pass for a looping entry).
  bool isComplete() const { return track_time_ >= animation_end_ - animation_start_; }

  // The entry queued to play after this one, or null.
  std::shared_ptr<TrackEntry> next() const { return next_; }
  // The replaced entry still playing under this one during the mix, or null.
  std::shared_ptr<TrackEntry> mixingFrom() const { return mixing_from_; }
  bool isDisposed() const { return disposed_; }

  // Notices of this entry; the state's notices of the same kind run right after (animation_state.h).
  Notice<TrackEntry&> Start;
  Notice<TrackEntry&> Interrupt;
  Notice<TrackEntry&> End;
  Notice<TrackEntry&> Dispose;
  Notice<TrackEntry&> Complete;
  Notice<TrackEntry&, const skeleton::Event&> Event;

 private:
  friend class AnimationState;

  std::shared_ptr<const Animation> animation_;
  int track_index_ = 0;
  bool loop_ = false;
  float delay_ = 0.0f;
  float track_time_ = 0.0f;
  float track_end_ = std::numeric_limits<float>::max();
  float time_scale_ = 1.0f;
  float animation_start_ = 0.0f;
  float animation_end_ = 0.0f;
  float mix_duration_ = 0.0f;
  float mix_time_ = 0.0f;
  // Values at the last Apply; meaningful once `applied_` is set.
  bool applied_ = false;
  float animation_last_ = 0.0f;
  float track_last_ = 0.0f;
  bool disposed_ = false;

  std::shared_ptr<TrackEntry> next_;
  std::weak_ptr<TrackEntry> previous_;
  std::shared_ptr<TrackEntry> mixing_from_;
};

}  // namespace skeleton
