#pragma once
// What every internal call of this folder shares: the shield that keeps C++ exceptions and other threads
// out of the engine, the managed exceptions a call raises, and the lookups from ids to engine objects.
//
// An internal call never unwinds through managed frames: a failure sets a pending managed exception
// (the script sees it thrown when the call returns) and the call returns a default value.
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include <mono/metadata/object.h>

#include "platform/engine/object.h"
#include "platform/interp/runtime.h"

namespace NV::Plugin::IL {
class ScriptDomain;
}

namespace NV::Plugin::IL::detail {

void RaiseNullReference(std::string_view message);
void RaiseArgument(std::string_view message);
void RaiseInvalidOperation(std::string_view message);
// Raises `exception`, a managed exception object, as it is.
void RaiseManaged(MonoObject* exception);

// The domain whose script made the call; null (with an InvalidOperationException raised) when there is
// none.
ScriptDomain* CallDomain();

// The live engine object named by `id`, of type T; null (with a NullReferenceException raised) when it
// has been destroyed, was never bound, or is of another type.
engine::Object* ResolveObject(ScriptDomain& domain, int id, std::string_view expected);
void RaiseWrongType(std::string_view expected);
template <typename T>
T* Resolve(ScriptDomain& domain, int id, std::string_view expected) {
  engine::Object* o = ResolveObject(domain, id, expected);
  if (!o) return nullptr;
  T* typed = dynamic_cast<T*>(o);
  if (!typed) RaiseWrongType(expected);
  return typed;
}

// `Resolve` against the domain of the calling script: null, with a managed exception raised, when there is
// no such domain or no such object.
template <typename T>
T* ResolveForCaller(int id, std::string_view expected) {
  ScriptDomain* domain = CallDomain();
  return domain ? Resolve<T>(*domain, id, expected) : nullptr;
}

// The engine's type for C# `bool` in internal calls.
inline bool IsTrue(MonoBoolean b) {
  return b != 0;
}

template <auto Fn, bool kAnyThread, typename = decltype(Fn)>
struct Shield;

// The function the runtime calls: the main-thread check, then `Fn`, with any C++ exception turned into
// a managed InvalidOperationException.
template <auto Fn, bool kAnyThread, typename R, typename... A>
struct Shield<Fn, kAnyThread, R (*)(A...)> {
  static R Call(A... args) {
    if constexpr (!kAnyThread) {
      if (!interp::Runtime::IsMainThread()) {
        RaiseInvalidOperation("engine calls are allowed on the main thread only");
        return R();
      }
    }
    try {
      return Fn(args...);
    } catch (const std::exception& e) {
      RaiseInvalidOperation(std::string("the engine failed: ") + e.what());
    } catch (...) {
      RaiseInvalidOperation("the engine failed");
    }
    return R();
  }
};

// The entry of `Fn` for the internal-call table; `kAnyThread` lets worker threads call it.
template <auto Fn, bool kAnyThread = false>
const void* Bind() {
  return reinterpret_cast<const void*>(&Shield<Fn, kAnyThread>::Call);
}

}  // namespace NV::Plugin::IL::detail
