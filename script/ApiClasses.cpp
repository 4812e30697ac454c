/*
 * Looks up the script API's classes first, then the fields and methods on them, and stores the
 * handles for the host to use. A failed lookup leaves a null and the work goes on, but only the
 * first failure is named. The optional field-record reader is looked up last, apart from the
 * required members, and is either complete or switched off through its class pointer.
 */
#include "script/ApiClasses.h"

#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

bool ApiClasses::Resolve(interp::Domain& domain, MonoImage* api_image, std::string& missing) {
  image = api_image;
  bool ok = true;
  // `ok` doubles as the mark that a failure is already recorded, so later ones cannot overwrite
  // `missing`.
  auto cls = [&](std::string_view name) {
    MonoClass* k = domain.FindHostClass(name);
    if (!k && ok) {
      ok = false;
      missing = std::string(name);
    }
    return k;
  };
  // A null class gives a null field instead of a call into Mono. Its own failed lookup was
  // recorded before, so `missing` keeps naming the class, not the fields that fell with it.
  auto field = [&](MonoClass* k, const char* name) -> MonoClassField* {
    MonoClassField* f = k ? mono_class_get_field_from_name(k, name) : nullptr;
    if (!f && ok) {
      ok = false;
      missing = std::string(k ? mono_class_get_name(k) : "?") + "." + name;
    }
    return f;
  };
  // Matches on name and parameter count, so a script API method that gains a parameter counts as
  // missing until the count below changes too.
  auto method = [&](MonoClass* k, const char* name, int params) -> MonoMethod* {
    MonoMethod* m = k ? mono_class_get_method_from_name(k, name, params) : nullptr;
    if (!m && ok) {
      ok = false;
      missing = std::string(k ? mono_class_get_name(k) : "?") + "::" + name;
    }
    return m;
  };
  // These must be filled before the field and method lookups below, which take them as arguments.
  object = cls(names::kObject);
  game_object = cls(names::kGameObject);
  component = cls(names::kComponent);
  behaviour = cls(names::kBehaviour);
  mono_behaviour = cls(names::kMonoBehaviour);
  scriptable_object = cls(names::kScriptableObject);
  transform = cls(names::kTransform);
  coroutine = cls(names::kCoroutine);
  wait_for_seconds = cls(names::kWaitForSeconds);
  wait_for_seconds_realtime = cls(names::kWaitForSecondsRealtime);
  wait_for_end_of_frame = cls(names::kWaitForEndOfFrame);
  wait_for_fixed_update = cls(names::kWaitForFixedUpdate);
  custom_yield_instruction = cls(names::kCustomYieldInstruction);
  animation_event = cls(names::kAnimationEvent);
  base_event_data = cls(names::kBaseEventData);
  pointer_event_data = cls(names::kPointerEventData);
  axis_event_data = cls(names::kAxisEventData);
  main_thread_context = cls(names::kMainThreadContext);
  enumerator = cls(names::kIEnumerator);

  instance_id = field(object, names::kInstanceIdField);
  coroutine_id = field(coroutine, names::kCoroutineIdField);
  seconds = field(wait_for_seconds, names::kSecondsField);
  // The same field name is looked up again because a field handle belongs to the class that
  // declares it; the two wait classes cannot share one.
  realtime_seconds = field(wait_for_seconds_realtime, names::kSecondsField);
  event_function = field(animation_event, names::kEventFunctionName);
  event_string = field(animation_event, names::kEventString);
  event_float = field(animation_event, names::kEventFloat);
  event_int = field(animation_event, names::kEventInt);
  event_object = field(animation_event, names::kEventObject);

  keep_waiting = method(custom_yield_instruction, names::kKeepWaitingGetter, 0);
  context_install = method(main_thread_context, names::kContextInstall, 0);
  context_pump = method(main_thread_context, names::kContextPump, 0);
  // These are the interface's own methods. A caller has to resolve them on the actual object
  // before invoking them, as CoroutineAdapter does.
  move_next = method(enumerator, names::kMoveNext, 0);
  get_current = method(enumerator, names::kGetCurrent, 0);

  // Skips the `cls` helper so that an absent reader leaves `ok` true.
  if ((il_data = domain.FindHostClass(names::kILData))) {
    il_data_load = mono_class_get_method_from_name(il_data, names::kILDataLoad, 3);
    il_data_type = mono_class_get_field_from_name(il_data, names::kILDataType);
    il_data_name = mono_class_get_field_from_name(il_data, names::kILDataName);
    il_data_data = mono_class_get_field_from_name(il_data, names::kILDataData);
    if (!il_data_load || !il_data_type || !il_data_name || !il_data_data) {
      il_data_problem = std::string(names::kILData) +
                        " lacks Load(records, objects, target) or its type, name " + "and data fields";
      // Clearing the class is what switches the reader off. Some of the other il_data pointers may
      // stay set, so test il_data before using them.
      il_data = nullptr;
    }
  }
  return ok;
}

}  // namespace NV::Plugin::IL
