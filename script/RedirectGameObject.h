#pragma once
// Redirections of the scene-object class: AddComponent of a script class makes a new script component (its
// Awake and OnEnable run once each, even on an inactive object). In this runtime they are internal calls of
// scriptapi, bound by Register (process-wide; the first binding of a name wins, as the first redirection of a
// host method does).
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/engine/game_object.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class RedirectGameObject {
 public:
  RedirectGameObject() = delete;

  static void Register(ScriptDomain& domain);
  // Drops what Register made for the domain that is going (nothing is kept between domains).
  static void Dispose();

  // Adds a new script component of `klass` (a script component class of `domain`) to `go`: a new adapter,
  // a new script object (its parameterless constructor run) bound to it, then its "Awake" and "OnEnable".
  // Returns the script object; null when the constructor threw (raised to the calling script) or the
  // object is gone.
  static MonoObject* AddScriptComponent(ScriptDomain& domain, engine::GameObject& go, MonoClass* klass);
};

}  // namespace NV::Plugin::IL
