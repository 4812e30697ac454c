#pragma once
// Calling managed methods from C++.
//
// Every call passes the exception out-parameter, so a script exception comes back as text (its type,
// message and script stack) and never unwinds C++ frames. Arguments are checked against the method's
// parameters before the call: the runtime itself trusts what it is handed, and a value of the wrong type
// inside managed code is memory corruption, not an error.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace interp {

// One argument in the form its parameter takes. Object arguments may be null; a boxed value fits a
// parameter of its value type.
class Arg {
 public:
  enum class Kind : std::uint8_t { Bool, Int32, Int64, Float, Double, Object };

  static Arg Bool(bool v) {
    return Arg(Kind::Bool, [&](Value& x) { x.b = v; });
  }
  static Arg Int32(std::int32_t v) {
    return Arg(Kind::Int32, [&](Value& x) { x.i = v; });
  }
  static Arg Int64(std::int64_t v) {
    return Arg(Kind::Int64, [&](Value& x) { x.l = v; });
  }
  static Arg Float(float v) {
    return Arg(Kind::Float, [&](Value& x) { x.f = v; });
  }
  static Arg Double(double v) {
    return Arg(Kind::Double, [&](Value& x) { x.d = v; });
  }
  static Arg Object(MonoObject* v) {
    return Arg(Kind::Object, [&](Value& x) { x.o = v; });
  }

  Kind kind() const { return kind_; }
  MonoObject* object() const { return kind_ == Kind::Object ? value_.o : nullptr; }
  // "bool", "int", ..., or the object's class name ("null" for a null object).
  std::string Describe() const;

 private:
  friend class ArgSlots;
  union Value {
    bool b;
    std::int32_t i;
    std::int64_t l;
    float f;
    double d;
    MonoObject* o;
  };
  template <typename F>
  Arg(Kind kind, F&& set) : kind_(kind) {
    value_.l = 0;
    set(value_);
  }
  Kind kind_;
  Value value_;
};

struct InvokeResult {
  // The method's return value (boxed for value types); null for void methods and on failure.
  MonoObject* value = nullptr;
  // The exception the method threw; null otherwise.
  MonoObject* exception = nullptr;
  // Why the call failed (the exception's text, or why it was refused); empty on success.
  std::string error{};
  // The watchdog stopped the call, or refused it because its domain was stopped (see watchdog.h).
  bool timed_out = false;
  bool ok() const { return error.empty(); }
};

// Calls `method` on `self` (null for a static method) with `args`, after checking that they fit its
// parameters and that `self` is an instance of its class. Runs in `self`'s domain (or the current one for
// a static method).
InvokeResult Invoke(MonoMethod* method, MonoObject* self, std::span<const Arg> args = {});

// The same without the checks, for a caller that has checked `method` against `self`'s class and its
// arguments once: `params` are in the runtime's form (pointers to values, object references as they are).
InvokeResult InvokePrepared(MonoMethod* method, MonoObject* self, void** params);
// The same in `domain` (that of `self`, when given), named by the caller: the per-frame path, which
// skips asking the runtime for the object's domain. Null `domain`: the current one.
InvokeResult InvokeIn(MonoDomain* domain, MonoMethod* method, MonoObject* self, void** params);

// Empty when `args` fit the parameters of `method`; otherwise which one does not.
std::string CheckArgs(MonoMethod* method, std::span<const Arg> args);

// "Namespace.Type::Method", as errors name methods.
std::string MethodName(MonoMethod* method);
// "Namespace.Type" ("Namespace.Outer/Inner" for a nested type).
std::string ClassName(MonoClass* klass);

// The object's ToString(), called as a managed call (this runtime's own string conversion does not make
// the thread transitions a call from native code needs, and aborts when it has to initialise a class).
// Empty for null; `fallback` when ToString throws.
std::string ToText(MonoObject* object, std::string_view fallback = "");

// The text of a managed exception: type, message and stack, as the runtime writes it.
std::string ExceptionText(MonoObject* exception);

}  // namespace interp
