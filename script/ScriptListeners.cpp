#include "script/ScriptListeners.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <mono/metadata/class.h>

#include "platform/interp/gc_handle.h"
#include "platform/interp/invoke.h"
#include "script/ScriptDelegate.h"
#include "script/ScriptDomain.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

struct Listener {
  engine::Ref<engine::Object> owner;
  engine::Event<>* event = nullptr;
  engine::Event<>::Token token = 0;
  // Shared with the subscribed handler, which outlives the entry when the event is raised while the
  // listener is being removed.
  std::shared_ptr<ScriptDelegate> callback{};
  // The delegate itself, for comparing with the one a script removes.
  interp::GcHandle delegate{};
};

// Per domain id. A domain's entry is made with its first listener, when the unload hook is set. Never
// destroyed: at exit the handles of a domain left loaded would be freed into the runtime's own teardown.
std::unordered_map<int, std::vector<Listener>>& Table() {
  static auto* table = new std::unordered_map<int, std::vector<Listener>>();
  return *table;
}

bool SameDelegate(MonoObject* a, MonoObject* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  // Delegate.Equals: same target and method. Looked up per call; removal is rare.
  MonoClass* delegate = mono_class_from_name(mono_get_corlib(), "System", "Delegate");
  MonoMethod* equals = delegate ? mono_class_get_method_from_name(delegate, "Equals", 1) : nullptr;
  if (!equals) return false;
  const interp::Arg arg = interp::Arg::Object(b);
  interp::InvokeResult r = interp::Invoke(equals, a, std::span<const interp::Arg>(&arg, 1));
  return r.ok() && r.value && *static_cast<MonoBoolean*>(mono_object_unbox(r.value));
}

void Unsubscribe(const Listener& l) {
  if (l.owner) l.event->Unsubscribe(l.token);
}

void DropDomain(int domain_id) {
  auto it = Table().find(domain_id);
  if (it == Table().end()) return;
  std::vector<Listener> listeners = std::move(it->second);
  Table().erase(it);
  for (const Listener& l : listeners) Unsubscribe(l);
}

template <typename Pred>
int RemoveIf(ScriptDomain& domain, engine::Event<>& event, Pred pred) {
  auto it = Table().find(domain.id());
  if (it == Table().end()) return 0;
  std::vector<Listener>& listeners = it->second;
  // Listeners of owners that have gone are swept on the way.
  std::erase_if(listeners, [](const Listener& l) { return !l.owner; });
  int removed = 0;
  std::erase_if(listeners, [&](const Listener& l) {
    if (l.event != &event || !pred(l)) return false;
    Unsubscribe(l);
    ++removed;
    return true;
  });
  return removed;
}

}  // namespace

bool ScriptListeners::Add(ScriptDomain& domain, engine::Object& owner, engine::Event<>& event,
                          MonoObject* delegate, std::string where) {
  auto callback = std::make_shared<ScriptDelegate>(domain, delegate);
  if (!*callback || callback->ParameterCount() != 0) return false;
  const int domain_id = domain.id();
  auto [entry, first] = Table().try_emplace(domain_id);
  if (first) domain.interp().OnUnload([domain_id] { DropDomain(domain_id); });
  std::erase_if(entry->second, [](const Listener& l) { return !l.owner; });
  const engine::Event<>::Token token = event.Subscribe([callback, where = std::move(where)] {
    // Empty once the domain has gone: nothing is called into it.
    if (!*callback) return;
    interp::InvokeResult r = callback->Invoke();
    if (!r.ok()) detail::ReportScriptException(where, r);
  });
  entry->second.push_back(Listener{.owner = engine::Ref<engine::Object>(&owner),
                                   .event = &event,
                                   .token = token,
                                   .callback = callback,
                                   .delegate = domain.interp().handles().Watch(delegate)});
  return true;
}

int ScriptListeners::Remove(ScriptDomain& domain, engine::Event<>& event, MonoObject* delegate) {
  return RemoveIf(domain, event,
                  [&](const Listener& l) { return SameDelegate(l.delegate.Target(), delegate); });
}

int ScriptListeners::RemoveAll(ScriptDomain& domain, engine::Event<>& event) {
  return RemoveIf(domain, event, [](const Listener&) { return true; });
}

int ScriptListeners::Count(ScriptDomain& domain, engine::Event<>& event) {
  auto it = Table().find(domain.id());
  if (it == Table().end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                        [&](const Listener& l) { return l.owner && l.event == &event; }));
}

}  // namespace NV::Plugin::IL
