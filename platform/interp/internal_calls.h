#pragma once
// Internal calls: managed methods declared `extern` with MethodImplOptions.InternalCall, bound by name
// ("Namespace.Type::Method", nested types "Outer/Inner") to C++ functions. Bindings are process-wide and
// permanent, the runtime's own rule; each folder that offers calls keeps them in one table and adds it at
// start-up.
//
// An internal call is a C function of the runtime's calling convention. It must never let a C++ exception
// escape: it reports a failure by setting a pending managed exception and returning.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <mono/metadata/image.h>

namespace interp {

struct InternalCall {
  const char* name = nullptr;
  const void* function = nullptr;
};

class InternalCalls {
 public:
  InternalCalls() = delete;

  // Binds every entry. A name that is already bound keeps its first function; later entries for it are
  // ignored. Needs a started runtime (false without one). Main thread.
  static bool Add(std::span<const InternalCall> calls);
  static bool IsBound(std::string_view name);
  // The internal calls declared in `image` that nothing binds, by name: such a call would fail in the
  // script that reaches it, so a start-up check reports them instead.
  static std::vector<std::string> FindUnbound(MonoImage* image);
};

}  // namespace interp
