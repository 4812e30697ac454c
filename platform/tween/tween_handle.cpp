/*
 * Turns calls on a tween handle into reads and writes of the shared core behind it, so copies of a
 * handle act on one state. Reads and settings need only a core and still work after a kill, though
 * delay and loops also refuse a tween with a parent. Callbacks need a live tween. Killing,
 * pausing, playing, rewinding and seeking need a live one without a parent.
 */
#include "platform/tween/tween_handle.h"

#include <limits>

#include "platform/tween/detail/tween_core.h"

namespace tween {

bool Tween::IsActive() const {
  return core_ && core_->active;
}
bool Tween::IsPlaying() const {
  return IsActive() && core_->playing && !core_->complete;
}
// Does not ask for an active tween, so a completed tween that was then killed can still answer
// true while the handle holds its core.
bool Tween::IsComplete() const {
  return core_ && core_->complete;
}
bool Tween::IsNested() const {
  return core_ && core_->parent != nullptr;
}

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return static_cast<float>(includeLoops ? core_->FullDuration() : core_->duration);
}

float Tween::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  if (includeLoops) return static_cast<float>(core_->place.elapsed);
  return static_cast<float>(core_->place.pos);
}

int Tween::CompletedLoops() const {
  return core_ ? core_->place.steps : 0;
}
int Tween::Loops() const {
  return core_ ? core_->loops : 0;
}
float Tween::Delay() const {
  return core_ ? static_cast<float>(core_->delay) : 0;
}

float Tween::timeScale() const {
  return core_ ? core_->time_scale : 0;
}
void Tween::set_timeScale(float scale) {
  if (core_) core_->time_scale = scale < 0 ? 0 : scale;
}

void Tween::Kill(bool complete) {
  if (!IsActive() || core_->parent) return;
  // Completion has to come before the kill, while the tween is still active and its callbacks can
  // run.
  if (complete) core_->CompleteNow();
  core_->Kill();
}

void Tween::Complete() {
  if (IsActive()) core_->CompleteNow();
}

void Tween::Pause() {
  if (IsActive() && !core_->parent) core_->playing = false;
}

void Tween::Play() {
  if (IsActive() && !core_->parent) core_->playing = true;
}

void Tween::TogglePause() {
  if (IsActive() && !core_->parent) core_->playing = !core_->playing;
}

void Tween::Restart(bool includeDelay) {
  if (!IsActive() || core_->parent) return;
  core_->ResetToStart();
  // Filling delay_elapsed marks the delay as already served. With a delay of 2, includeDelay
  // leaves 0 of 2 seconds served; without it 2 of 2 are, and the tween moves at once.
  core_->delay_elapsed = includeDelay ? 0 : core_->delay;
  core_->playing = true;
}

void Tween::Rewind(bool includeDelay) {
  if (!IsActive() || core_->parent) return;
  core_->ResetToStart();
  core_->delay_elapsed = includeDelay ? 0 : core_->delay;
  core_->playing = false;
}

void Tween::Goto(float seconds, bool andPlay) {
  if (!IsActive() || core_->parent) return;
  // A seek skips the delay, since `seconds` counts from the start of the first loop.
  core_->delay_elapsed = core_->delay;
  core_->Goto(core_->PlaceAt(seconds), false);
  // The move can end in a kill, for example from a callback, and a killed tween must not be set
  // playing again.
  if (!IsActive()) return;
  core_->playing = andPlay && !core_->complete;
  // Reaching the end by a seek kills the tween as normal play would, even when andPlay is false.
  if (core_->complete && core_->auto_kill) core_->Kill();
}

void Tween::DoSetId(int id) {
  if (core_) core_->int_id = id;
}
void Tween::DoSetId(std::string id) {
  if (core_) core_->string_id = std::move(id);
}
void Tween::DoSetTarget(const engine::Object* target) {
  if (!core_) return;
  // Both fields must name the same object, so set them together.
  core_->target_ptr = target;
  core_->target = const_cast<engine::Object*>(target);
}
void Tween::DoSetDelay(float seconds) {
  // Written as a test for greater than 0 so that NaN also becomes 0, like a negative delay.
  if (core_ && !core_->parent) core_->delay = seconds > 0 ? seconds : 0;
}
void Tween::DoSetLoops(int loops) {
  // Any negative count becomes the endless marker -1: -5 gives -1, 0 gives 1 and 3 stays 3.
  if (core_ && !core_->parent) core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
}
void Tween::DoSetLoops(int loops, LoopType type) {
  DoSetLoops(loops);
  if (core_ && !core_->parent) core_->loop_type = type;
}
void Tween::DoSetEase(Ease ease) {
  if (!core_) return;
  core_->ease = ease;
  // Drops a caller's function set earlier, so that the named ease is the one left in force.
  core_->custom_ease = nullptr;
}
void Tween::DoSetEase(Ease ease, float overshoot) {
  DoSetEase(ease);
  if (core_) core_->ease_shape.overshoot = overshoot;
}
void Tween::DoSetEase(Ease ease, float amplitude, float period) {
  DoSetEase(ease);
  if (!core_) return;
  core_->ease_shape.amplitude = amplitude;
  core_->ease_shape.period = period;
}
void Tween::DoSetEase(EaseFunction ease) {
  if (core_) core_->custom_ease = std::move(ease);
}
void Tween::DoSetAutoKill(bool autoKill) {
  if (core_) core_->auto_kill = autoKill;
}
void Tween::DoSetUpdate(UpdateType type, bool ignoreTimeScale) {
  if (!core_) return;
  core_->update_type = type;
  core_->ignore_time_scale = ignoreTimeScale;
}
void Tween::DoOnStart(std::function<void()> fn) {
  // One function is kept per event, so a later call replaces the earlier one; on a killed tween
  // the function is dropped, not stored.
  if (IsActive()) core_->on_start = std::move(fn);
}
void Tween::DoOnUpdate(std::function<void()> fn) {
  if (IsActive()) core_->on_update = std::move(fn);
}
void Tween::DoOnStepComplete(std::function<void()> fn) {
  if (IsActive()) core_->on_step_complete = std::move(fn);
}
void Tween::DoOnComplete(std::function<void()> fn) {
  if (IsActive()) core_->on_complete = std::move(fn);
}
void Tween::DoOnKill(std::function<void()> fn) {
  if (IsActive()) core_->on_kill = std::move(fn);
}

}  // namespace tween
