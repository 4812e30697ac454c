#pragma once
// Script delegates listening to parameterless engine events of host objects (a button's onClick, the
// lobby button's six events): the scriptapi side of `AddListener`, `RemoveListener` and
// `RemoveAllListeners`.
//
// Every listener belongs to the domain of its delegate. When that domain unloads, each of its listeners
// is unsubscribed from its event (when the event's owner still lives), so an event raised afterwards,
// by a lobby object that outlived the town, calls nothing in the unloaded domain. Listeners added by
// host code to the same events are never touched. A script exception in a listener is written to the log
// as the engine's report for that event; the event's other listeners still run.
//
// Main thread only.
#include <string>

#include <mono/metadata/object.h>

#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class ScriptListeners {
 public:
  ScriptListeners() = delete;

  // Subscribes `delegate` (a parameterless script delegate of `domain`) to `event`, which `owner` owns
  // and which lives as long as `owner`. `where` names the event in exception reports ("onClick of
  // Play (Button)"). False (nothing subscribed) for a null delegate, one with parameters, or an unloaded
  // domain.
  static bool Add(ScriptDomain& domain, engine::Object& owner, engine::Event<>& event, MonoObject* delegate,
                  std::string where);
  // Unsubscribes every listener of `domain` on `event` whose delegate equals `delegate` (same target
  // and method). Returns how many went.
  static int Remove(ScriptDomain& domain, engine::Event<>& event, MonoObject* delegate);
  // Unsubscribes every listener of `domain` on `event`. Returns how many went.
  static int RemoveAll(ScriptDomain& domain, engine::Event<>& event);
  // The listeners `domain` has on `event`.
  static int Count(ScriptDomain& domain, engine::Event<>& event);
};

}  // namespace NV::Plugin::IL
