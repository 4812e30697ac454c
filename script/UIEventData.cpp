/*
 * Copies an engine UI event into a fresh managed object field by field, and carries a few fields
 * back. ToManaged picks the class from the record's dynamic type, runs the constructor, then
 * writes the shared fields before the pointer ones; CopyBack reads some of the same names
 * afterwards. Fields are matched by name, and a name the script class lacks is skipped without an
 * error, so a rename on one side silently loses that value.
 */
#include "script/UIEventData.h"

#include <cstdint>

#include <mono/metadata/class.h>

#include "platform/engine/ui/event_data.h"
#include "platform/interp/invoke.h"
#include "script/ScriptDomain.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {

// Fields are found by name on each event: UI events come a few a frame, and nothing keyed on one
// domain's classes is kept past the call.
MonoClassField* FieldOf(MonoClass* klass, const char* name) {
  // Goes from the object's own class up through its bases, so a field such as m_Used is found on a
  // pointer event wherever in the chain it is declared.
  for (MonoClass* k = klass; k; k = mono_class_get_parent(k))
    if (MonoClassField* f = mono_class_get_field_from_name(k, name)) return f;
  return nullptr;
}

// T must have the field's own size, because the runtime copies the field's width from the address
// it is given. That is why callers cast to std::int32_t and name MonoBoolean for flags.
template <typename T>
void Set(MonoObject* o, const char* name, T value) {
  if (MonoClassField* f = FieldOf(mono_object_get_class(o), name)) mono_field_set_value(o, f, &value);
}

// For a reference field the runtime takes the object pointer itself, not the address of a variable
// holding it, so this cannot go through Set. A null value clears the field.
void SetObject(MonoObject* o, const char* name, MonoObject* value) {
  if (MonoClassField* f = FieldOf(mono_object_get_class(o), name)) mono_field_set_value(o, f, value);
}

template <typename T>
T Get(MonoObject* o, const char* name, T fallback) {
  MonoClassField* f = FieldOf(mono_object_get_class(o), name);
  // The fallback stands in for a missing field only; a field that holds zero is returned as zero.
  if (!f) return fallback;
  T value{};
  mono_field_get_value(o, f, &value);
  return value;
}

MonoObject* NewWithConstructor(ScriptDomain& domain, MonoClass* klass) {
  if (!klass) return nullptr;
  MonoObject* o = mono_object_new(domain.interp().mono(), klass);
  if (!o) return nullptr;
  // mono_object_new only allocates zeroed memory, so the constructor has to be run here. A class
  // without a parameterless one keeps its zeroed fields; one that throws gives null.
  if (MonoMethod* ctor = mono_class_get_method_from_name(klass, names::kConstructor, 0))
    if (!interp::Invoke(ctor, o).ok()) return nullptr;
  return o;
}

// The raycast hit, built as a boxed Engine.RaycastResult (so its layout is the runtime's) and copied into
// the event's field.
void SetRaycast(ScriptDomain& domain, MonoObject* event, const char* name, const engine::RaycastResult& hit) {
  MonoClassField* field = FieldOf(mono_object_get_class(event), name);
  MonoClass* klass = field ? mono_class_from_mono_type(mono_field_get_type(field)) : nullptr;
  MonoObject* boxed = klass ? mono_object_new(domain.interp().mono(), klass) : nullptr;
  // This covers a missing field too: klass and boxed are then null, so field is not used below.
  if (!boxed) return;
  SetObject(boxed, "gameObject", domain.objects().ToManaged(hit.gameObject.get()));
  Set(boxed, "distance", hit.distance);
  Set(boxed, "index", hit.index);
  Set(boxed, "depth", static_cast<std::int32_t>(hit.depth));
  Set(boxed, "sortingLayer", static_cast<std::int32_t>(hit.sortingLayer));
  Set(boxed, "sortingOrder", static_cast<std::int32_t>(hit.sortingOrder));
  Set(boxed, "worldPosition", hit.worldPosition);
  Set(boxed, "worldNormal", hit.worldNormal);
  Set(boxed, "screenPosition", hit.screenPosition);
  // A struct field is filled from raw data, so the box is unwrapped. This has to come last: it
  // copies, and later writes to the box would not reach the event.
  mono_field_set_value(event, field, mono_object_unbox(boxed));
}

}  // namespace

MonoObject* UIEventData::ToManaged(ScriptDomain& domain, const engine::BaseEventData& data) {
  if (!domain.IsLoaded()) return nullptr;
  domain.interp().MakeCurrent();
  const auto* pointer = dynamic_cast<const engine::PointerEventData*>(&data);
  MonoObject* o =
      NewWithConstructor(domain, pointer ? domain.api().pointer_event_data : domain.api().base_event_data);
  if (!o) return nullptr;
  Set<MonoBoolean>(o, "m_Used", data.used());
  SetObject(o, "selectedObject", domain.objects().ToManaged(data.selectedObject()));
  if (!pointer) return o;
  const engine::PointerEventData& p = *pointer;
  auto managed = [&](const engine::Ref<engine::GameObject>& go) {
    return domain.objects().ToManaged(go.get());
  };
  Set(o, "pointerId", static_cast<std::int32_t>(p.pointerId));
  Set(o, "button", static_cast<std::int32_t>(p.button));
  Set(o, "position", p.position);
  Set(o, "delta", p.delta);
  Set(o, "pressPosition", p.pressPosition);
  Set(o, "scrollDelta", p.scrollDelta);
  Set(o, "clickCount", static_cast<std::int32_t>(p.clickCount));
  Set(o, "clickTime", p.clickTime);
  Set<MonoBoolean>(o, "eligibleForClick", p.eligibleForClick);
  Set<MonoBoolean>(o, "dragging", p.dragging);
  Set<MonoBoolean>(o, "useDragThreshold", p.useDragThreshold);
  SetObject(o, "pointerEnter", managed(p.pointerEnter));
  SetObject(o, "pointerPress", managed(p.pointerPress));
  SetObject(o, "rawPointerPress", managed(p.rawPointerPress));
  SetObject(o, "pointerDrag", managed(p.pointerDrag));
  SetRaycast(domain, o, "pointerCurrentRaycast", p.pointerCurrentRaycast);
  SetRaycast(domain, o, "pointerPressRaycast", p.pointerPressRaycast);
  return o;
}

void UIEventData::CopyBack(ScriptDomain& domain, MonoObject* managed, engine::BaseEventData& data) {
  if (!managed || !domain.IsLoaded()) return;
  // One way only: a script can mark the event as used, but a false m_Used does not clear a mark
  // the engine already has.
  if (Get<MonoBoolean>(managed, "m_Used", 0) && !data.used()) data.Use();
  auto* pointer = dynamic_cast<engine::PointerEventData*>(&data);
  if (!pointer || !mono_object_isinst(managed, domain.api().pointer_event_data)) return;
  // With the current value as fallback, a missing field leaves the engine's setting as it was.
  pointer->useDragThreshold = Get<MonoBoolean>(managed, "useDragThreshold", pointer->useDragThreshold) != 0;
  pointer->eligibleForClick = Get<MonoBoolean>(managed, "eligibleForClick", pointer->eligibleForClick) != 0;
}

}  // namespace NV::Plugin::IL
