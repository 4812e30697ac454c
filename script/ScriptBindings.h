#pragma once
// The call bindings of the host types scripts use (Object, GameObject, Component, Behaviour, Transform,
// Time, ScriptableObject, the record reader's lookups): the internal calls of scriptapi that are not
// redirections. Bound process-wide once; the town loader registers them with each domain before the
// town's assembly is loaded, and the domain's set-up does too, so no script runs before they are bound.
//
// Folders above this one offer the town services (assets, files, timers, stores, adverts, animation) to
// scripts through the same assembly: each hands its table to `Offer` at start-up, before the first
// domain is set up, and `Register` binds those tables with this folder's own.
#include <span>
#include <string>
#include <vector>

#include "platform/interp/internal_calls.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class ScriptBindings {
 public:
  ScriptBindings() = delete;

  // Adds a table of internal calls offered by another folder. The table must outlive the process's
  // script runtime (a static array). Offering the same table twice is harmless. Main thread.
  static void Offer(std::span<const interp::InternalCall> calls);

  // Binds the calls (this folder's and every offered table) and checks `domain`'s scriptapi: returns the
  // internal calls it declares that nothing binds, of the classes some table binds (each also written as
  // an error line naming it); empty when every one resolves. Calls of classes that no table binds belong
  // to a service this program does not offer: they are listed by `NotOffered`, not reported as errors.
  static std::vector<std::string> Register(ScriptDomain& domain);
  // Forgets the check made for the domain that is going; the bindings themselves stay (they are
  // process-wide).
  static void Dispose();
  // Whether the last Register found every internal call of the bound classes bound.
  static bool Verified();
  // The unbound calls of the last Register whose class no table binds.
  static const std::vector<std::string>& NotOffered();
};

}  // namespace NV::Plugin::IL
