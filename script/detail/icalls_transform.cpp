// Internal calls of Engine.Transform and Engine.Time.
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/interp/text.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"

namespace NV::Plugin::IL::icalls {
namespace {

using detail::IsTrue;

// Resolves an id to a transform within the calling script's domain. Null means an exception is
// already pending, so the calls below only skip their work or return a default.
engine::Transform* Get(std::int32_t id) {
  ScriptDomain* d = detail::CallDomain();
  return d ? detail::Resolve<engine::Transform>(*d, id, "transform") : nullptr;
}

// Null goes in and comes out without an exception, so an empty engine result, such as no parent,
// reaches the script as a plain null.
MonoObject* Managed(engine::Object* o) {
  ScriptDomain* d = ScriptDomain::Current();
  return d && o ? d->objects().ToManaged(o) : nullptr;
}

}  // namespace

// Null has two meanings: no parent, or a failed lookup, in which case an exception is pending.
MonoObject* TransformGetParent(std::int32_t id) {
  engine::Transform* t = Get(id);
  return t ? Managed(t->parent()) : nullptr;
}

// The new parent is resolved before SetParent runs, so a destroyed parent leaves the transform
// where it was. Id 0 skips that lookup and passes a null parent on purpose.
void TransformSetParent(std::int32_t id, std::int32_t parent_id, MonoBoolean world_position_stays) {
  engine::Transform* t = Get(id);
  if (!t) return;
  engine::Transform* parent = nullptr;
  if (parent_id != 0 && !(parent = Get(parent_id))) return;
  t->SetParent(parent, IsTrue(world_position_stays));
}

MonoObject* TransformGetRoot(std::int32_t id) {
  engine::Transform* t = Get(id);
  return t ? Managed(t->root()) : nullptr;
}

// A failed lookup counts as no children, so a script loop bounded by this number would not run.
std::int32_t TransformGetChildCount(std::int32_t id) {
  engine::Transform* t = Get(id);
  return t ? t->childCount() : 0;
}

MonoObject* TransformGetChild(std::int32_t id, std::int32_t index) {
  engine::Transform* t = Get(id);
  return t ? Managed(t->GetChild(index)) : nullptr;
}

// A path that matches nothing gives null without an exception; only an unresolved `id` raises.
MonoObject* TransformFind(std::int32_t id, MonoString* path) {
  engine::Transform* t = Get(id);
  return t ? Managed(t->Find(interp::ToUtf8(path))) : nullptr;
}

MonoBoolean TransformIsChildOf(std::int32_t id, std::int32_t parent_id) {
  engine::Transform* t = Get(id);
  // The second id is looked up only when the first resolved, so a single call reports one failure
  // at most.
  engine::Transform* parent = t ? Get(parent_id) : nullptr;
  return t && parent && t->IsChildOf(parent);
}

// The 0 returned on failure is also a real index, so the pending exception is the only sign of an
// error.
std::int32_t TransformGetSiblingIndex(std::int32_t id) {
  engine::Transform* t = Get(id);
  return t ? t->GetSiblingIndex() : 0;
}

void TransformSetSiblingIndex(std::int32_t id, std::int32_t index) {
  if (engine::Transform* t = Get(id)) t->SetSiblingIndex(index);
}

void TransformSetAsLastSibling(std::int32_t id) {
  if (engine::Transform* t = Get(id)) t->SetAsLastSibling();
}

void TransformDetachChildren(std::int32_t id) {
  if (engine::Transform* t = Get(id)) t->DetachChildren();
}

// `out` points at the script's own struct. It is assigned after the id resolves, so a failed call
// leaves the old contents there; the other getters below follow the same rule.
void TransformGetPosition(std::int32_t id, engine::Vector3* out) {
  if (engine::Transform* t = Get(id)) *out = t->position();
}
// Reads the script's struct during the call and does not keep the pointer.
void TransformSetPosition(std::int32_t id, const engine::Vector3* value) {
  if (engine::Transform* t = Get(id)) t->set_position(*value);
}
void TransformGetLocalPosition(std::int32_t id, engine::Vector3* out) {
  if (engine::Transform* t = Get(id)) *out = t->localPosition();
}
void TransformSetLocalPosition(std::int32_t id, const engine::Vector3* value) {
  if (engine::Transform* t = Get(id)) t->set_localPosition(*value);
}
void TransformGetRotation(std::int32_t id, engine::Quaternion* out) {
  if (engine::Transform* t = Get(id)) *out = t->rotation();
}
void TransformSetRotation(std::int32_t id, const engine::Quaternion* value) {
  if (engine::Transform* t = Get(id)) t->set_rotation(*value);
}
void TransformGetLocalRotation(std::int32_t id, engine::Quaternion* out) {
  if (engine::Transform* t = Get(id)) *out = t->localRotation();
}
void TransformSetLocalRotation(std::int32_t id, const engine::Quaternion* value) {
  if (engine::Transform* t = Get(id)) t->set_localRotation(*value);
}
void TransformGetLocalScale(std::int32_t id, engine::Vector3* out) {
  if (engine::Transform* t = Get(id)) *out = t->localScale();
}
void TransformSetLocalScale(std::int32_t id, const engine::Vector3* value) {
  if (engine::Transform* t = Get(id)) t->set_localScale(*value);
}
// Has no setter beside it, unlike the local scale above.
void TransformGetLossyScale(std::int32_t id, engine::Vector3* out) {
  if (engine::Transform* t = Get(id)) *out = t->lossyScale();
}
// Converts in place: the right-hand side is computed from the old point before the result
// overwrites it. A nonzero `inverse` runs the opposite conversion, so calling with 0 and then 1
// undoes the first step, up to rounding and as long as no scale is zero.
void TransformTransformPoint(std::int32_t id, engine::Vector3* point, MonoBoolean inverse) {
  if (engine::Transform* t = Get(id))
    *point = IsTrue(inverse) ? t->InverseTransformPoint(*point) : t->TransformPoint(*point);
}

// From here on the calls read or write the engine's global clock. With no id to resolve they skip
// the domain lookup, so they also answer when no script domain is loaded.
float TimeGetTime() {
  return engine::Time::time();
}
float TimeGetDeltaTime() {
  return engine::Time::deltaTime();
}
float TimeGetUnscaledTime() {
  return engine::Time::unscaledTime();
}
float TimeGetUnscaledDeltaTime() {
  return engine::Time::unscaledDeltaTime();
}
float TimeGetRealtimeSinceStartup() {
  return engine::Time::realtimeSinceStartup();
}
float TimeGetTimeSinceLevelLoad() {
  return engine::Time::timeSinceLevelLoad();
}
float TimeGetFixedTime() {
  return engine::Time::fixedTime();
}
// The one integer among the time calls; the others pass floats.
std::int32_t TimeGetFrameCount() {
  return engine::Time::frameCount();
}
float TimeGetTimeScale() {
  return engine::Time::timeScale();
}
// Changes the scale for the whole engine, not just for the calling script.
void TimeSetTimeScale(float value) {
  engine::Time::set_timeScale(value);
}
float TimeGetFixedDeltaTime() {
  return engine::Time::fixedDeltaTime();
}
// Also a global setting, read back through TimeGetFixedDeltaTime.
void TimeSetFixedDeltaTime(float value) {
  engine::Time::set_fixedDeltaTime(value);
}

}  // namespace NV::Plugin::IL::icalls
