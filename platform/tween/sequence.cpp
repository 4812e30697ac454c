/*
 * Turns each building call into a placement on the sequence's core, at a time worked out from the
 * core's current duration or last start. The order of calls therefore matters: Append uses the end
 * as it stands at that moment. On an empty handle each call does nothing and still returns the
 * handle, so a chain can go on.
 */
#include "platform/tween/sequence.h"

#include "platform/tween/detail/manager.h"
#include "platform/tween/detail/sequence_core.h"

namespace tween {
namespace {

// The cast is unchecked: a Sequence must hold a SequenceCore, as NewSequence ensures, or nothing.
// An empty handle gives null, which the callers test.
detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
  return static_cast<detail::SequenceCore*>(core.get());
}

}  // namespace

Sequence NewSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  detail::Manager::Get().Add(core);
  return detail::Access::Wrap<Sequence>(core);
}

Sequence& Sequence::Append(const Tween& t) {
  if (auto* s = AsSequence(core_)) s->Add(s->duration, t.core_, "Append");
  return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
  auto* s = AsSequence(core_);
  // Checked before the shift, so that a refused tween leaves the time line as it was.
  if (!s || !s->Accepts(t.core_, "Prepend")) return *this;
  // Shifting must come first, or the new tween would be moved as well: with a span of 2, an item
  // at 1 goes to 3 and the new one takes 0.
  s->Shift(detail::SequenceCore::SpanOf(*t.core_));
  s->Add(0, t.core_, "Prepend");
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (auto* s = AsSequence(core_)) s->Add(s->lastStart(), t.core_, "Join");
  return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& t) {
  // Negative and NaN positions become 0.
  if (auto* s = AsSequence(core_)) s->Add(atPosition > 0 ? atPosition : 0, t.core_, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto* s = AsSequence(core_);
  // Zero, negative and NaN lengths are ignored.
  if (s && !s->Closed() && seconds > 0) s->Extend(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  auto* s = AsSequence(core_);
  if (s && !s->Closed() && seconds > 0) s->Shift(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto* s = AsSequence(core_)) s->AddCallback(s->duration, std::move(callback), "AppendCallback");
  return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
  // Unlike Prepend, this shifts nothing: a callback has no length to make room for.
  if (auto* s = AsSequence(core_)) s->AddCallback(0, std::move(callback), "PrependCallback");
  return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
  if (auto* s = AsSequence(core_))
    s->AddCallback(atPosition > 0 ? atPosition : 0, std::move(callback), "InsertCallback");
  return *this;
}

}  // namespace tween
