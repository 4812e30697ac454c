#include "platform/interp/invoke.h"

#include <array>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>

#include "platform/interp/current_domain.h"
#include "platform/interp/text.h"
#include "platform/interp/watchdog.h"

namespace interp {

// The runtime's parameter array for a checked call.
class ArgSlots {
 public:
  // Null entries of `out` are filled; false when `args` do not fit `method` (reason in `why`).
  static bool Fill(MonoMethod* method, std::span<const Arg> args, void** out, std::string* why);
};

// Recurses outwards through the enclosing types, so Inner in Ns.Outer reads "Ns.Outer/Inner". Null
// gives "?", which lets error messages use it directly.
std::string ClassName(MonoClass* k) {
  if (!k) return "?";
  std::string ns = mono_class_get_namespace(k);
  std::string name = mono_class_get_name(k);
  if (MonoClass* outer = mono_class_get_nesting_type(k)) return ClassName(outer) + "/" + name;
  return ns.empty() ? name : ns + "." + name;
}

namespace {

std::string TypeText(MonoType* t) {
  char* s = mono_type_get_name(t);
  std::string out = s ? s : "?";
  // The runtime allocates this text for the caller, so it is freed once copied.
  mono_free(s);
  return out;
}

void SetDomainOf(MonoObject* self) {
  // A static call has no receiver and leaves the current domain as it is.
  if (self) SwitchDomain(mono_object_get_domain(self));
}

}  // namespace

std::string Arg::Describe() const {
  switch (kind_) {
    case Kind::Bool:
      return "bool";
    case Kind::Int32:
      return "int";
    case Kind::Int64:
      return "long";
    case Kind::Float:
      return "float";
    case Kind::Double:
      return "double";
    case Kind::Object:
      return value_.o ? ClassName(mono_object_get_class(value_.o)) : "null";
  }
  return "?";
}

bool ArgSlots::Fill(MonoMethod* method, std::span<const Arg> args, void** out, std::string* why) {
  MonoMethodSignature* sig = mono_method_signature(method);
  if (!sig) {
    if (why) *why = "the signature of " + MethodName(method) + " cannot be read";
    return false;
  }
  const std::uint32_t count = mono_signature_get_param_count(sig);
  // Equal counts keep args[i] and out[i] in range throughout the loop below.
  if (count != args.size()) {
    if (why)
      *why = MethodName(method) + " takes " + std::to_string(count) + " parameters, not " +
             std::to_string(args.size());
    return false;
  }
  void* iter = nullptr;
  std::size_t i = 0;
  while (MonoType* t = mono_signature_get_params(sig, &iter)) {
    const Arg& a = args[i];
    // A primitive's slot points into the caller's Arg rather than at a copy, so the arguments must
    // stay alive until the call returns. The cast is there because the runtime's array holds
    // non-const pointers.
    Arg::Value& v = const_cast<Arg::Value&>(a.value_);
    const int code = mono_type_get_type(t);
    bool fits = false;
    // By-reference parameters leave fits false and are refused.
    if (!mono_type_is_byref(t)) {
      switch (a.kind_) {
        case Arg::Kind::Bool:
          fits = code == MONO_TYPE_BOOLEAN;
          out[i] = &v.b;
          break;
        // The runtime reads a slot as the parameter's own type and converts nothing, so the codes
        // must match exactly: an Int32 argument for a long parameter is refused, not widened. An
        // enum parameter has a different code as well and takes a boxed value through the Object
        // case.
        case Arg::Kind::Int32:
          fits = code == MONO_TYPE_I4;
          out[i] = &v.i;
          break;
        case Arg::Kind::Int64:
          fits = code == MONO_TYPE_I8;
          out[i] = &v.l;
          break;
        case Arg::Kind::Float:
          fits = code == MONO_TYPE_R4;
          out[i] = &v.f;
          break;
        case Arg::Kind::Double:
          fits = code == MONO_TYPE_R8;
          out[i] = &v.d;
          break;
        case Arg::Kind::Object: {
          // An open generic parameter names no concrete class to check against, so it is refused.
          if (code == MONO_TYPE_VAR || code == MONO_TYPE_MVAR) break;
          MonoClass* k = mono_class_from_mono_type(t);
          if (!k) break;
          if (mono_class_is_valuetype(k)) {
            // A value parameter takes the unboxed value of a boxed argument of exactly its type.
            if (v.o && mono_object_get_class(v.o) == k) {
              fits = true;
              out[i] = mono_object_unbox(v.o);
            }
          } else {
            // Null fits any reference parameter, and an object fits if it is of the class or
            // derives from or implements it. The slot holds the object pointer itself, not its
            // address as for primitives.
            fits = !v.o || mono_object_isinst(v.o, k) != nullptr;
            out[i] = v.o;
          }
          break;
        }
      }
    }
    if (!fits) {
      if (why)
        *why = "parameter " + std::to_string(i + 1) + " of " + MethodName(method) + " is " + TypeText(t) +
               ", not " + a.Describe();
      return false;
    }
    ++i;
  }
  return true;
}

std::string CheckArgs(MonoMethod* method, std::span<const Arg> args) {
  std::string why;
  // Scratch space that Fill needs to write to; nothing is called with it.
  std::vector<void*> slots(args.size());
  return ArgSlots::Fill(method, args, slots.data(), &why) ? std::string() : why;
}

InvokeResult Invoke(MonoMethod* method, MonoObject* self, std::span<const Arg> args) {
  InvokeResult r;
  if (!method) {
    r.error = "no method to call";
    return r;
  }
  std::uint32_t iflags = 0;
  const bool is_static = (mono_method_get_flags(method, &iflags) & MONO_METHOD_ATTR_STATIC) != 0;
  if (!is_static) {
    if (!self) {
      r.error = MethodName(method) + " needs an object to run on";
      return r;
    }
    // Accepts objects of derived classes too, and keeps the method from running on an object of an
    // unrelated type.
    if (!mono_object_isinst(self, mono_method_get_class(method))) {
      r.error = MethodName(method) + " cannot run on an object of " + ClassName(mono_object_get_class(self));
      return r;
    }
  }
  // Calls with up to 8 arguments use this array and avoid a heap allocation; a ninth moves them to
  // the vector.
  std::array<void*, 8> small{};
  std::vector<void*> large;
  void** slots = small.data();
  if (args.size() > small.size()) {
    large.resize(args.size());
    slots = large.data();
  }
  if (!ArgSlots::Fill(method, args, slots, &r.error)) return r;
  // A receiver passed for a static method is dropped, so it does not switch the domain either.
  return InvokePrepared(method, is_static ? nullptr : self, slots);
}

InvokeResult InvokePrepared(MonoMethod* method, MonoObject* self, void** params) {
  SetDomainOf(self);
  // The null domain means no further switch, since SwitchDomain ignores null.
  return InvokeIn(nullptr, method, self, params);
}

InvokeResult InvokeIn(MonoDomain* domain, MonoMethod* method, MonoObject* self, void** params) {
  InvokeResult r;
  SwitchDomain(domain);
  MonoDomain* running = CurrentDomain();
  if (Watchdog::IsStopped(running)) {
    r.error = MethodName(method) + " was not called: the scripts of its domain were stopped";
    r.timed_out = true;
    return r;
  }
  MonoObject* exc = nullptr;
  Watchdog::Enter(running, method);
  r.value = mono_runtime_invoke(method, self, params, &exc);
  if (Watchdog::Leave()) {
    r.value = nullptr;
    r.exception = nullptr;
    r.timed_out = true;
    r.error = MethodName(method) + " ran past its time limit and was stopped";
    return r;
  }
  if (exc) {
    r.value = nullptr;
    r.exception = exc;
    r.error = ExceptionText(exc);
  }
  return r;
}

std::string MethodName(MonoMethod* method) {
  if (!method) return "?";
  return ClassName(mono_method_get_class(method)) + "::" + mono_method_get_name(method);
}

std::string ToText(MonoObject* object, std::string_view fallback) {
  if (!object) return {};
  static MonoMethod* const to_string =
      mono_class_get_method_from_name(mono_get_object_class(), "ToString", 0);
  MonoMethod* m = mono_object_get_virtual_method(object, to_string);
  if (!m) return std::string(fallback);
  SetDomainOf(object);
  // A value type's own method runs on the unboxed value.
  void* self = mono_class_is_valuetype(mono_method_get_class(m)) ? mono_object_unbox(object) : object;
  if (Watchdog::IsStopped(CurrentDomain())) return std::string(fallback);
  MonoObject* exc = nullptr;
  // A script's own ToString is script code like any other: timed too.
  Watchdog::Enter(CurrentDomain(), m);
  MonoObject* text = mono_runtime_invoke(m, self, nullptr, &exc);
  if (Watchdog::Leave() || exc || !text) return std::string(fallback);
  return ToUtf8(reinterpret_cast<MonoString*>(text));
}

std::string ExceptionText(MonoObject* exception) {
  if (!exception) return {};
  // The fallback needs only the class name, which is read without running managed code.
  return ToText(exception, ClassName(mono_object_get_class(exception)) + " (its text could not be read)");
}

}  // namespace interp
