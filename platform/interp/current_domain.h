#pragma once
// The calling thread's current domain (where new objects and strings are made, and where calls run).
//
// Asking the runtime costs a call that changes the thread's state twice, as every runtime entry point
// does; per-frame script calls would pay it each time. So this folder keeps the answer itself: every
// switch made by the lobby goes through SwitchDomain, and the few runtime calls that may switch on their
// own (making and unloading domains) are followed by ResyncCurrentDomain.
#include <mono/metadata/appdomain.h>

namespace interp {

MonoDomain* CurrentDomain();
// Makes `domain` the thread's current one; costs nothing when it already is.
void SwitchDomain(MonoDomain* domain);
// Reads the current domain from the runtime again.
void ResyncCurrentDomain();

}  // namespace interp
