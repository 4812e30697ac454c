#pragma once
// Plays animations on numbered tracks and poses a skeleton with them.
//
// Each track has a current entry and a queue of entries to play after it. `Update(delta)` advances the
// entries' times (and lets queued entries take over); `Apply(skeleton)` poses the skeleton from the
// current entries, lower tracks first so that higher tracks win, and reports what the animations passed.
//
// Queuing. AddAnimation puts an entry behind the last entry of its track. A positive delay counts from
// the moment the entry before it starts, in that entry's track time; a delay of 0 or less counts from
// when that entry next completes (the end of its current loop for a looping entry), minus the new entry's
// mix duration, plus the delay. On an empty track the entry becomes current at once and starts playing
// after `max(delay, 0)` seconds. A queued entry takes over in the first Update after the previous
// entry's track time, as last applied, has reached its delay; its track time then already counts the
// time since that moment.
//
// Mixing. An entry replaced by another (set over it, or a queued entry taking over) keeps playing under
// its successor for the successor's mix duration (from the state data, settable on the entry until the
// next Update) and ends in the first Update after the mix is over: with a mix of 0, the next Update. An
// entry replaced before it was ever applied ends at once. Only one replaced entry plays under the
// current one; replacing again ends the older one. Poses come from the current entry only.
//
// Attachments. An animation's attachment keys show the keyed attachment in their slot from the key's time
// on; before a slot's first key the animation leaves the slot alone. A key naming the attachment the
// slot already shows keeps that attachment, so an attachment placed in code under the keyed name (an
// icon in a bubble) survives the animation.
//
// Notices, each raised on the entry first and then on the state:
//   Start      the entry became its track's current entry: SetAnimation, AddAnimation on an empty track
//              (at once, before its delay), or a queued entry taking over (in Update);
//   Interrupt  another entry replaced it as current;
//   End        it will not be applied again: its track was cleared, its track end was reached, its mix
//              under a successor is over, or it was replaced before it was ever applied (then right
//              after Interrupt);
//   Dispose    right after End; alone for queued entries that never started (dropped by SetAnimation
//              or ClearTrack). The entry's listeners are dropped after it;
//   Complete   in Apply, when the entry reaches the end of its played part: once per loop of a looping
//              entry (at most once per Apply), once for any other; a replaced entry still mixing too;
//   Event      in Apply, for each event key passed since the last Apply (keys at the start on the first
//              Apply), in key order; for one entry, keys up to the end of a pass come before its
//              Complete and keys after the wrap after it. A replaced entry still mixing fires none.
//              After an entry's first Apply (which reports the keys up to the pose it shows), time
//              running backwards (a negative time scale) fires no events and no completions.
// Within one Apply, tracks report in index order. Notices are queued while the state changes and
// delivered when the operation that caused them returns, so a listener sees the state after the
// change. A listener may call any operation of the state; the notices that causes are delivered after
// those already queued, in the same delivery.
//
// Make states with std::make_shared: a listener may then destroy the owner of the state safely. Main
// thread only.
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/skeleton/animation_state_data.h"
#include "platform/skeleton/event_data.h"
#include "platform/skeleton/notice.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/track_entry.h"

namespace skeleton {

class AnimationState : public std::enable_shared_from_this<AnimationState> {
 public:
  // Track indices run from 0 to kMaxTracks - 1; others are refused with an error line.
  static constexpr int kMaxTracks = 64;

  explicit AnimationState(std::shared_ptr<AnimationStateData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const std::shared_ptr<AnimationStateData>& data() const { return data_; }
  // Multiplies every Update's delta.
  float timeScale() const { return time_scale_; }
  void set_timeScale(float scale) { time_scale_ = scale; }

  // Makes the animation the track's current entry at once: queued entries are dropped and the current
  // one is replaced (see Mixing). Null, with an error line, for an unknown animation name or a bad track.
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::shared_ptr<const Animation> animation,
                                           bool loop);
  // Queues the animation behind the track's last entry (see Queuing). Null, with an error line, as above.
  std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::string_view animationName, bool loop,
                                           float delay);
  std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::shared_ptr<const Animation> animation,
                                           bool loop, float delay);
  // An entry of the empty animation that lasts `mixDuration`: the entry before it plays out under it for
  // that long, then the track empties.
  std::shared_ptr<TrackEntry> SetEmptyAnimation(int trackIndex, float mixDuration);
  std::shared_ptr<TrackEntry> AddEmptyAnimation(int trackIndex, float mixDuration, float delay);

  // Ends the track's entries (the current one and any it mixes from) and drops its queue; the skeleton
  // keeps its pose.
  void ClearTrack(int trackIndex);
  void ClearTracks();

  // The track's current entry; null for an empty or unknown track.
  std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
  // One more than the highest track index used so far.
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // Advances every track by `delta` seconds (times the state's time scale).
  void Update(float delta);
  // Poses `skeleton` from the current entries and reports completions and events.
  void Apply(Skeleton& skeleton);
  // The reports of Apply without posing anything: for owners that keep time but do not draw.
  void ApplyEventsOnly();

  // Notices of every entry of the state (see the header comment).
  Notice<TrackEntry&> Start;
  Notice<TrackEntry&> Interrupt;
  Notice<TrackEntry&> End;
  Notice<TrackEntry&> Dispose;
  Notice<TrackEntry&> Complete;
  Notice<TrackEntry&, const skeleton::Event&> Event;

 private:
  enum class Kind { Start, Interrupt, End, Dispose, Complete, Event };
  struct Pending {
    Kind kind = Kind::Start;
    std::shared_ptr<TrackEntry> entry{};
    skeleton::Event event{};
  };

  bool CheckTrack(int trackIndex, std::string_view operation) const;
  std::shared_ptr<const Animation> FindAnimation(std::string_view name) const;
  std::shared_ptr<TrackEntry>& Track(int trackIndex);
  std::shared_ptr<TrackEntry> NewEntry(int trackIndex, std::shared_ptr<const Animation> animation, bool loop,
                                       const TrackEntry* last) const;
  void SetCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry, bool interrupt);
  void UpdateMixingFrom(TrackEntry& to, float delta);
  void ApplyTracks(Skeleton* skeleton);
  void ApplyAttachments(const TrackEntry& entry, float time, Skeleton& skeleton) const;
  void QueueEvents(const std::shared_ptr<TrackEntry>& entry, float animationTime, bool eventsAllowed);
  void DisposeNext(TrackEntry& entry);

  void Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, skeleton::Event event = {});
  // Queues End and Dispose.
  void QueueEnd(const std::shared_ptr<TrackEntry>& entry);
  void Drain();

  std::shared_ptr<AnimationStateData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  float time_scale_ = 1.0f;
  std::deque<Pending> pending_;
  bool draining_ = false;
};

}  // namespace skeleton
