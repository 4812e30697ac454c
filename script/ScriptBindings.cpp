/*
 * Binds the internal calls scripts use, then sorts those still unbound by whether their class is
 * bound at all. Offered tables are kept as spans and bound with this folder's own at each
 * Register. What the domain's API still lacks is an error when some table covers its class, and
 * otherwise part of one summary warning. The results are process-wide and describe the last domain
 * registered.
 */
#include "script/ScriptBindings.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "platform/engine/log.h"
#include "script/ScriptDomain.h"
#include "script/detail/internal_call_groups.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {

bool g_verified = false;
std::vector<std::span<const interp::InternalCall>> g_offered;
std::vector<std::string> g_not_offered;

// "Namespace.Type::Method" → "Namespace.Type".
std::string_view ClassOf(std::string_view call) {
  const auto colon = call.find("::");
  return colon == std::string_view::npos ? call : call.substr(0, colon);
}

// One row is enough to claim a class: with only "A.B::X" in a table, an unbound "A.B::Y" is an
// error, not a service left out.
std::set<std::string, std::less<>> BoundClasses() {
  std::set<std::string, std::less<>> classes;
  for (const names::CallRow& row : names::InternalCallTable()) classes.emplace(ClassOf(row.call.name));
  for (const auto& table : g_offered)
    for (const interp::InternalCall& call : table) classes.emplace(ClassOf(call.name));
  return classes;
}

}  // namespace

void ScriptBindings::Offer(std::span<const interp::InternalCall> calls) {
  // The same table means the same address and length; the rows are not compared.
  const bool known = std::any_of(g_offered.begin(), g_offered.end(), [&](const auto& t) {
    return t.data() == calls.data() && t.size() == calls.size();
  });
  if (!known) g_offered.push_back(calls);
}

std::vector<std::string> ScriptBindings::Register(ScriptDomain& domain) {
  detail::BindCallGroup(names::CallGroup::Bindings);
  for (const auto& table : g_offered) interp::InternalCalls::Add(table);
  const auto classes = BoundClasses();
  std::vector<std::string> unbound;
  g_not_offered.clear();
  // Asked after the binding above, or the calls just bound would be listed too.
  for (std::string& name : domain.UnboundInternalCalls()) {
    if (classes.contains(ClassOf(name))) {
      engine::Debug::LogError("[ILGlobal] the script API declares the internal call " + name +
                              ", which nothing binds: scripts that reach it fail");
      unbound.push_back(std::move(name));
    } else {
      g_not_offered.push_back(std::move(name));
    }
  }
  if (!g_not_offered.empty())
    engine::Debug::LogWarning("[ILGlobal] this program offers no binding for " +
                              std::to_string(g_not_offered.size()) + " internal calls of the script API (first: " +
                              g_not_offered.front() + ")");
  g_verified = unbound.empty();
  return unbound;
}

void ScriptBindings::Dispose() {
  // The NotOffered list stays until the next Register.
  g_verified = false;
}

bool ScriptBindings::Verified() {
  return g_verified;
}

const std::vector<std::string>& ScriptBindings::NotOffered() {
  return g_not_offered;
}

}  // namespace NV::Plugin::IL
