/*
 * Carries a script's coroutine and timed-call requests to the engine. Requests that pass a routine
 * object go to the domain's routines and the engine behaviour, while those by method name need an
 * ILBehaviourAdapter, whose namedCoroutines list ties names to started coroutines. Starting by
 * name adds to that list, and stopping by name or stopping all removes from it. Timed calls go to
 * the one global ILInvoker with the component and the method name.
 */
#include "script/RedirectMonoBehaviour.h"

#include <array>

#include "platform/engine/log.h"
#include "platform/interp/text.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILInvoker.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"
#include "script/detail/internal_call_groups.h"

namespace NV::Plugin::IL {
namespace {

constexpr char kNotAnAdapter[] = "[IL]StartCoroutine: it is not a MonoBehaviourAdapter";

// A null pointer and a component of another class both end in the same logged error and a null
// result, so callers simply return.
ILBehaviourAdapter* AdapterOf(engine::Object* component) {
  auto* adapter = dynamic_cast<ILBehaviourAdapter*>(component);
  if (!adapter) engine::Debug::LogError(kNotAnAdapter);
  return adapter;
}

MonoObject* StartNamed(engine::Object* component, std::string_view name, std::span<const interp::Arg> args) {
  ILBehaviourAdapter* adapter = AdapterOf(component);
  if (!adapter) return nullptr;
  // The method itself is called here, and only its result decides whether there is a coroutine. A
  // method that returns no enumerator has still run, and the caller gets null.
  MonoObject* result = adapter->OriginInvoke(name, args);
  ScriptDomain* d = adapter->AppDomain();
  if (!result || !d || !mono_object_isinst(result, d->api().enumerator)) return nullptr;
  engine::Coroutine started;
  MonoObject* handle = d->routines().Start(*adapter, result, &started);
  // One entry is added per start, so a name started twice is listed twice. A coroutine without
  // state is not listed.
  if (started.state()) adapter->namedCoroutines().push_back({std::string(name), started});
  return handle;
}

}  // namespace

void RedirectMonoBehaviour::Register(ScriptDomain& /*domain*/) {
  detail::BindCallGroup(names::CallGroup::MonoBehaviour);
}

void RedirectMonoBehaviour::Dispose() {}

MonoObject* RedirectMonoBehaviour::StartCoroutine(engine::Object* component, std::string_view name) {
  return StartNamed(component, name, {});
}

MonoObject* RedirectMonoBehaviour::StartCoroutine(engine::Object* component, std::string_view name,
                                                  MonoObject* argument) {
  const std::array<interp::Arg, 1> args{interp::Arg::Object(argument)};
  return StartNamed(component, name, args);
}

void RedirectMonoBehaviour::StopCoroutine(engine::Object* component, std::string_view name) {
  ILBehaviourAdapter* adapter = AdapterOf(component);
  if (!adapter) return;
  auto& named = adapter->namedCoroutines();
  // Stops every coroutine of that name. Going from the back keeps the remaining indexes valid
  // after an erase: with A, B, A and the name A, index 2 is erased, 1 is passed over, 0 is erased,
  // and B remains.
  for (auto i = named.size(); i-- > 0;) {
    if (named[i].Name != name) continue;
    // Copied out first, because the erase destroys the entry that holds it.
    engine::Coroutine routine = named[i].routine;
    named.erase(named.begin() + static_cast<std::ptrdiff_t>(i));
    // The qualified name calls the engine's own version directly, without virtual dispatch to an
    // override in the adapter.
    adapter->engine::MonoBehaviour::StopCoroutine(routine);
  }
}

void RedirectMonoBehaviour::StopAllCoroutines(engine::Object* component) {
  ILBehaviourAdapter* adapter = AdapterOf(component);
  if (!adapter) return;
  // The names go with the routines; otherwise a later stop by name would still find coroutines
  // that have already been stopped.
  adapter->namedCoroutines().clear();
  adapter->engine::MonoBehaviour::StopAllCoroutines();
}

namespace icalls {
namespace {

// Also hands the calling domain back through `d`. A non-null result implies a domain, so callers
// test only the behaviour before they use `d`.
engine::MonoBehaviour* Behaviour(ScriptDomain*& d, std::int32_t id) {
  d = detail::CallDomain();
  return d ? detail::Resolve<engine::MonoBehaviour>(*d, id, "behaviour") : nullptr;
}

// Resolves without asking for a behaviour, so the class is checked later, by AdapterOf or when a
// timed call comes due.
engine::Object* Component(std::int32_t id) {
  ScriptDomain* d = detail::CallDomain();
  return d ? detail::ResolveObject(*d, id, "component") : nullptr;
}

}  // namespace

MonoObject* StartCoroutine(std::int32_t id, MonoObject* routine) {
  ScriptDomain* d = nullptr;
  engine::MonoBehaviour* mb = Behaviour(d, id);
  if (!mb) return nullptr;
  // A wrong object raises an exception here, while a start by name returns null when the method
  // gives no enumerator.
  if (!routine || !mono_object_isinst(routine, d->api().enumerator)) {
    detail::RaiseArgument("StartCoroutine needs an IEnumerator");
    return nullptr;
  }
  // No name is recorded for this start, so StopCoroutineByName does not find the routine.
  return d->routines().Start(*mb, routine);
}

MonoObject* StartCoroutineByName(std::int32_t id, MonoString* name, MonoObject* value,
                                 MonoBoolean has_value) {
  engine::Object* c = Component(id);
  if (!c) return nullptr;
  const std::string method = interp::ToUtf8(name);
  // The flag tells a null argument from no argument: when it is set and the value is null, the
  // method is invoked with one null argument; when it is clear, with none.
  return detail::IsTrue(has_value) ? RedirectMonoBehaviour::StartCoroutine(c, method, value)
                                   : RedirectMonoBehaviour::StartCoroutine(c, method);
}

void StopCoroutine(std::int32_t id, MonoObject* coroutine) {
  ScriptDomain* d = nullptr;
  // The script holds a managed handle, which Find translates into the engine coroutine that the
  // behaviour can stop.
  if (engine::MonoBehaviour* mb = Behaviour(d, id)) mb->StopCoroutine(d->routines().Find(coroutine));
}

void StopCoroutineEnumerator(std::int32_t id, MonoObject* routine) {
  ScriptDomain* d = nullptr;
  // Here the script passes the enumerator it started, not the handle it got back, so the routines
  // do the matching.
  if (engine::MonoBehaviour* mb = Behaviour(d, id)) d->routines().StopEnumerator(*mb, routine);
}

void StopCoroutineByName(std::int32_t id, MonoString* name) {
  if (engine::Object* c = Component(id)) RedirectMonoBehaviour::StopCoroutine(c, interp::ToUtf8(name));
}

void StopAllCoroutines(std::int32_t id) {
  if (engine::Object* c = Component(id)) RedirectMonoBehaviour::StopAllCoroutines(c);
}

// Timed calls are always scheduled on the global scheduler; one whose component is no script component
// is ignored when it comes due.
void Invoke(std::int32_t id, MonoString* method, float time) {
  if (engine::Object* c = Component(id)) ILInvoker::Global().Invoke(c, interp::ToUtf8(method), time);
}

void InvokeRepeating(std::int32_t id, MonoString* method, float time, float repeat_rate) {
  if (engine::Object* c = Component(id))
    ILInvoker::Global().InvokeRepeating(c, interp::ToUtf8(method), time, repeat_rate);
}

void CancelInvoke(std::int32_t id) {
  if (engine::Object* c = Component(id)) ILInvoker::Global().CancelInvoke(c);
}

void CancelInvokeByName(std::int32_t id, MonoString* method) {
  if (engine::Object* c = Component(id)) ILInvoker::Global().CancelInvoke(c, interp::ToUtf8(method));
}

MonoBoolean IsInvoking(std::int32_t id, MonoString* method) {
  engine::Object* c = Component(id);
  // The condition covers the whole `&&`, so an id that does not resolve gives 0 without asking the
  // scheduler.
  return c && ILInvoker::Global().IsInvoking(c, interp::ToUtf8(method)) ? 1 : 0;
}

}  // namespace icalls
}  // namespace NV::Plugin::IL
