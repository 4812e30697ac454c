/*
 * Pairs a pinned delegate with the Invoke method of its class, so that host code can call it
 * later. The pin is taken last, after every check has passed, so a live target implies that
 * invoke_ is set; ParameterCount and Invoke both rely on this.
 */
#include "script/ScriptDelegate.h"

#include <mono/metadata/class.h>

#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {

ScriptDelegate::ScriptDelegate(ScriptDomain& domain, MonoObject* delegate) {
  if (!delegate || !domain.IsLoaded()) return;
  MonoClass* klass = mono_object_get_class(delegate);
  if (!mono_class_is_delegate(klass)) return;
  invoke_ = mono_get_delegate_invoke(klass);
  if (invoke_) delegate_ = domain.interp().handles().Pin(delegate);
}

int ScriptDelegate::ParameterCount() const {
  if (!*this) return -1;
  return static_cast<int>(mono_signature_get_param_count(mono_method_signature(invoke_)));
}

interp::InvokeResult ScriptDelegate::Invoke(std::span<const interp::Arg> args) const {
  MonoObject* target = delegate_.Target();
  if (!target) return {.error = "the script callback is gone"};
  // Invoke, never the runtime's delegate call: that one aborts this runtime inside an internal call.
  return interp::Invoke(invoke_, target, args);
}

}  // namespace NV::Plugin::IL
