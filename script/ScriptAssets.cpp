#include "script/ScriptAssets.h"

#include <unordered_map>
#include <utility>

#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {
namespace {

// Domain id -> instance id -> asset. A domain's entry is made with its first asset, when the unload hook
// is set. Never destroyed: at exit the assets of a domain left loaded would be released into an engine
// that may be gone already.
using Held = std::unordered_map<int, std::shared_ptr<engine::Object>>;
std::unordered_map<int, Held>& Table() {
  static auto* table = new std::unordered_map<int, Held>();
  return *table;
}

}  // namespace

MonoObject* ScriptAssets::ToManaged(ScriptDomain& domain, std::shared_ptr<engine::Object> asset) {
  if (!asset || !domain.IsLoaded()) return nullptr;
  MonoObject* wrapper = domain.objects().ToManaged(asset.get());
  // Held only once the script can name it: an asset the script never sees would be held for nothing.
  if (!wrapper) return nullptr;
  const int domain_id = domain.id();
  auto [entry, first] = Table().try_emplace(domain_id);
  if (first) domain.interp().OnUnload([domain_id] { Table().erase(domain_id); });
  const int id = asset->GetInstanceID();
  entry->second.insert_or_assign(id, std::move(asset));
  return wrapper;
}

std::shared_ptr<engine::Object> ScriptAssets::FindObject(ScriptDomain& domain, int id) {
  auto held = Table().find(domain.id());
  if (held == Table().end()) return nullptr;
  auto it = held->second.find(id);
  if (it == held->second.end() || !engine::IsAlive(it->second.get())) return nullptr;
  return it->second;
}

}  // namespace NV::Plugin::IL
