/*
 * Runs C++20 coroutines as routines owned by a MonoBehaviour. Each co_await turns its operand into
 * a Wait stored in the promise; MoveNext resumes the frame and hands the next Wait to the
 * routine's state, where RoutineReady tests it. StartCoroutine runs the first step at once, and
 * RunRoutines takes the later ones. A routine ends by setting done and dropping its body, which
 * destroys the coroutine frame, while handles and waiting routines go by the flag.
 */
#include "platform/engine/routine.h"

#include "platform/engine/async_operation.h"
#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"

namespace engine {
namespace {

class CoroutineBody final : public RoutineBody {
 public:
  explicit CoroutineBody(Routine::Handle h) : handle_(h) { handle_.promise().body = this; }
  ~CoroutineBody() override {
    if (handle_) handle_.destroy();
  }
  bool MoveNext(Wait& next) override {
    handle_.resume();
    // Tested before done(), so an exception that ended the body reaches StepRoutine instead of
    // passing for a normal end.
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
    if (handle_.done()) return false;
    next = std::move(handle_.promise().wait);
    return true;
  }

 private:
  Routine::Handle handle_;
};

}  // namespace

bool Coroutine::IsDone() const { return !state_ || state_->done; }

void Routine::Suspend::await_suspend(std::coroutine_handle<>) noexcept { promise->wait = std::move(wait); }

Routine::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
  // The deadline is fixed at the await: at game time 10, a wait of 2 seconds ends at 12.
  return {this, Wait{.kind = Wait::Kind::GameSeconds, .until = EngineImpl().game_time + w.seconds}};
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  return {this, Wait{.kind = Wait::Kind::RealSeconds, .until = EngineImpl().RealNow() + w.seconds}};
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
  return {this, Wait{.kind = Wait::Kind::Until, .condition = std::move(w.condition)}};
}

Routine::Suspend Routine::promise_type::await_transform(WaitWhile w) {
  auto cond = std::move(w.condition);
  return {this, Wait{.kind = Wait::Kind::Until, .condition = [cond] { return !cond(); }}};
}

Routine::Suspend Routine::promise_type::await_transform(const Coroutine& c) {
  return {this, Wait{.kind = Wait::Kind::Routine, .routine = c.state()}, c.IsDone()};
}

Routine::Suspend Routine::promise_type::await_transform(Routine&& nested) {
  MonoBehaviour* owner = body ? body->owner : nullptr;
  // The nested routine becomes a routine of its own and runs to its first wait inside this call,
  // so it may already be done when the result is built.
  Coroutine c = owner ? owner->StartCoroutine(std::move(nested)) : Coroutine();
  return {this, Wait{.kind = Wait::Kind::Routine, .routine = c.state()}, c.IsDone()};
}

Routine::Suspend Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
  const bool ready = !op || op->isDone();
  return {this, Wait{.kind = Wait::Kind::Async, .operation = std::move(op)}, ready};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::unique_ptr<RoutineBody> Routine::TakeBody() {
  if (!handle_) return nullptr;
  return std::make_unique<CoroutineBody>(std::exchange(handle_, {}));
}

// ---- scheduler -------------------------------------------------------------------------------------

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  auto& d = EngineImpl();
  auto body = routine.TakeBody();
  if (!body) return Coroutine();
  if (!IsAlive() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Routine couldn't be started because " + ToString() + " is inactive or destroyed");
    return Coroutine();
  }
  auto state = std::make_shared<detail::RoutineState>();
  state->owner = Ref<MonoBehaviour>(this);
  // Set before the first step, because a nested await in the body reads it.
  body->owner = this;
  state->body = std::move(body);
  // Listed before the first step, so a StopAllCoroutines call from inside the body finds it.
  d.routines.push_back(state);
  d.StepRoutine(state);
  return Coroutine(state);
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) {
  auto& s = routine.state();
  if (!s || s->done) return;
  if (s->owner.get() != this) return;
  // A body that stops itself is still executing, and destroying its frame now would pull it from
  // under the running code. The flag leaves that to StepRoutine once the body has suspended.
  if (s->running) {
    s->stop_requested = true;
    return;
  }
  s->done = true;
  s->body.reset();
}

void MonoBehaviour::StopAllCoroutines() { EngineImpl().StopRoutinesOf(this); }

void Engine::Impl::StopRoutinesOf(const MonoBehaviour* owner) {
  for (auto& s : routines) {
    if (s->done || s->owner.get() != owner) continue;
    if (s->running) {
      s->stop_requested = true;
    } else {
      s->done = true;
      s->body.reset();
    }
  }
}

void Engine::Impl::StepRoutine(const std::shared_ptr<detail::RoutineState>& s) {
  if (s->done || s->running) return;
  if (!s->owner) {
    s->done = true;
    s->body.reset();
    return;
  }
  s->running = true;
  // Stays false when the body throws, so after the log line the routine ends like one that ran
  // out.
  bool more = false;
  try {
    more = s->body->MoveNext(s->wait);
  } catch (const std::exception& e) {
    Debug::LogException(e, "routine of " + (s->owner ? s->owner->ToString() : std::string("a destroyed object")));
  } catch (...) {
    Debug::LogException("unknown exception", "routine");
  }
  s->running = false;
  // Stepped in frame 7, a next-frame wait becomes ready in frame 8.
  s->wait_frame = frame;
  if (!more || s->stop_requested) {
    s->done = true;
    s->body.reset();
  }
}

bool Engine::Impl::RoutineReady(const detail::RoutineState& s) const {
  const bool later_frame = frame > s.wait_frame;
  switch (s.wait.kind) {
    case Wait::Kind::NextFrame: return later_frame;
    // RunRoutines has already matched the phase, so no frame test is needed.
    case Wait::Kind::EndOfFrame: return true;
    // The 1e-9 absorbs rounding in the times compared, which could otherwise cost one more frame.
    case Wait::Kind::GameSeconds: return later_frame && game_time + 1e-9 >= s.wait.until;
    case Wait::Kind::RealSeconds: return later_frame && RealNow() + 1e-9 >= s.wait.until;
    case Wait::Kind::Until: return later_frame && (!s.wait.condition || s.wait.condition());
    case Wait::Kind::Routine: return !s.wait.routine || s.wait.routine->done;
    case Wait::Kind::Async: return !s.wait.operation || s.wait.operation->isDone();
  }
  return true;
}

void Engine::Impl::RunRoutines(bool end_of_frame) {
  // Routines waiting for a routine that finishes in this pass resume in the same pass; repeat until
  // nothing more wakes (bounded, in case of a long chain).
  for (int pass = 0; pass < 32; ++pass) {
    bool woke_waiters = false;
    // Stepping a routine can start others and grow routines, which could invalidate its iterators.
    // The copy also keeps each state alive; newcomers are not visited before the next pass.
    const auto snapshot = routines;
    for (const auto& s : snapshot) {
      if (s->done || s->running) continue;
      if (!s->owner) {
        s->done = true;
        s->body.reset();
        continue;
      }
      const bool eof = s->wait.kind == Wait::Kind::EndOfFrame;
      if (eof != end_of_frame) {
        if (!(pass > 0 && s->wait.kind == Wait::Kind::Routine)) continue;
      }
      // After the first pass only routines waiting for another routine are tried, in either phase.
      // A routine that loops on the end of frame is thus resumed once per call, although its wait
      // is always ready.
      if (pass > 0 && s->wait.kind != Wait::Kind::Routine) continue;
      if (!RoutineReady(*s)) continue;
      StepRoutine(s);
      if (s->done) woke_waiters = true;
    }
    if (!woke_waiters) break;
  }
}

}  // namespace engine
