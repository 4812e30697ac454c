// Engine.ComponentQuery's scene-wide collection, behind Object.FindObjectOfType and FindObjectsOfType.
#include <vector>

#include <mono/metadata/appdomain.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"

namespace NV::Plugin::IL::icalls {

MonoArray* QueryCollectScene(MonoBoolean include_inactive) {
  ScriptDomain* d = detail::CallDomain();
  if (!d) return nullptr;
  const bool inactive = detail::IsTrue(include_inactive);
  // Weak handles: making a script wrapper may run managed code, which may destroy objects.
  std::vector<engine::Ref<engine::Component>> found;
  for (engine::GameObject* go : engine::Engine::Get().AllGameObjects()) {
    if (!inactive && !go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (c->IsAlive()) found.emplace_back(c.get());
  }
  // Filled as the wrappers are made so that the array keeps each one reachable; a component destroyed
  // meanwhile, or one without a script object, stays a null entry.
  MonoArray* out = mono_array_new(d->interp().mono(), d->api().component, found.size());
  for (std::size_t i = 0; i < found.size(); ++i)
    if (engine::Component* c = found[i].get())
      if (MonoObject* m = d->objects().ToManaged(c)) mono_array_setref(out, i, m);
  return out;
}

}  // namespace NV::Plugin::IL::icalls
