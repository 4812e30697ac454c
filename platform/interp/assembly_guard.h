#pragma once
// The second line behind the load-time check: the runtime reports every assembly it loads, and one that
// reaches a guarded domain by any other way than Domain::Load (which checks it first) and is not the
// installed framework's own stops the domain. The call that loaded it is aborted through the watchdog and
// no later call enters the domain (see watchdog.h); the stop handler is told as for a timed-out call.
//
// A town can only get there past the allow-list (which refuses assembly loading and reflection), so this
// catches a hole in the first line rather than an everyday case.
//
// Main thread only.
#include <mono/metadata/appdomain.h>

namespace interp {

class AssemblyGuard {
 public:
  AssemblyGuard() = delete;

  // Installs the runtime hook (once; after Runtime::Init).
  static void Install();
  // Guards `domain` until Forget.
  static void Guard(MonoDomain* domain);
  static void Forget(MonoDomain* domain);
  // While alive, loads into any domain are Domain::Load's own (already checked).
  class CheckedLoad {
   public:
    CheckedLoad();
    ~CheckedLoad();
    CheckedLoad(const CheckedLoad&) = delete;
    CheckedLoad& operator=(const CheckedLoad&) = delete;
  };
};

}  // namespace interp
