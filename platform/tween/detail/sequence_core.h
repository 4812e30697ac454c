#pragma once
// A sequence: tweens and callbacks placed on one time line, driven as one tween. Internal to
// platform/tween.
//
// A nested tween's delay becomes part of its place on the line, and endless loops of a nested tween are
// cut to one. Items are kept in order of their start time, items at the same time in the order they were
// added; moving forward visits them in that order, moving backward (a Yoyo's backward loop) in reverse.
// A callback runs whenever the play head passes its time, in either direction.
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/detail/tween_core.h"

namespace tween::detail {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(Ease::Linear) {}

  // Places `t` at `at` seconds. False (with a warning) when `t` cannot be nested: inactive, already
  // nested, started, or this sequence itself or one of its parents; or when this sequence has started.
  bool Add(double at, const std::shared_ptr<TweenCore>& t, const char* what);
  // Whether Add would take `t`; a warning naming `what` when not.
  bool Accepts(const std::shared_ptr<TweenCore>& t, const char* what) const;
  bool AddCallback(double at, std::function<void()> callback, const char* what);
  // Moves every item `by` seconds later and lengthens the sequence by as much.
  void Shift(double by);
  // Lengthens the sequence by `by` seconds of nothing.
  void Extend(double by);
  // The start of the last tween placed, where Join places the next one.
  double lastStart() const { return last_start_; }
  // Why nothing can be added any more, or null when items may still be added.
  const char* Closed() const;
  // The full length of a tween about to be nested (its delay and loops included).
  static double SpanOf(const TweenCore& t);

  bool TargetsAlive() const override;
  void ReleaseFunctions() override;
  void Deactivate() override;

 protected:
  void Apply(const Place& from, const Place& to, bool silent) override;
  void RewindValues() override { RewindItems(); }

 private:
  struct Item {
    double start = 0;
    double span = 0;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
    bool fired = false;  // a callback the play head has passed going forward
  };

  void Insert(Item item);
  // The time given to the items when the sequence shows `pos` of loop `loop`.
  double ItemTime(int loop, double pos) const;
  void MoveItems(double from, double to, bool silent);
  void MoveTween(Item& item, double time, bool silent);
  void RewindItems();

  std::vector<Item> items_;
  double last_start_ = 0;
  double item_time_ = 0;
};

}  // namespace tween::detail
