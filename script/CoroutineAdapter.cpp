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

bool Unbox(MonoObject* boxed) { return boxed && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0; }

float FloatField(MonoObject* o, MonoClassField* f) {
  float v = 0;
  mono_field_get_value(o, f, &v);
  return v;
}

}  // namespace

CoroutineAdapter::Adaptor::Adaptor(ScriptDomain& domain, std::shared_ptr<interp::GcHandle> enumerator,
                                   engine::Ref<engine::MonoBehaviour> owner)
    : domain_(domain), enumerator_(std::move(enumerator)), owner_(std::move(owner)) {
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
  if (!Unbox(r.value)) return {};
  MonoObject* current = nullptr;
  if (current_) {
    interp::InvokeResult c = interp::InvokePrepared(current_, enumerator_->Target(), nullptr);
    if (!c.ok()) {
      detail::ReportScriptException(Where(), c);
      return {};
    }
    current = c.value;
  }
  return Classify(current);
}

CoroutineAdapter::Adaptor::Step CoroutineAdapter::Adaptor::Classify(MonoObject* current) {
  using Kind = Step::Kind;
  Step s;
  s.kind = Kind::NextFrame;
  if (!current) return s;
  const ApiClasses& api = domain_.api();
  MonoClass* k = mono_object_get_class(current);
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
    auto instruction = std::make_shared<interp::GcHandle>(domain_.interp().handles().Pin(current));
    MonoMethod* keep_waiting = mono_object_get_virtual_method(current, api.keep_waiting);
    std::string where = Where();
    s.condition = [instruction, keep_waiting, where] {
      MonoObject* o = instruction->Target();
      if (!o || !keep_waiting) return true;
      interp::InvokeResult r = interp::InvokePrepared(keep_waiting, o, nullptr);
      if (!r.ok()) {
        detail::ReportScriptException(where, r);
        return true;
      }
      return !Unbox(r.value);
    };
  } else if (mono_object_isinst(current, api.enumerator)) {
    s.kind = Kind::Nested;
    s.nested = std::make_shared<Adaptor>(
        domain_, std::make_shared<interp::GcHandle>(domain_.interp().handles().Pin(current)), owner_);
  }
  return s;
}

engine::Routine CoroutineAdapter::Run(std::shared_ptr<Adaptor> adaptor) {
  using Kind = Adaptor::Step::Kind;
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
        const float since = engine::Time::fixedTime();
        co_await engine::WaitUntil{[since] { return engine::Time::fixedTime() > since; }};
        break;
      }
      case Kind::Until:
        co_await engine::WaitUntil{std::move(step.condition)};
        break;
      case Kind::Routine:
        co_await step.routine;
        break;
      case Kind::Nested:
        co_await Run(std::move(step.nested));
        break;
    }
  }
}

std::vector<std::string_view> CoroutineAdapter::BaseCLRTypes() const { return {names::kIEnumerator}; }

}  // namespace NV::Plugin::IL
