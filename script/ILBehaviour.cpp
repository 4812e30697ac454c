/*
 * Makes the script object of a scene-placed component the first time something asks for it, then
 * fills it with the field values saved in the scene. ILInstance is the way in: it answers the
 * bound object or calls Create, which finds the class, constructs it, binds it and has the script
 * side's reader restore the fields. Awake, ToString and the base adapter's forwarding all read
 * ILInstance, so whichever comes first triggers the creation. A failed restore leaves the object
 * bound but withholds Awake from it.
 */
#include "script/ILBehaviour.h"

#include <array>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include "platform/engine/log.h"
#include "platform/interp/text.h"
#include "script/ILGlobal.h"
#include "script/ScriptAssets.h"
#include "script/ScriptDomain.h"
#include "script/detail/name_table.h"
#include "script/detail/optional_text.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

// The class of parameter `index` of `method`.
MonoClass* ParameterClass(MonoMethod* method, int index) {
  // Mono hands out parameters through an iterator, so index 1 takes two steps; stepping past the
  // last one gives null, and so does a missing signature.
  MonoMethodSignature* sig = mono_method_signature(method);
  void* iter = nullptr;
  MonoType* t = nullptr;
  for (int i = 0; i <= index; ++i) t = sig ? mono_signature_get_params(sig, &iter) : nullptr;
  return t ? mono_class_from_mono_type(t) : nullptr;
}

}  // namespace

void ILBehaviour::Fields(engine::FieldList<ILBehaviour>& f) {
  f(
      "IL_TYPE", [](const ILBehaviour& b) { return detail::OptionalText{b.IL_TYPE}; },
      [](ILBehaviour& b, detail::OptionalText t) { b.IL_TYPE = std::move(t.value); });
  f("IL_FILE", &ILBehaviour::IL_FILE);
  f(
      "IL_GUID", [](const ILBehaviour& b) { return detail::OptionalText{b.IL_GUID}; },
      [](ILBehaviour& b, detail::OptionalText t) { b.IL_GUID = std::move(t.value); });
  f("IL_ARGS", &ILBehaviour::IL_ARGS);
  f("IL_OBJS", &ILBehaviour::IL_OBJS);
}

MonoObject* ILBehaviour::ILInstance() {
  // Asked before the checks below, so a component being destroyed still reaches the object it
  // already has.
  if (MonoObject* bound = BoundInstance()) return bound;
  // A component that is destroyed, or whose domain went, never makes a script object again.
  if (IsDetached() || !IsAlive()) return nullptr;
  return Create();
}

void ILBehaviour::set_ILInstance(MonoObject* instance) {
  engine::Debug::LogError("[NV][ILBehaviour] set ILInstance?? " + IL_TYPE.value_or(""));
  ILBehaviourAdapter::set_ILInstance(instance);
}

void ILBehaviour::Awake() {
  if (!ILInstance()) return;
  // Set by Create, possibly well before this call if something read ILInstance earlier. Only Awake
  // is lost; later callbacks are still forwarded.
  if (restore_failed_) {
    SkipAwake();
    return;
  }
  Forward(ScriptCallback::Awake);
}

std::string ILBehaviour::ToString() const {
  if (const_cast<ILBehaviour*>(this)->ILInstance()) return ILBehaviourAdapter::ToString();
  return "[IL][Behaviour]" + IL_TYPE.value_or("");
}

MonoObject* ILBehaviour::Create() {
  if (IL_TYPE && IL_GUID) {
    if (ScriptDomain* d = ILGlobal::AppDomain()) {
      if (MonoClass* klass = d->FindScriptClass(*IL_TYPE)) {
        if (!d->IsInstantiableScriptClass(klass, d->api().mono_behaviour)) {
          engine::Debug::LogError(
              "[NV][ILBehaviour] " + *IL_TYPE +
              " is not a script component class (it must derive from Engine.MonoBehaviour "
              "and be neither abstract nor generic)");
          return nullptr;
        }
        interp::InvokeResult failure;
        MonoObject* instance = d->NewScriptObject(klass, &failure);
        if (!instance) {
          detail::ReportScriptException("the constructor of " + *IL_TYPE, failure);
          return nullptr;
        }
        // Bound before the fields are restored: a failing reader is reported through ToString,
        // which reads ILInstance and would enter Create again on an unbound component.
        Bind(d, instance);
        restore_failed_ = !RestoreFields(*d, instance);
        return BoundInstance();
      }
    }
  }
  engine::Debug::LogWarning("[NV][ILBehaviour] type not found " + IL_TYPE.value_or(""));
  return nullptr;
}

bool ILBehaviour::RestoreFields(ScriptDomain& d, MonoObject* instance) {
  const ApiClasses& api = d.api();
  // The objects are reached only through records, so without records there is nothing to restore,
  // even when IL_OBJS has entries.
  if (!api.il_data || IL_ARGS.empty()) return true;
  interp::Domain& domain = d.interp();
  domain.MakeCurrent();
  // The reader's own parameter types are the lists it takes.
  MonoClass* record_list = ParameterClass(api.il_data_load, 0);
  MonoClass* object_list = ParameterClass(api.il_data_load, 1);
  // Null for a missing class, a class without a parameterless constructor, or a constructor that
  // throws; the check after the lookups catches all three.
  auto make_list = [&](MonoClass* k) -> MonoObject* {
    MonoMethod* ctor = k ? mono_class_get_method_from_name(k, names::kConstructor, 0) : nullptr;
    MonoObject* list = ctor ? mono_object_new(domain.mono(), k) : nullptr;
    return list && interp::Invoke(ctor, list).ok() ? list : nullptr;
  };
  MonoObject* records = make_list(record_list);
  MonoObject* objects = make_list(object_list);
  MonoMethod* add_record =
      record_list ? mono_class_get_method_from_name(record_list, names::kAdd, 1) : nullptr;
  MonoMethod* add_object =
      object_list ? mono_class_get_method_from_name(object_list, names::kAdd, 1) : nullptr;
  if (!records || !objects || !add_record || !add_object) {
    engine::Debug::LogError("[NV][ILBehaviour] the saved fields of " + IL_TYPE.value_or("") +
                            " were not restored: the record reader's lists cannot be made");
    return false;
  }
  MonoMethod* record_ctor = mono_class_get_method_from_name(api.il_data, names::kConstructor, 0);
  for (const ILData& r : IL_ARGS) {
    // mono_object_new only allocates, so the constructor is run explicitly, and before the fields
    // are written, or its initial values could replace the saved ones.
    MonoObject* record = mono_object_new(domain.mono(), api.il_data);
    if (record_ctor) interp::Invoke(record_ctor, record);
    mono_field_set_value(record, api.il_data_type, interp::NewString(r.type));
    mono_field_set_value(record, api.il_data_name, interp::NewString(r.name));
    mono_field_set_value(record, api.il_data_data, interp::NewString(r.data));
    const std::array<interp::Arg, 1> arg{interp::Arg::Object(record)};
    interp::Invoke(add_record, records, arg);
  }
  // Each reference adds one element, null included, because the records point in by index: with
  // the second of three unresolved the list is [a, null, c], and index 2 still finds c.
  for (const auto& ref : IL_OBJS) {
    // An asset is held by the domain's asset table while the script can reach it.
    MonoObject* managed =
        ref.asset ? ScriptAssets::ToManaged(d, ref.asset) : d.objects().ToManaged(ref.get());
    const std::array<interp::Arg, 1> arg{interp::Arg::Object(managed)};
    interp::Invoke(add_object, objects, arg);
  }
  // The records are consumed: a copy of this component made later carries none.
  IL_ARGS.clear();
  const std::array<interp::Arg, 3> args{interp::Arg::Object(records), interp::Arg::Object(objects),
                                        interp::Arg::Object(instance)};
  interp::InvokeResult r = interp::Invoke(api.il_data_load, nullptr, args);
  if (!r.ok()) {
    // Reported under Awake, the callback the script misses as a result.
    ReportFailure("Awake", r);
    return false;
  }
  return true;
}

}  // namespace NV::Plugin::IL
