/*
 * Lets a script delegate act as a handler on the message bus. The constructor pins the delegate
 * and records its Invoke method, argument signature and domain id; Invoke converts the bus's
 * native argument slots into managed ones and calls it; Equals compares two handlers by their
 * delegates, asking the runtime when they are different objects.
 */
#include "script/ScriptMsgHandler.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <mono/metadata/class.h>

#include "platform/interp/current_domain.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "script/ScriptDomain.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

using NV::Game::Core::MsgArgKind;

// Looked up per call: removal is rare, and nothing keyed on the runtime's methods outlives a domain.
MonoMethod* DelegateEquals() {
  MonoClass* delegate = mono_class_from_name(mono_get_corlib(), "System", "Delegate");
  return delegate ? mono_class_get_method_from_name(delegate, "Equals", 1) : nullptr;
}

}  // namespace

// `handler` must not be null, as its class is read here. The domain id is copied into `origin_` so
// that Equals can compare origins without going through `domain_`.
ScriptMsgHandler::ScriptMsgHandler(ScriptDomain& domain, MonoObject* handler,
                                   std::span<const detail::ScriptMsgArg> args)
    : domain_(&domain),
      delegate_(domain.interp().handles().Pin(handler)),
      invoke_(mono_get_delegate_invoke(mono_object_get_class(handler))),
      signature_(&detail::InternMsgSignature(args)),
      origin_(domain.id()) {
  for (std::size_t i = 0; i < args.size() && i < args_.size(); ++i) args_[i] = args[i];
}

// Each slot must point to a native value of the kind the signature gives for it; nothing here
// checks that. For (Int32, Text) with 7 and "hi", params[0] points at values[0], which holds 7,
// and params[1] is the managed string itself.
void ScriptMsgHandler::Invoke(const NV::Game::Core::MsgArgs& args) {
  MonoObject* target = delegate_.Target();
  // An emptied handle ends the call before `domain_` is read.
  if (!target || !invoke_ || !domain_->IsLoaded()) return;
  // NewString below is given no domain, so the switch has to come before the arguments are
  // converted.
  interp::SwitchDomain(domain_->interp().mono());
  union Value {
    MonoBoolean b;
    std::int32_t i;
    std::int64_t l;
    float f;
    double d;
  };
  // The runtime takes value-type arguments by address, so these copies must stay alive until the
  // call returns.
  std::array<Value, NV::Game::Core::MsgSignature::kMaxArgs> values{};
  std::array<void*, NV::Game::Core::MsgSignature::kMaxArgs> params{};
  for (std::size_t i = 0; i < signature_->size(); ++i) {
    const void* slot = args.values[i];
    switch ((*signature_)[i].kind) {
      case MsgArgKind::Bool:
        values[i].b = *static_cast<const bool*>(slot) ? 1 : 0;
        params[i] = &values[i];
        break;
      case MsgArgKind::Int32:
        values[i].i = *static_cast<const std::int32_t*>(slot);
        params[i] = &values[i];
        break;
      case MsgArgKind::Int64:
        values[i].l = *static_cast<const std::int64_t*>(slot);
        params[i] = &values[i];
        break;
      case MsgArgKind::Float:
        values[i].f = *static_cast<const float*>(slot);
        params[i] = &values[i];
        break;
      case MsgArgKind::Double:
        values[i].d = *static_cast<const double*>(slot);
        params[i] = &values[i];
        break;
      case MsgArgKind::Text:
        params[i] = interp::NewString(*static_cast<const std::string*>(slot));
        break;
      case MsgArgKind::Object:
        // An engine type's slot holds its `T*`; any other holds the script object itself.
        params[i] = args_[i].row ? domain_->objects().ToManaged(args_[i].row->from_slot(slot))
                                 : *static_cast<MonoObject* const*>(slot);
        break;
    }
  }
  interp::InvokeResult r = interp::InvokePrepared(invoke_, target, params.data());
  if (!r.ok()) {
    // The bus swallows a handler's failure so that the others still run; the author still sees it, with
    // the script's stack, as every other script callback's failure is shown.
    detail::ReportScriptException("[Msg] a script's handler of a message failed", r);
    throw std::runtime_error(r.error);
  }
}

bool ScriptMsgHandler::Equals(const NV::Game::Core::IMsgHandlerImpl& other) const {
  const auto* same = dynamic_cast<const ScriptMsgHandler*>(&other);
  if (!same || same->origin_ != origin_) return false;
  MonoObject* a = delegate_.Target();
  MonoObject* b = same->delegate_.Target();
  // With a delegate gone there is nothing left to compare, so a handler then equals only itself.
  if (!a || !b) return this == same;
  if (a == b) return true;
  MonoMethod* base = DelegateEquals();
  // Picks the override that belongs to the delegate's actual class instead of the one declared on
  // System.Delegate.
  MonoMethod* equals = base ? mono_object_get_virtual_method(a, base) : nullptr;
  if (!equals) return false;
  const interp::Arg arg = interp::Arg::Object(b);
  interp::InvokeResult r = interp::Invoke(equals, a, std::span<const interp::Arg>(&arg, 1));
  // The result is a boxed bool; an exception thrown by the comparison counts as not equal.
  return r.ok() && r.value && *static_cast<MonoBoolean*>(mono_object_unbox(r.value)) != 0;
}

}  // namespace NV::Plugin::IL
