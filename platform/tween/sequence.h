#pragma once
// Sequences: tweens and callbacks on one time line, played, looped, paused and killed as one tween.
//
// Items are placed while the sequence has not started (a sequence starts in the first frame after it
// was made); later additions are refused with a warning. A placed tween's delay becomes part of its
// place; a placed tween that loops forever plays one loop. A callback runs each time the play head
// passes its time, backward loops of a Yoyo included. The ease defaults to Linear and applies to the
// whole time line. A sequence whose items' targets are destroyed is killed before it moves again.
#include <functional>
#include <memory>

#include "platform/tween/tween_handle.h"

namespace tween {

class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  // At the end of the time line.
  Sequence& Append(const Tween& t);
  // At the start, moving everything else later by its length.
  Sequence& Prepend(const Tween& t);
  // At the start of the tween appended, prepended, joined or inserted last.
  Sequence& Join(const Tween& t);
  // At `atPosition` seconds; the sequence grows when the tween ends past its end.
  Sequence& Insert(float atPosition, const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& PrependCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atPosition, std::function<void()> callback);

 private:
  friend struct detail::Access;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

// An empty sequence, in play.
Sequence NewSequence();

}  // namespace tween
