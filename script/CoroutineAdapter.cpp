/*
 * Drives a script enumerator as an engine coroutine. Run loops: it asks the adaptor for a step,
 * and MoveNext calls the script's MoveNext and get_Current and has Classify turn the yielded
 * object into a Step, which Run then awaits. A default Step means Done, so each early return of an
 * empty one ends the routine. The adaptor keeps the script objects it needs between frames behind
 * GC handles, not raw pointers.
 */
#include "script/CoroutineAdapter.h"

#include <mono/metadata/class.h>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/interp/invoke.h"
#include "script/ScriptDomain.h"
#include "script/detail/name_table.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

// A null result counts as false, so a call that returned nothing reads as a finished enumerator or
// an instruction that no longer waits.
bool Unbox(MonoObject* boxed) {
  return boxed && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
}

// Mono copies the raw field into v, so the field must be a 4-byte float; a wider one would write
// past it.
float FloatField(MonoObject* o, MonoClassField* f) {
  float v = 0;
  mono_field_get_value(o, f, &v);
  return v;
}

}  // namespace

CoroutineAdapter::Adaptor::Adaptor(ScriptDomain& domain, std::shared_ptr<interp::GcHandle> enumerator,
                                   engine::Ref<engine::MonoBehaviour> owner)
    : domain_(domain), enumerator_(std::move(enumerator)), owner_(std::move(owner)) {
  // If the enumerator is already gone, both methods stay null and the first MoveNext reports Done.
  if (MonoObject* e = enumerator_->Target()) {
    // Resolved on the object's class, so explicit interface implementations (compiler-made iterators)
    // are found as well as public methods.
    move_next_ = mono_object_get_virtual_method(e, domain_.api().move_next);
    current_ = mono_object_get_virtual_method(e, domain_.api().get_current);
  }
}

std::string CoroutineAdapter::Adaptor::Where() const {
  return "routine of " + (owner_ ? owner_->ToString() : std::string("a destroyed object"));
}

CoroutineAdapter::Adaptor::Step CoroutineAdapter::Adaptor::MoveNext() {
  // After its domain has gone the handle reads null: finish without touching the domain.
  MonoObject* e = enumerator_->Target();
  if (!e || !move_next_) return {};
  interp::InvokeResult r = interp::InvokePrepared(move_next_, e, nullptr);
  if (!r.ok()) {
    detail::ReportScriptException(Where(), r);
    return {};
  }
  // False from the script's MoveNext is the normal end of the iterator.
  if (!Unbox(r.value)) return {};
  MonoObject* current = nullptr;
  if (current_) {
    // Script code has just run, so the object is read from the handle again instead of carrying
    // `e` across that call.
    interp::InvokeResult c = interp::InvokePrepared(current_, enumerator_->Target(), nullptr);
    if (!c.ok()) {
      detail::ReportScriptException(Where(), c);
      return {};
    }
    current = c.value;
  }
  return Classify(current);
}

// Answers the opposite of keepWaiting. True only ends the wait: Run then calls MoveNext, which
// decides whether the routine goes on, and finishes it if the domain has gone.
bool CoroutineAdapter::Adaptor::InstructionDone() {
  MonoObject* o = instruction_.Target();
  if (!o || !keep_waiting_) return true;
  interp::InvokeResult r = interp::InvokePrepared(keep_waiting_, o, nullptr);
  if (!r.ok()) {
    detail::ReportScriptException(Where(), r);
    return true;
  }
  if (Unbox(r.value)) return false;
  // Releases the instruction as soon as its wait is over, without waiting for the next one to
  // replace it.
  instruction_.Reset();
  return true;
}

CoroutineAdapter::Adaptor::Step CoroutineAdapter::Adaptor::Classify(MonoObject* current) {
  using Kind = Step::Kind;
  Step s;
  // The fallback for null and for unknown objects, so yielding a boxed number waits one frame.
  s.kind = Kind::NextFrame;
  if (!current) return s;
  const ApiClasses& api = domain_.api();
  MonoClass* k = mono_object_get_class(current);
  // The engine's own waits are matched by exact class; the two isinst tests further down also
  // accept derived classes and implementers.
  if (k == api.wait_for_seconds) {
    s.kind = Kind::GameSeconds;
    s.seconds = FloatField(current, api.seconds);
  } else if (k == api.wait_for_seconds_realtime) {
    s.kind = Kind::RealSeconds;
    s.seconds = FloatField(current, api.realtime_seconds);
  } else if (k == api.wait_for_end_of_frame) {
    s.kind = Kind::EndOfFrame;
  } else if (k == api.wait_for_fixed_update) {
    s.kind = Kind::FixedStep;
  } else if (k == api.coroutine) {
    s.kind = Kind::Routine;
    s.routine = domain_.routines().Find(current);
  } else if (mono_object_isinst(current, api.custom_yield_instruction)) {
    s.kind = Kind::Until;
    // The handle keeps the instruction alive between frames, and the getter is resolved on its own
    // class so that a script's override is the one asked.
    instruction_ = domain_.interp().handles().Pin(current);
    keep_waiting_ = mono_object_get_virtual_method(current, api.keep_waiting);
    // The engine asks it only while the routine's frame, which holds this adaptor, lives.
    s.condition = [this] { return InstructionDone(); };
  } else if (mono_object_isinst(current, api.enumerator)) {
    s.kind = Kind::Nested;
    // The nested adaptor has its own handle and method lookups but the same owner, so its errors
    // are logged under the same component.
    s.nested = std::make_shared<Adaptor>(
        domain_, std::make_shared<interp::GcHandle>(domain_.interp().handles().Pin(current)), owner_);
  }
  return s;
}

// Takes the pointer by value so that the coroutine frame shares ownership of the adaptor across
// suspensions; a reference could dangle after the first wait.
engine::Routine CoroutineAdapter::Run(std::shared_ptr<Adaptor> adaptor) {
  using Kind = Adaptor::Step::Kind;
  // Waits that own something are named before they are awaited: g++ 12 frees the callable of a WaitUntil
  // made as a temporary inside the co_await expression while the engine still holds it. The nested
  // routine is named the same way, to keep its handover out of that code path.
  for (;;) {
    Adaptor::Step step = adaptor->MoveNext();
    switch (step.kind) {
      case Kind::Done:
        co_return;
      case Kind::NextFrame:
        co_await engine::WaitForNextFrame{};
        break;
      case Kind::EndOfFrame:
        co_await engine::WaitForEndOfFrame{};
        break;
      case Kind::GameSeconds:
        co_await engine::WaitForSeconds{step.seconds};
        break;
      case Kind::RealSeconds:
        co_await engine::WaitForSecondsRealtime{step.seconds};
        break;
      case Kind::FixedStep: {
        // The time is taken before waiting and compared strictly, so at least one fixed step must
        // pass: from 1.00 with a 0.02 step, the routine resumes once fixedTime reads 1.02.
        const float since = engine::Time::fixedTime();
        engine::WaitUntil fixed_step{[since] { return engine::Time::fixedTime() > since; }};
        co_await std::move(fixed_step);
        break;
      }
      case Kind::Until: {
        engine::WaitUntil until{std::move(step.condition)};
        co_await std::move(until);
        break;
      }
      case Kind::Routine:
        co_await step.routine;
        break;
      case Kind::Nested: {
        // Recursion gives the inner enumerator its own loop, and the outer one is not stepped
        // until that ends. A script exception inside ends only the inner routine; this loop then
        // steps the outer one again.
        engine::Routine nested = Run(std::move(step.nested));
        co_await std::move(nested);
        break;
      }
    }
  }
}

std::vector<std::string_view> CoroutineAdapter::BaseCLRTypes() const {
  return {names::kIEnumerator};
}

}  // namespace NV::Plugin::IL
