#pragma once
// The behaviour class's script-facing operations that must reach interpreted methods: routines started
// and stopped by method name, and timed calls (Invoke, InvokeRepeating, CancelInvoke, IsInvoking, always
// on ILInvoker::Global with the component's adapter). In this runtime they are internal calls of
// Engine.MonoBehaviour, bound by Register; the routines themselves run on the component's adapter.
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace NV::Plugin::IL {

class ScriptDomain;
class ILBehaviourAdapter;
class CoroutineAdapter;

class RedirectMonoBehaviour {
 public:
  RedirectMonoBehaviour() = delete;

  // A routine a script started by method name, as its component keeps it.
  struct NamedEnumerator {
    // The script method name it was started under.
    std::string Name;
    engine::Coroutine routine;
  };

  // Binds Engine.MonoBehaviour's routine calls (process-wide, first binding wins).
  static void Register(ScriptDomain& domain);
  // Drops what Register made for the domain that is going (nothing is kept between domains).
  static void Dispose();

  // Calls the script method `name` of the component (with `argument` when `has_argument`) and, when it
  // returns an enumerator, starts it as a routine of the component and records it under `name`. Returns
  // the managed Coroutine, or null. A component that is no script component's adapter is an error line
  // and null.
  static MonoObject* StartCoroutine(engine::Object* component, std::string_view name);
  static MonoObject* StartCoroutine(engine::Object* component, std::string_view name, MonoObject* argument);
  // Stops every routine the component started under `name` (newest first) and forgets them.
  static void StopCoroutine(engine::Object* component, std::string_view name);
  // Stops every routine of the component and forgets the named ones.
  static void StopAllCoroutines(engine::Object* component);
};

}  // namespace NV::Plugin::IL
