/*
 * Plays animations on numbered tracks. A track holds its current entry, which links through next_
 * to queued entries and through mixing_from_ to the one it replaced. Update advances times and
 * switches entries, while Apply or ApplyEventsOnly shows attachments and finds the events passed.
 * Update decides on switches and ends from applied_ and track_last_, which only the apply step
 * sets, so the two must alternate. Notices collect in pending_ and Drain delivers them in order
 * once the tracks are consistent.
 */
#include "platform/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/log.h"

namespace skeleton {
namespace {

// Drops an entry's listeners and links, so that listeners holding the entry free it with the entry.
void Detach(TrackEntry& entry) {
  // Emptying the lists breaks the cycle of an entry owning a listener that owns the entry. The
  // next_ and mixing_from_ links are left alone here; Drain resets them on Dispose.
  entry.Start.Clear();
  entry.Interrupt.Clear();
  entry.End.Clear();
  entry.Dispose.Clear();
  entry.Complete.Clear();
  entry.Event.Clear();
}

}  // namespace

AnimationState::AnimationState(std::shared_ptr<AnimationStateData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() {
  // No notices on the way out: the owners of listeners may be going away too.
  for (auto& entry : tracks_) {
    // Two walks are needed because queued entries hang on next_ and the outgoing one on
    // mixing_from_.
    for (auto e = entry; e; e = e->next_) Detach(*e);
    for (auto e = entry ? entry->mixing_from_ : nullptr; e; e = e->mixing_from_) Detach(*e);
  }
  // An entry with undelivered notices may already be off its track, so the walks above can miss
  // it.
  for (auto& p : pending_) Detach(*p.entry);
}

bool AnimationState::CheckTrack(int trackIndex, std::string_view operation) const {
  // The upper bound also limits how far Track can grow the vector.
  if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
  engine::Debug::LogError("AnimationState." + std::string(operation) + ": track " +
                          std::to_string(trackIndex) + " is outside 0.." + std::to_string(kMaxTracks - 1));
  return false;
}

std::shared_ptr<const Animation> AnimationState::FindAnimation(std::string_view name) const {
  const auto& skeleton_data = data_->skeletonData();
  const Animation* animation = skeleton_data->FindAnimation(name);
  if (!animation) {
    engine::Debug::LogError("AnimationState: no animation '" + std::string(name) + "' in skeleton '" +
                            skeleton_data->name + "'");
    return nullptr;
  }
  // Shares ownership of the data, so that entries kept by callers stay readable.
  return std::shared_ptr<const Animation>(skeleton_data, animation);
}

std::shared_ptr<TrackEntry>& AnimationState::Track(int trackIndex) {
  // The index must have been checked by the caller. Growing the vector invalidates references
  // returned earlier.
  if (trackIndex >= static_cast<int>(tracks_.size())) tracks_.resize(trackIndex + 1);
  return tracks_[trackIndex];
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int trackIndex,
                                                     std::shared_ptr<const Animation> animation, bool loop,
                                                     const TrackEntry* last) const {
  auto entry = std::make_shared<TrackEntry>(TrackEntry::Passkey{}, std::move(animation), trackIndex, loop);
  // The mix time belongs to the pair of old and new animation. With nothing before it the entry
  // keeps its default.
  if (last) entry->mix_duration_ = data_->GetMix(last->animation(), entry->animation());
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
  // No log line here: a track that was never used is a normal thing to ask about.
  if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[trackIndex];
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view animationName,
                                                         bool loop) {
  if (!CheckTrack(trackIndex, "SetAnimation")) return nullptr;
  auto animation = FindAnimation(animationName);
  return animation ? SetAnimation(trackIndex, std::move(animation), loop) : nullptr;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex,
                                                         std::shared_ptr<const Animation> animation,
                                                         bool loop) {
  if (!CheckTrack(trackIndex, "SetAnimation")) return nullptr;
  if (!animation) {
    engine::Debug::LogError("AnimationState.SetAnimation: no animation given");
    return nullptr;
  }
  bool interrupt = true;
  // A copy, not a reference, so the entry outlives its replacement on the track.
  std::shared_ptr<TrackEntry> current = Track(trackIndex);
  if (current) {
    // applied_ is still false if no apply step has run since the entry became current. Say A was
    // shown, B replaced it, and C is set before the next apply: B is dropped, A returns to the
    // track and C mixes from A.
    if (!current->applied_) {
      // Never shown: nothing to mix from, so it goes at once and its successor mixes from what it did.
      Track(trackIndex) = std::exchange(current->mixing_from_, nullptr);
      Queue(Kind::Interrupt, current);
      QueueEnd(current);
      DisposeNext(*current);
      current = Track(trackIndex);
      // The entry back on the track was already interrupted when the dropped one replaced it, so
      // it must not be told twice.
      interrupt = false;
    } else {
      // Setting an animation cancels the whole queue behind the current entry.
      DisposeNext(*current);
    }
  }
  auto entry = NewEntry(trackIndex, std::move(animation), loop, current.get());
  SetCurrent(trackIndex, entry, interrupt);
  // Outside a listener, Start is delivered before this returns, so a Start listener added to the
  // returned entry comes too late for it; the state's own Start does see it. Inside a listener,
  // the delivery waits for the running loop.
  Drain();
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, std::string_view animationName,
                                                         bool loop, float delay) {
  if (!CheckTrack(trackIndex, "AddAnimation")) return nullptr;
  auto animation = FindAnimation(animationName);
  return animation ? AddAnimation(trackIndex, std::move(animation), loop, delay) : nullptr;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex,
                                                         std::shared_ptr<const Animation> animation,
                                                         bool loop, float delay) {
  if (!CheckTrack(trackIndex, "AddAnimation")) return nullptr;
  if (!animation) {
    engine::Debug::LogError("AnimationState.AddAnimation: no animation given");
    return nullptr;
  }
  std::shared_ptr<TrackEntry> last = Track(trackIndex);
  while (last && last->next_) last = last->next_;
  auto entry = NewEntry(trackIndex, std::move(animation), loop, last.get());
  // On an empty track the entry becomes current at once and Start is sent now, although Update and
  // ApplyTracks hold it back until the delay has run out.
  if (!last) {
    entry->delay_ = std::max(delay, 0.0f);
    SetCurrent(trackIndex, entry, true);
    Drain();
    return entry;
  }
  // A delay of zero or less counts from the previous entry's completion, less the mix. With
  // trackComplete() 2.0 and a mix of 0.2, delay 0 becomes 1.8 and -0.5 becomes 1.3; the result
  // never falls below 0.
  if (delay <= 0) delay = std::max(delay + last->trackComplete() - entry->mix_duration_, 0.0f);
  entry->delay_ = delay;
  // A weak link, so that it and next_ do not keep each other's entries alive.
  entry->previous_ = last;
  last->next_ = entry;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
  auto entry = SetAnimation(trackIndex, EmptyAnimation(), false);
  if (entry) {
    // Replaces the mix time NewEntry took from the data. Ending the track at the same moment lets
    // Update clear it once the old entry has mixed out.
    entry->mix_duration_ = mixDuration;
    entry->track_end_ = mixDuration;
  }
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddEmptyAnimation(int trackIndex, float mixDuration,
                                                              float delay) {
  auto entry = AddAnimation(trackIndex, EmptyAnimation(), false, delay);
  if (!entry) return nullptr;
  entry->mix_duration_ = mixDuration;
  entry->track_end_ = mixDuration;
  // AddAnimation worked out the delay with the data's mix time, so it is redone with mixDuration.
  // With trackComplete() 2.0, a data mix of 0.2 gives 1.8, while a mixDuration of 0.5 must give
  // 1.5. An entry that became current at once has no previous_ and keeps its delay.
  if (auto previous = entry->previous_.lock(); previous && delay <= 0)
    entry->delay_ = std::max(delay + previous->trackComplete() - mixDuration, 0.0f);
  return entry;
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
  // Taken off the track before any notice goes out, so listeners find the track empty.
  std::shared_ptr<TrackEntry> current = std::move(tracks_[trackIndex]);
  tracks_[trackIndex].reset();
  if (!current) return;
  QueueEnd(current);
  DisposeNext(*current);
  // Unlinks as it walks, so an entry that a caller still holds does not keep the others alive.
  for (auto from = std::exchange(current->mixing_from_, nullptr); from;
       from = std::exchange(from->mixing_from_, nullptr))
    QueueEnd(from);
  Drain();
}

void AnimationState::ClearTracks() {
  // One delivery for every track, after all of them are cleared.
  const bool was_draining = std::exchange(draining_, true);
  // With draining_ set, the Drain inside ClearTrack returns at once and the notices pile up.
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
  tracks_.clear();
  // Restores the old value instead of false: when a listener called this, the outer loop is still
  // running and delivers the notices itself.
  draining_ = was_draining;
  Drain();
}

void AnimationState::SetCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry, bool interrupt) {
  std::shared_ptr<TrackEntry> from = std::exchange(Track(trackIndex), entry);
  entry->previous_.reset();
  if (from) {
    if (interrupt) Queue(Kind::Interrupt, from);
    // A track mixes out at most one entry. If B is still mixing from A when C arrives, A ends now
    // and C mixes from B alone.
    if (auto older = std::exchange(from->mixing_from_, nullptr)) QueueEnd(older);
    entry->mixing_from_ = from;
    entry->mix_time_ = 0.0f;
  }
  Queue(Kind::Start, entry);
}

void AnimationState::Update(float delta) {
  delta *= time_scale_;
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) {
    // No listener runs inside this loop, since notices wait for the Drain below, so tracks_ cannot
    // change under it.
    std::shared_ptr<TrackEntry> current = tracks_[i];
    if (!current) continue;
    float current_delta = delta * current->time_scale_;
    if (current->delay_ > 0) {
      current->delay_ -= current_delta;
      if (current->delay_ > 0) continue;
      // Only the time beyond the delay is played: a delay of 0.3 with a step of 0.5 leaves -0.2,
      // so the entry advances by 0.2.
      current_delta = -current->delay_;
      current->delay_ = 0.0f;
    }
    if (std::shared_ptr<TrackEntry> next = current->next_) {
      // Measured from the time last applied, not the time reached by this step, so the current
      // entry has been shown up to the switch point.
      const float next_time = current->track_last_ - next->delay_;
      if (current->applied_ && next_time >= 0) {
        // The queued entry's time counts from when it was due, in its own time scale.
        next->delay_ = 0.0f;
        // Dividing by the current entry's scale turns its track time into plain time; a scale of 0
        // would divide by zero. With both scales 1, track_last_ 1.0, a delay of 0.9 and a step of
        // 0.1, the next entry starts at 0.1 + 0.1 = 0.2.
        next->track_time_ +=
            current->time_scale_ == 0 ? 0.0f : (next_time / current->time_scale_ + delta) * next->time_scale_;
        // UpdateMixingFrom is skipped on this path, so the outgoing entry gets its step here.
        current->track_time_ += current_delta;
        current->next_.reset();
        SetCurrent(i, next, true);
        // Must follow SetCurrent, which sets the mix time back to 0.
        next->mix_time_ += delta;
        continue;
      }
    } else if (current->applied_ && current->track_last_ >= current->track_end_ && !current->mixing_from_) {
      // The entry was applied at or past its end, nothing is queued and nothing is mixing out, so
      // the track can be emptied.
      tracks_[i].reset();
      QueueEnd(current);
      continue;
    }
    if (current->mixing_from_) UpdateMixingFrom(*current, delta);
    current->track_time_ += current_delta;
  }
  Drain();
}

void AnimationState::UpdateMixingFrom(TrackEntry& to, float delta) {
  std::shared_ptr<TrackEntry> from = to.mixing_from_;
  // Tested before advancing. With a mix of 0.2 and steps of 0.1, two updates bring the mix time to
  // 0.2 and the third ends the old entry. A mix of 0 ends it on the first.
  if (to.mix_time_ >= to.mix_duration_) {
    to.mixing_from_.reset();
    QueueEnd(from);
    return;
  }
  from->track_time_ += delta * from->time_scale_;
  to.mix_time_ += delta;
}

void AnimationState::Apply(Skeleton& skeleton) {
  ApplyTracks(&skeleton);
}

void AnimationState::ApplyEventsOnly() {
  ApplyTracks(nullptr);
}

void AnimationState::ApplyTracks(Skeleton* skeleton) {
  for (const auto& track : tracks_) {
    std::shared_ptr<TrackEntry> current = track;
    // A delayed entry shows nothing and stays unapplied.
    if (!current || current->delay_ > 0) continue;
    if (std::shared_ptr<TrackEntry> from = current->mixing_from_) {
      const float from_time = from->animationTime();
      // The outgoing entry fires no more event keys, but it can still send Complete. Its
      // attachments are not applied either, so slots follow the new entry at once.
      QueueEvents(from, from_time, /*eventsAllowed=*/false);
      from->animation_last_ = from_time;
      from->track_last_ = from->track_time_;
      from->applied_ = true;
    }
    const float time = current->animationTime();
    // Tracks run in rising order, so a higher track wins a slot that both set.
    if (skeleton) ApplyAttachments(*current, time, *skeleton);
    QueueEvents(current, time, /*eventsAllowed=*/true);
    // These go after QueueEvents, which compares the new times with those of the previous apply.
    current->animation_last_ = time;
    current->track_last_ = current->track_time_;
    current->applied_ = true;
  }
  Drain();
}

void AnimationState::ApplyAttachments(const TrackEntry& entry, float time, Skeleton& skeleton) const {
  auto& slots = skeleton.slots();
  for (const AttachmentTimeline& timeline : entry.animation().attachmentTimelines) {
    // An animation made for other data may name slots this skeleton lacks.
    if (timeline.slotIndex < 0 || timeline.slotIndex >= static_cast<int>(slots.size())) continue;
    const AttachmentKey* key = Animation::KeyAt(timeline, time);
    // Before its first key a timeline leaves the slot as it is.
    if (!key) continue;
    Slot& slot = slots[timeline.slotIndex];
    if (!key->attachment) {
      slot.set_attachment(nullptr);
    } else if (!slot.attachment() || slot.attachment()->name() != *key->attachment) {
      // Reached only when the name differs, so an unchanged attachment costs no lookup and is not
      // set again.
      slot.set_attachment(skeleton.GetAttachment(timeline.slotIndex, *key->attachment));
    }
  }
}

void AnimationState::QueueEvents(const std::shared_ptr<TrackEntry>& entry, float animationTime,
                                 bool eventsAllowed) {
  TrackEntry& e = *entry;
  const bool first = !e.applied_;
  if (!first && !(e.track_time_ > e.track_last_)) return;  // held or running backwards
  const float start = e.animation_start_;
  const float end = e.animation_end_;
  const float duration = end - start;
  // The low end of the window is exclusive, so minus infinity lets a key at time 0 fire on the
  // first apply.
  const float last = first ? -std::numeric_limits<float>::infinity() : e.animation_last_;
  const auto& skeleton_events = data_->skeletonData()->events;

  // Event keys in (low, high], or [low, high] with `inclusive`, within the played part.
  auto fire = [&](float low, bool inclusive, float high) {
    if (!eventsAllowed) return;
    for (const EventKey& key : e.animation().eventKeys) {
      // Stopping here relies on the keys being sorted by time.
      if (key.time > high || key.time > end) break;
      // The exclusive low end keeps a key on the border of two steps from firing twice: with
      // windows (0.2, 0.5] and (0.5, 0.8], a key at 0.5 fires in the first.
      if (key.time < start || (inclusive ? key.time < low : key.time <= low)) continue;
      // An index outside the data's events still sends the notice, with an empty name.
      const bool known = key.eventIndex >= 0 && key.eventIndex < static_cast<int>(skeleton_events.size());
      Queue(Kind::Event, entry,
            skeleton::Event{known ? skeleton_events[key.eventIndex].name : std::string(), key.time,
                            key.intValue, key.floatValue, key.stringValue});
    }
  };

  if (e.loop_ && duration > 0) {
    const double passes_before = first ? 0.0 : std::floor(static_cast<double>(e.track_last_) / duration);
    const double passes_now = std::floor(static_cast<double>(e.track_time_) / duration);
    // With a duration of 1.0, going from 0.9 to 1.2 raises the pass count from 0 to 1: keys in
    // (0.9, 1.0] fire, then Complete, then keys from the start up to animationTime(). A step over
    // several passes does this once, with a single Complete.
    if (passes_now > passes_before) {
      fire(last, false, end);
      Queue(Kind::Complete, entry);
      fire(start, true, animationTime);
    } else {
      fire(last, false, animationTime);
    }
    return;
  }
  fire(last, false, animationTime);
  // Sent on the step that reaches the end; afterwards `last` is no longer below it, so it is not
  // repeated. Looped entries of zero length come this way too.
  if (animationTime >= end && last < end) Queue(Kind::Complete, entry);
}

// Queued entries never played, so they get Dispose without End.
void AnimationState::DisposeNext(TrackEntry& entry) {
  for (auto next = std::exchange(entry.next_, nullptr); next; next = std::exchange(next->next_, nullptr))
    Queue(Kind::Dispose, next);
}

void AnimationState::Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, skeleton::Event event) {
  // The pending notice shares ownership, so an entry already off its track lives until delivery.
  pending_.push_back(Pending{kind, entry, std::move(event)});
}

void AnimationState::QueueEnd(const std::shared_ptr<TrackEntry>& entry) {
  // End comes first because delivering Dispose removes the entry's listeners.
  Queue(Kind::End, entry);
  Queue(Kind::Dispose, entry);
}

void AnimationState::Drain() {
  // A listener that calls back into the state lands here. Its notices join the end of the queue
  // and the running loop delivers them.
  if (draining_) return;
  draining_ = true;
  // A listener may destroy this state's owner; the state lives on until the delivery is over.
  const std::shared_ptr<AnimationState> keep = weak_from_this().lock();
  while (!pending_.empty()) {
    Pending p = std::move(pending_.front());
    // Taken off the queue before any listener runs, since listeners may add to it.
    pending_.pop_front();
    TrackEntry& e = *p.entry;
    switch (p.kind) {
      case Kind::Start:
        // The entry's own listeners hear each notice before the state's.
        e.Start.Raise(e);
        Start.Raise(e);
        break;
      case Kind::Interrupt:
        e.Interrupt.Raise(e);
        Interrupt.Raise(e);
        break;
      case Kind::End:
        e.End.Raise(e);
        End.Raise(e);
        break;
      case Kind::Dispose:
        e.Dispose.Raise(e);
        Dispose.Raise(e);
        // Done after both raises, so Dispose listeners still find the entry's links in place.
        e.disposed_ = true;
        e.next_.reset();
        e.mixing_from_.reset();
        Detach(e);
        break;
      case Kind::Complete:
        e.Complete.Raise(e);
        Complete.Raise(e);
        break;
      case Kind::Event:
        e.Event.Raise(e, p.event);
        Event.Raise(e, p.event);
        break;
    }
  }
  // `keep` is released only on return, so this write still reaches a living object.
  draining_ = false;
}

}  // namespace skeleton
