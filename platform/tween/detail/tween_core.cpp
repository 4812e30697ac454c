/*
 * Moves a tween by turning elapsed time into a Place (the loop, the position in it, the loops
 * finished) and applying the step from the old place to the new one. Update is the per-frame
 * entry: it uses up the delay, then calls Goto, which starts the tween on first use, applies the
 * values and fires the callbacks. A callback may kill the tween, so active is tested again before
 * going on.
 */
#include "platform/tween/detail/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/mono_behaviour.h"

namespace tween::detail {

double TweenCore::FullDuration() const {
  if (infinite()) return std::numeric_limits<double>::infinity();
  return duration * loops;
}

double TweenCore::EaseAt(int loop, double pos) const {
  const bool backward = loop_type == LoopType::Yoyo && loop % 2 == 1;
  double t = duration > 0 ? pos / duration : 1.0;
  // Flipped before easing, so a backward loop retraces the forward curve.
  if (backward) t = 1.0 - t;
  if (custom_ease) return custom_ease(static_cast<float>(t));
  // Kept in double: a sequence's items are placed in seconds, and a float round trip would move them.
  if (ease == Ease::Linear) return std::clamp(t, 0.0, 1.0);
  return Evaluate(ease, static_cast<float>(t), ease_shape);
}

Place TweenCore::PlaceAt(double to) const {
  if (duration <= 0) return ZeroLengthPlace();
  Place p;
  if (to < 0) to = 0;
  if (!infinite() && to >= FullDuration() - kTimeEpsilon) {
    p.elapsed = FullDuration();
    p.steps = loops;
    p.loop = loops - 1;
    p.pos = duration;
    p.complete = true;
    return p;
  }
  // With duration 2, time 4.5 gives 2 steps and pos 0.5 in loop 2. Time 4 takes the boundary
  // branch, loop 1 at pos 2, so a loop's end is shown before the next begins.
  const double k = std::floor((to + kTimeEpsilon) / duration);
  p.steps = static_cast<int>(k);
  p.pos = to - k * duration;
  if (p.steps > 0 && p.pos <= kTimeEpsilon) {
    // On a boundary: the end of the loop just finished.
    p.loop = p.steps - 1;
    p.pos = duration;
    p.elapsed = k * duration;
  } else {
    p.loop = p.steps;
    if (p.pos < 0) p.pos = 0;
    p.elapsed = to;
  }
  return p;
}

Place TweenCore::ZeroLengthPlace() const {
  // Without length every frame completes a loop: all of them at once, or one a frame when endless.
  Place p;
  if (infinite()) {
    p.steps = place.steps + 1;
    p.loop = place.steps;
  } else {
    p.steps = loops;
    p.loop = loops - 1;
    p.complete = true;
  }
  return p;
}

Place TweenCore::EndPlace() const {
  if (!infinite() || duration <= 0) {
    Place p = duration > 0 ? PlaceAt(FullDuration()) : ZeroLengthPlace();
    p.complete = true;
    return p;
  }
  Place p;
  p.loop = place.loop;
  p.steps = place.loop + 1;
  p.pos = duration;
  p.elapsed = p.steps * duration;
  p.complete = true;
  return p;
}

void TweenCore::Update(double dt) {
  if (!active || !playing || complete || parent) return;
  if (delay_elapsed < delay) {
    delay_elapsed += dt;
    if (delay_elapsed + kTimeEpsilon < delay) return;
    // Time past the delay is not lost: delay 1, elapsed 0.9 and a step of 0.3 leave 0.2 to play.
    dt = std::max(0.0, delay_elapsed - delay);
    delay_elapsed = delay;
  }
  Goto(PlaceAt(place.elapsed + dt), false);
  if (active && complete) {
    playing = false;
    if (auto_kill) Kill();
  }
}

void TweenCore::Goto(const Place& to, bool silent) {
  const auto keep = shared_from_this();  // a callback may drop the last handle
  if (!active) return;
  if (!started) {
    started = true;
    Startup();
    if (!active) return;
  }
  // Kept apart from started: a silent move starts the tween, and on_start waits for the first move
  // that is not silent.
  if (!silent && !start_fired) {
    start_fired = true;
    Fire(on_start);
    if (!active) return;
  }
  const Place from = place;
  Apply(from, to, silent);
  if (!active) return;
  place = to;
  if (silent) {
    complete = to.complete;
    return;
  }
  Fire(on_update);
  // Going from 1 finished loop to 3 fires twice; going back fires nothing.
  for (int i = from.steps; i < to.steps; ++i) {
    if (!active) return;
    Fire(on_step_complete);
  }
  if (!active) return;
  const bool was_complete = complete;
  complete = to.complete;
  if (complete && !was_complete) Fire(on_complete);
}

void TweenCore::CompleteNow() {
  if (!active || parent) return;
  delay_elapsed = delay;
  Goto(EndPlace(), false);
  if (!active) return;
  playing = false;
  if (auto_kill) Kill();
}

void TweenCore::Kill() {
  if (!active) return;
  const auto keep = shared_from_this();
  // Comes before on_kill, so a Kill called from that callback returns at once.
  Deactivate();
  Fire(on_kill);
}

void TweenCore::ResetToStart() {
  // A tween that never started has no values to put back. The started flags and the elapsed delay
  // are left as they are.
  if (started) RewindValues();
  place = Place{};
  complete = false;
}

void TweenCore::ReleaseFunctions() {
  on_start = nullptr;
  on_update = nullptr;
  on_step_complete = nullptr;
  on_complete = nullptr;
  on_kill = nullptr;
  custom_ease = nullptr;
}

void TweenCore::Fire(const std::function<void()>& fn) {
  if (!fn) return;
  // The callback may clear or replace the member that fn refers to; the copy keeps the running
  // function alive.
  const std::function<void()> copy = fn;
  engine::InvokeShielded(nullptr, "tween callback", copy);
}

}  // namespace tween::detail
