/*
 * Drives the items of a sequence from the sequence's own place on its time line. The building
 * calls fix each item's start and span while the sequence is still open. Once it plays, the base
 * class's Goto calls Apply, which splits a move into one pass per loop, and MoveItems visits the
 * items between the old and the new play head. item_time_ holds where the items stand, so a pass
 * starts where the last one ended.
 */
#include "platform/tween/detail/sequence_core.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace tween::detail {

const char* SequenceCore::Closed() const {
  if (!active) return "the sequence was killed";
  if (started) return "the sequence has started";
  return nullptr;
}

double SequenceCore::SpanOf(const TweenCore& t) {
  // An endless tween counts as one loop, as Add will cut it. Delay 1, duration 2 and 3 loops give
  // 7.
  return t.delay + (t.infinite() ? t.duration : t.FullDuration());
}

bool SequenceCore::Accepts(const std::shared_ptr<TweenCore>& t, const char* what) const {
  const auto refuse = [what](const std::string& why) {
    engine::Debug::LogWarning(std::string("[tween] Sequence ") + what + ": " + why + "; nothing added");
    return false;
  };
  if (const char* why = Closed()) return refuse(why);
  if (!t) return refuse("no tween given");
  if (!t->active) return refuse("the tween was killed");
  if (t->parent) return refuse("the tween is already in a sequence");
  if (t->started) return refuse("the tween has started");
  // The outermost parent has no parent itself, so the check above lets it through; walking up from
  // here catches it.
  for (const TweenCore* p = this; p; p = p->parent)
    if (p == t.get()) return refuse("a sequence can't hold itself");
  return true;
}

bool SequenceCore::Add(double at, const std::shared_ptr<TweenCore>& t, const char* what) {
  if (!Accepts(t, what)) return false;
  if (t->infinite()) {
    engine::Debug::LogWarning(std::string("[tween] Sequence ") + what +
                              ": a nested tween can't loop forever; it plays one loop");
    t->loops = 1;
  }
  Item item;
  // Placed at 2 with delay 0.5 and length 3, the tween starts at 2.5 and the sequence lasts at
  // least 5.5. The delay is zeroed below because start now holds it; last_start_ stays 2.
  item.start = at + t->delay;
  item.span = t->FullDuration();
  t->delay = 0;
  t->delay_elapsed = 0;
  t->parent = this;
  item.tween = t;
  duration = std::max(duration, item.start + item.span);
  last_start_ = at;
  Insert(std::move(item));
  return true;
}

bool SequenceCore::AddCallback(double at, std::function<void()> callback, const char* what) {
  if (const char* why = Closed()) {
    engine::Debug::LogWarning(std::string("[tween] Sequence ") + what + ": " + why + "; nothing added");
    return false;
  }
  Item item;
  item.start = at;
  item.callback = std::move(callback);
  duration = std::max(duration, at);
  Insert(std::move(item));
  return true;
}

void SequenceCore::Insert(Item item) {
  const auto pos = std::upper_bound(items_.begin(), items_.end(), item.start,
                                    [](double start, const Item& i) { return start < i.start; });
  items_.insert(pos, std::move(item));
}

void SequenceCore::Shift(double by) {
  for (auto& i : items_) i.start += by;
  last_start_ += by;
  duration += by;
}

void SequenceCore::Extend(double by) {
  duration += by;
}

double SequenceCore::ItemTime(int loop, double pos) const {
  if (duration <= 0) return 0;
  // In loop 1 of a 4 s Yoyo with linear ease, pos 1 gives 0.75 and so 3 s. The clamp keeps an
  // overshooting ease on the line.
  return std::clamp(static_cast<double>(EaseAt(loop, pos)) * duration, 0.0, duration);
}

void SequenceCore::Apply(const Place& from, const Place& to, bool silent) {
  int loop = from.loop;
  if (to.loop < loop) {
    RewindItems();
    loop = 0;
  }
  for (; loop < to.loop; ++loop) {
    // A frame that jumps from loop 0 to loop 2 still visits the end of loops 0 and 1, so their
    // callbacks are not skipped.
    MoveItems(item_time_, ItemTime(loop, duration), silent);
    if (!active) return;
    // A Yoyo turns around where it is; the other kinds start the next loop from the beginning.
    if (loop_type != LoopType::Yoyo) RewindItems();
  }
  MoveItems(item_time_, ItemTime(to.loop, to.pos), silent);
}

void SequenceCore::MoveTween(Item& item, double time, bool silent) {
  TweenCore& t = *item.tween;
  const double local = std::clamp(time - item.start, 0.0, item.span);
  if (t.duration <= 0) {
    // A tween without length is done as soon as the play head reaches it.
    const bool reached = time + kTimeEpsilon >= item.start;
    if (t.started && t.complete == reached) return;
    // PlaceAt calls a tween without length complete at any time, so the place is built here; when
    // not reached it stays at the start.
    Place p;
    if (reached) {
      p.steps = t.loops;
      p.loop = t.loops - 1;
      p.complete = true;
    }
    t.Goto(p, silent);
    return;
  }
  if (t.started && std::abs(t.place.elapsed - local) <= kTimeEpsilon * 0.01 &&
      t.complete == (local >= item.span - kTimeEpsilon))
    return;
  t.Goto(t.PlaceAt(local), silent);
}

void SequenceCore::MoveItems(double from, double to, bool silent) {
  const auto keep = shared_from_this();
  item_time_ = to;
  if (to >= from) {
    for (std::size_t i = 0; i < items_.size() && active; ++i) {
      Item& item = items_[i];
      if (item.start > to + kTimeEpsilon) break;  // sorted: nothing later is reached
      if (item.callback || !item.tween) {
        if (item.fired) continue;
        // Marked on a silent move too, so a later move does not run it as if newly reached.
        item.fired = true;
        if (!silent) Fire(item.callback);
        continue;
      }
      // A tween from 1 to 3 s still gets its last step when the head goes from 2.9 to 5.
      if (item.start + item.span < from - kTimeEpsilon) continue;  // passed in an earlier frame
      MoveTween(item, to, silent);
    }
    return;
  }
  // Backward, items are met in order of their end: the mirror of the forward order.
  std::vector<std::size_t> order(items_.size());
  // Indexes start reversed so that the stable sort leaves items with equal ends in reverse: ends
  // 5, 3, 5 give 2, 0, 1.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  std::stable_sort(order.begin(), order.end(), [this](std::size_t x, std::size_t y) {
    return items_[x].start + items_[x].span > items_[y].start + items_[y].span;
  });
  for (std::size_t n : order) {
    if (!active) return;
    Item& item = items_[n];
    // Skips on instead of stopping, as the order here is by end, not by start.
    if (item.start > from + kTimeEpsilon) continue;  // never reached
    if (item.callback || !item.tween) {
      if (!item.fired || item.start < to - kTimeEpsilon) continue;
      item.fired = false;
      if (!silent) Fire(item.callback);
      continue;
    }
    if (item.start + item.span < to - kTimeEpsilon) continue;
    MoveTween(item, to, silent);
  }
}

void SequenceCore::RewindItems() {
  // Last to first, so where two tweens set one value the earlier one's start is written last.
  for (std::size_t n = items_.size(); n-- > 0;) {
    Item& item = items_[n];
    item.fired = false;
    if (item.tween) item.tween->ResetToStart();
  }
  item_time_ = 0;
}

bool SequenceCore::TargetsAlive() const {
  if (!TweenCore::TargetsAlive()) return false;
  // One lost target is enough: the manager then kills the whole sequence.
  for (const auto& i : items_)
    if (i.tween && !i.tween->TargetsAlive()) return false;
  return true;
}

void SequenceCore::Deactivate() {
  TweenCore::Deactivate();
  // Their Kill is not called, so no nested on_kill runs.
  for (auto& i : items_)
    if (i.tween) i.tween->Deactivate();
}

void SequenceCore::ReleaseFunctions() {
  TweenCore::ReleaseFunctions();
  for (auto& i : items_) {
    i.callback = nullptr;
    if (i.tween) i.tween->ReleaseFunctions();
  }
}

}  // namespace tween::detail
