#pragma once
// Delegate registrations of a domain. This runtime makes a delegate of any type from a script method by
// itself, and the host calls a delegate through its Invoke method, so no callback signature needs to be
// registered before a script hands one over; the registration marks the domain whose delegates host
// code may hold, until Dispose.
namespace NV::Plugin::IL {

class ScriptDomain;

class RefDelegates {
 public:
  RefDelegates() = delete;

  // Init, then the registrations for `domain`.
  static void Register(ScriptDomain& domain);
  static void Init();
  // Ends the registrations of the domain that is going.
  static void Dispose(ScriptDomain* domain);
  // The domain registered now; null after Dispose.
  static ScriptDomain* RegisteredDomain();
};

}  // namespace NV::Plugin::IL
