#pragma once
// The call bindings of the host types scripts use (Object, GameObject, Component, Behaviour, Transform,
// Time, ScriptableObject, the record reader's lookups): the internal calls of scriptapi that are not
// redirections. Bound process-wide once; the town loader registers them with each domain before the
// town's assembly is loaded, and the domain's set-up does too, so no script runs before they are bound.
#include <string>
#include <vector>

namespace NV::Plugin::IL {

class ScriptDomain;

class ScriptBindings {
 public:
  ScriptBindings() = delete;

  // Binds the calls and checks `domain`'s scriptapi: returns the internal calls it declares that nothing
  // binds (each also written as an error line naming it); empty when every one resolves.
  static std::vector<std::string> Register(ScriptDomain& domain);
  // Forgets the check made for the domain that is going; the bindings themselves stay (they are
  // process-wide).
  static void Dispose();
  // Whether the last Register found every internal call bound.
  static bool Verified();
};

}  // namespace NV::Plugin::IL
