/*
 * Component names and transforms come from the owning game object, enabled changes flow from
 * set_enabled through the virtual EnabledChanged into the lifecycle driver, and InvokeShielded
 * turns exceptions from callbacks into log entries so that they don't unwind into the engine.
 */
#include "platform/engine/component.h"

#include <exception>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/lifecycle.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"

namespace engine {

Transform* Component::transform() const { return game_object_ ? game_object_->transform() : nullptr; }

void Component::set_name(std::string name) {
  if (game_object_)
    game_object_->set_name(std::move(name));
  else
    Object::set_name(std::move(name));
}

void Component::DestroyNow() { detail::Lifecycle::DestroyComponent(this); }

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the hook runs, so OnEnable and OnDisable already read the new value.
  enabled_ = on;
  EnabledChanged(on);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void MonoBehaviour::EnabledChanged(bool on) { detail::Lifecycle::EnabledChanged(this, on); }

void InvokeShielded(Object* owner, std::string_view what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    std::string where(what);
    // The owner is read after fn has thrown, so its memory must outlast the call even if fn
    // destroys it.
    if (owner) where += " of " + owner->ToString();
    Debug::LogException(e, where);
  } catch (...) {
    std::string where(what);
    if (owner) where += " of " + owner->ToString();
    Debug::LogException("unknown exception", where);
  }
}

}  // namespace engine
