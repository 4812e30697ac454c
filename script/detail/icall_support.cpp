/*
 * Turns failures of internal calls into pending managed exceptions and finds the domain and engine
 * object a call works on, returning null once it has raised.
 */
#include "script/detail/icall_support.h"

#include <string>

#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>

#include "script/ScriptDomain.h"

namespace NV::Plugin::IL::detail {
namespace {

void Raise(const char* name, std::string_view message) {
  const std::string text(message);
  MonoException* e = mono_exception_from_name_msg(mono_get_corlib(), "System", name, text.c_str());
  // Passing false keeps an exception that is already pending, so the script sees the first
  // failure, not a later one.
  if (e) mono_runtime_set_pending_exception(e, false);
}

}  // namespace

void RaiseNullReference(std::string_view message) {
  Raise("NullReferenceException", message);
}
void RaiseArgument(std::string_view message) {
  Raise("ArgumentException", message);
}
void RaiseInvalidOperation(std::string_view message) {
  Raise("InvalidOperationException", message);
}

void RaiseWrongType(std::string_view expected) {
  Raise("InvalidCastException", "the object is not a " + std::string(expected));
}

void RaiseManaged(MonoObject* exception) {
  if (exception) mono_runtime_set_pending_exception(reinterpret_cast<MonoException*>(exception), false);
}

ScriptDomain* CallDomain() {
  ScriptDomain* d = ScriptDomain::Current();
  if (!d || !d->IsLoaded()) RaiseInvalidOperation("there is no script domain");
  // A domain that exists but is not loaded counts as none, so callers need only a null test.
  return d && d->IsLoaded() ? d : nullptr;
}

// Checks existence only; `expected` just words the message, and Resolve does the type check. Id 0
// is reported as never bound, any other missing id as destroyed.
engine::Object* ResolveObject(ScriptDomain& domain, int id, std::string_view expected) {
  engine::Object* o = domain.objects().Find(id);
  if (!o) {
    RaiseNullReference(id == 0 ? "the " + std::string(expected) + " is not bound to an engine object"
                               : "the " + std::string(expected) + " has been destroyed");
    return nullptr;
  }
  return o;
}

}  // namespace NV::Plugin::IL::detail
