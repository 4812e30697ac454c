#include "script/ScriptBindings.h"

#include "platform/engine/log.h"
#include "script/ScriptDomain.h"
#include "script/detail/internal_call_groups.h"

namespace NV::Plugin::IL {
namespace {
bool g_verified = false;
}

std::vector<std::string> ScriptBindings::Register(ScriptDomain& domain) {
  detail::BindCallGroup(names::CallGroup::Bindings);
  std::vector<std::string> unbound = domain.UnboundInternalCalls();
  for (const std::string& name : unbound)
    engine::Debug::LogError("[ILGlobal] the script API declares the internal call " + name +
                            ", which nothing binds: scripts that reach it fail");
  g_verified = unbound.empty();
  return unbound;
}

void ScriptBindings::Dispose() {
  g_verified = false;
}

bool ScriptBindings::Verified() {
  return g_verified;
}

}  // namespace NV::Plugin::IL
