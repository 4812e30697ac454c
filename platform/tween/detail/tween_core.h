#pragma once
// The state and time logic shared by tweeners and sequences. Internal to platform/tween.
//
// A tween's position is its elapsed time across loops (the delay not included). `Place` splits it into
// the loops completed and the loop shown with the time inside it; a position exactly on a loop boundary
// shows the end of the loop just finished, so a Restart loop's end value is seen before it jumps back.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_types.h"

namespace tween::detail {

class SequenceCore;

// Times this close to a loop boundary or to the end count as on it: frame deltas summed in floating
// point must not leave a tween one frame short of its end.
inline constexpr double kTimeEpsilon = 1e-6;

struct Place {
  double elapsed = 0;  // across loops
  int steps = 0;       // loops completed
  int loop = 0;        // the loop shown
  double pos = 0;      // time inside `loop`, in [0, duration]
  bool complete = false;
};

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  explicit TweenCore(Ease default_ease) : ease(default_ease) {}
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // Settings.
  double duration = 0;  // one loop, seconds
  int loops = 1;        // -1: forever
  LoopType loop_type = LoopType::Restart;
  Ease ease;
  EaseShape ease_shape;
  EaseFunction custom_ease;
  double delay = 0;
  float time_scale = 1.0f;
  UpdateType update_type = UpdateType::Normal;
  bool ignore_time_scale = false;
  bool auto_kill = true;
  bool snapping = false;  // values round to whole numbers as they are set
  std::optional<int> int_id;
  std::optional<std::string> string_id;
  // The target is matched by identity while it lives; `target` tells whether it still does.
  const engine::Object* target_ptr = nullptr;
  engine::Ref<engine::Object> target;
  std::function<void()> on_start, on_update, on_step_complete, on_complete, on_kill;

  // State.
  bool active = true;    // not killed
  bool playing = true;   // not paused
  bool started = false;  // start values taken
  bool start_fired = false;
  bool complete = false;
  double delay_elapsed = 0;
  Place place;
  int created_frame = 0;
  SequenceCore* parent = nullptr;  // set once nested; the sequence then drives this tween

  bool infinite() const { return loops < 0; }
  // +infinity for endless loops.
  double FullDuration() const;
  // The ease's value fraction at a loop's time, mirrored on the backward loops of a Yoyo.
  double EaseAt(int loop, double pos) const;
  Place PlaceAt(double elapsed) const;
  // Where Complete takes the tween: its last loop's end, or for endless loops the end of the loop now
  // shown.
  Place EndPlace() const;

  // One frame of `dt` seconds (already scaled) for a top-level tween: delay, then time.
  void Update(double dt);
  // Moves to `to`, firing callbacks unless `silent`. Stops early when a callback kills the tween.
  void Goto(const Place& to, bool silent);
  void CompleteNow();
  void Kill();
  // Back to the start values and time 0, without callbacks.
  void ResetToStart();

  // Whether the target (and for a sequence every nested target) is alive; true without targets.
  virtual bool TargetsAlive() const { return target_ptr == nullptr || target.get() != nullptr; }
  // Drops every callable, so that what they captured is freed. Called once the tween is out of play.
  virtual void ReleaseFunctions();
  // A tween of this kind and its nested tweens stop counting as active.
  virtual void Deactivate() {
    active = false;
    playing = false;
  }

 protected:
  // Takes the start values; called once, when the tween first moves.
  virtual void Startup() {}
  // Shows the tween at `to` (coming from `from`).
  virtual void Apply(const Place& from, const Place& to, bool silent) = 0;
  // Shows the start values again.
  virtual void RewindValues() = 0;
  // Runs a callback with the engine's shielding; a copy runs, so the callback may replace itself.
  static void Fire(const std::function<void()>& fn);

 private:
  Place ZeroLengthPlace() const;
};

// The library's way to wrap a core in a public handle.
struct Access {
  template <typename Handle>
  static Handle Wrap(std::shared_ptr<TweenCore> core) {
    return Handle(std::move(core));
  }
};

}  // namespace tween::detail
