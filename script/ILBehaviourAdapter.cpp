/*
 * Carries engine callbacks and UI events from an engine component to the script object bound to
 * it, and brings results, edited event data and exceptions back. Bind ties the two together once
 * and registers the adapter with the domain; Detach undoes it for good. Engine callbacks end in
 * Forward, which fetches the class's invoker on first use, filters repeated Awake, OnEnable and
 * OnDisable calls, and reports a throw without passing it on. UI events reach it through
 * ForwardEvent, while named animation events bypass it and pick their method by name and parameter
 * type.
 */
#include "script/ILBehaviourAdapter.h"

#include <array>
#include <optional>
#include <sstream>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>

#include "platform/engine/log.h"
#include "platform/engine/ui/event_data.h"
#include "platform/interp/text.h"
#include "script/ILInvoker.h"
#include "script/ScriptDomain.h"
#include "script/UIEventData.h"
#include "script/detail/name_table.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

std::string FloatText(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

template <typename T>
T ReadField(MonoObject* o, MonoClassField* f) {
  // Mono copies the field's raw value, so T must match the managed field's storage: a pointer for
  // a reference, std::int32_t for an int.
  T v{};
  mono_field_get_value(o, f, &v);
  return v;
}

// The class of a method's only parameter; null when it has another shape.
MonoClass* SingleParameterClass(MonoMethod* m) {
  // A by-reference parameter is turned down, so a method taking `ref int` is not mistaken for one
  // taking int. The parameter count is not tested here; the caller already looks the method up by
  // it.
  MonoMethodSignature* sig = mono_method_signature(m);
  void* iter = nullptr;
  MonoType* t = sig ? mono_signature_get_params(sig, &iter) : nullptr;
  return t && !mono_type_is_byref(t) ? mono_class_from_mono_type(t) : nullptr;
}

}  // namespace

ILBehaviourAdapter::ILBehaviourAdapter(ScriptDomain* domain, MonoObject* instance) {
  Bind(domain, instance);
}

void ILBehaviourAdapter::set_AppDomain(ScriptDomain* domain) {
  // The domain is fixed once an object is bound, since the handle and the object link were made in
  // it.
  if (!detached_ && !BoundInstance()) domain_ = domain;
}

MonoObject* ILBehaviourAdapter::ILInstance() {
  // Creates nothing here, but ILBehaviour overrides it to do so; code that must not create uses
  // BoundInstance.
  return instance_.Target();
}

void ILBehaviourAdapter::set_ILInstance(MonoObject* instance) {
  Bind(domain_ ? domain_ : ScriptDomain::Current(), instance);
}

void ILBehaviourAdapter::Bind(ScriptDomain* domain, MonoObject* instance) {
  // The first object wins: a second one, or a missing domain, is ignored without a message.
  if (detached_ || !domain || !instance || BoundInstance()) return;
  // The host-object link is a field of Engine.Object: anything else would be written past its end.
  if (!mono_object_isinst(instance, domain->api().mono_behaviour)) {
    // The base class's text is named explicitly: the virtual ToString reads ILInstance, which in
    // ILBehaviour may create a script object in the middle of binding.
    engine::Debug::LogError("[IL] " + interp::ClassName(mono_object_get_class(instance)) +
                            " is not a script component class; " + engine::Object::ToString() +
                            " stays unbound");
    return;
  }
  domain_ = domain;
  // The collector does not follow a raw pointer kept in native memory, so the script object is
  // held through a handle.
  instance_ = domain->interp().handles().Pin(instance);
  instance_class_ = mono_object_get_class(instance);
  invoker_ = nullptr;
  domain->objects().Link(instance, this);
  domain->TrackAdapter(this);
}

void ILBehaviourAdapter::Detach() {
  // Nothing clears this flag. Bind tests it, so a later set_ILInstance cannot revive the adapter.
  detached_ = true;
  instance_.Reset();
  instance_class_ = nullptr;
  domain_ = nullptr;
  invoker_ = nullptr;
  named_coroutines_.clear();
}

MonoObject* ILBehaviourAdapter::OriginInvoke(std::string_view name, std::span<const interp::Arg> args) {
  if (detached_) return nullptr;
  if (!invoker_) {
    // In ILBehaviour this may create and bind the object, which has to happen before the invoker
    // is fetched for its class.
    if (!ILInstance()) return nullptr;
    invoker_ = ILInvoker::GetTypeInvoker(*this);
    if (!invoker_) return nullptr;
  }
  interp::InvokeResult r = invoker_->Invoke(*this, name, args);
  if (!r.ok()) {
    ReportFailure(name, r);
    return nullptr;
  }
  return r.value;
}

void ILBehaviourAdapter::OnDestroy() {
  // The engine reads the object as destroyed already; the script's clean-up still sees it.
  std::optional<ObjectTable::DestroyScope> scope;
  if (domain_ && domain_->IsLoaded()) scope.emplace(domain_->objects(), gameObject());
  Forward(ScriptCallback::OnDestroy);
}

void ILBehaviourAdapter::Forward(ScriptCallback callback, std::span<const interp::Arg> args) {
  if (detached_) return;
  if (!invoker_) {
    // A callback dropped here leaves the flags below untouched, so an OnEnable that found no
    // script object does not count as delivered.
    if (!ILInstance()) return;
    invoker_ = ILInvoker::GetTypeInvoker(*this);
    if (!invoker_) return;
  }
  switch (callback) {
    case ScriptCallback::Awake:
      if (awake_forwarded_) return;
      // Set before the call, so an Awake that throws or causes another Awake is still delivered
      // once.
      awake_forwarded_ = true;
      break;
    case ScriptCallback::OnEnable:
      // Only changes get through: OnEnable, OnEnable, OnDisable, OnDisable reaches the script as
      // one OnEnable and one OnDisable.
      if (enable_forwarded_) return;
      enable_forwarded_ = true;
      break;
    case ScriptCallback::OnDisable:
      if (!enable_forwarded_) return;
      enable_forwarded_ = false;
      break;
    default:
      break;
  }
  interp::InvokeResult r = invoker_->Invoke(*this, callback, args);
  if (!r.ok()) ReportFailure(CallbackName(callback), r);
}

void ILBehaviourAdapter::ForwardObject(ScriptCallback callback, MonoObject* argument) {
  const std::array<interp::Arg, 1> args{interp::Arg::Object(argument)};
  Forward(callback, args);
}

void ILBehaviourAdapter::ForwardEvent(ScriptCallback callback, engine::BaseEventData& eventData) {
  if (detached_) return;
  if (!invoker_) {
    if (!ILInstance()) return;
    invoker_ = ILInvoker::GetTypeInvoker(*this);
    if (!invoker_) return;
  }
  // Saves building the managed copy for an event the script does not handle, which matters for
  // frequent ones such as OnDrag.
  if (!domain_ || !invoker_->Find(callback)) return;
  // The domain outlives the call (it is never cleared from inside script code); this component may not,
  // when the handler destroys it.
  ScriptDomain& domain = *domain_;
  MonoObject* managed = UIEventData::ToManaged(domain, eventData);
  if (!managed) return;
  interp::GcHandle held = domain.interp().handles().Pin(managed);
  ForwardObject(callback, managed);
  // Runs even when the handler threw, because Forward reports the failure and returns: changes
  // made before the throw still reach the engine's event. Only locals and the caller's event data
  // are used here.
  UIEventData::CopyBack(domain, held.Target(), eventData);
}

// These overloads take the engine's event data and go through ForwardEvent for the managed copy;
// the MonoObject* overloads in the header pass the caller's object straight on.
void ILBehaviourAdapter::OnBeginDrag(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnBeginDrag, eventData);
}
void ILBehaviourAdapter::OnCancel(engine::BaseEventData& eventData) {
  ForwardEvent(ScriptCallback::OnCancel, eventData);
}
void ILBehaviourAdapter::OnDeselect(engine::BaseEventData& eventData) {
  ForwardEvent(ScriptCallback::OnDeselect, eventData);
}
void ILBehaviourAdapter::OnDrag(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnDrag, eventData);
}
void ILBehaviourAdapter::OnDrop(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnDrop, eventData);
}
void ILBehaviourAdapter::OnEndDrag(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnEndDrag, eventData);
}
void ILBehaviourAdapter::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnInitializePotentialDrag, eventData);
}
void ILBehaviourAdapter::OnPointerClick(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnPointerClick, eventData);
}
void ILBehaviourAdapter::OnPointerDown(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnPointerDown, eventData);
}
void ILBehaviourAdapter::OnPointerEnter(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnPointerEnter, eventData);
}
void ILBehaviourAdapter::OnPointerExit(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnPointerExit, eventData);
}
void ILBehaviourAdapter::OnPointerUp(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnPointerUp, eventData);
}
void ILBehaviourAdapter::OnScroll(engine::PointerEventData& eventData) {
  ForwardEvent(ScriptCallback::OnScroll, eventData);
}
void ILBehaviourAdapter::OnSelect(engine::BaseEventData& eventData) {
  ForwardEvent(ScriptCallback::OnSelect, eventData);
}
void ILBehaviourAdapter::OnSubmit(engine::BaseEventData& eventData) {
  ForwardEvent(ScriptCallback::OnSubmit, eventData);
}
void ILBehaviourAdapter::OnUpdateSelected(engine::BaseEventData& eventData) {
  ForwardEvent(ScriptCallback::OnUpdateSelected, eventData);
}

void ILBehaviourAdapter::ReportFailure(std::string_view callback, const interp::InvokeResult& failure) const {
  detail::ReportScriptException(std::string(callback) + " of " + ToString(), failure);
}

void ILBehaviourAdapter::OnApplicationFocus(bool focused) {
  const std::array<interp::Arg, 1> args{interp::Arg::Bool(focused)};
  Forward(ScriptCallback::OnApplicationFocus, args);
}

void ILBehaviourAdapter::OnApplicationPause(bool paused) {
  const std::array<interp::Arg, 1> args{interp::Arg::Bool(paused)};
  Forward(ScriptCallback::OnApplicationPause, args);
}

void ILBehaviourAdapter::OnAnimatorIK(int layer_index) {
  const std::array<interp::Arg, 1> args{interp::Arg::Int32(layer_index)};
  Forward(ScriptCallback::OnAnimatorIK, args);
}

void ILBehaviourAdapter::OnJointBreak(float break_force) {
  const std::array<interp::Arg, 1> args{interp::Arg::Float(break_force)};
  Forward(ScriptCallback::OnJointBreak, args);
}

void ILBehaviourAdapter::OnRenderImage(MonoObject* source, MonoObject* destination) {
  const std::array<interp::Arg, 2> args{interp::Arg::Object(source), interp::Arg::Object(destination)};
  Forward(ScriptCallback::OnRenderImage, args);
}

void ILBehaviourAdapter::OnParticleCollision(engine::GameObject* other) {
  MonoObject* managed = domain_ && ILInstance() ? domain_->objects().ToManaged(other) : nullptr;
  ForwardObject(ScriptCallback::OnParticleCollision, managed);
}

void ILBehaviourAdapter::ILFUNC_OnAnimationEvent(MonoObject* animation_event) {
  MonoObject* self = detached_ ? nullptr : ILInstance();
  if (!self || !domain_ || !animation_event) return;
  ScriptDomain& d = *domain_;
  const ApiClasses& api = d.api();
  // The field handles in `api` that are used below are valid only for objects of this class.
  if (!mono_object_isinst(animation_event, api.animation_event)) return;
  const std::string packed = interp::ToUtf8(ReadField<MonoString*>(animation_event, api.event_string));
  // The first `$` splits the text: "Play$door$2" gives method "Play" and argument "door$2", and
  // "Play$" gives an empty argument.
  const auto dollar = packed.find('$');
  if (dollar == std::string::npos) {
    engine::Debug::LogWarning("[ILBehaviour]OnAnimationEvent without a \"$\" in its string parameter: \"" +
                              packed + "\" on " + ToString());
    return;
  }
  const std::string method = packed.substr(0, dollar);
  const std::string argument = packed.substr(dollar + 1);
  // Written back before the dispatch, so a method that takes the whole event sees the plain name
  // and argument.
  mono_field_set_value(animation_event, api.event_function, interp::NewString(method));
  mono_field_set_value(animation_event, api.event_string, interp::NewString(argument));

  const std::string where = std::string(names::kAnimationEventEntry) + " of " + ToString();
  MonoClass* klass = mono_object_get_class(self);
  // A throw is reported and ends there; the event counts as handled and no other overload is
  // tried.
  auto call = [&](MonoMethod* m, std::span<const interp::Arg> args) {
    interp::InvokeResult r = interp::Invoke(m, ILInstance(), args);
    if (!r.ok()) detail::ReportScriptException(where, r);
  };
  // The one-parameter overload is preferred; the parameterless one is used only when this is
  // missing or its parameter type is not supported.
  if (MonoMethod* one = d.interp().FindMethod(klass, method, 1)) {
    MonoClass* param = SingleParameterClass(one);
    const int code = param ? mono_type_get_type(mono_class_get_type(param)) : 0;
    std::array<interp::Arg, 1> arg{interp::Arg::Object(nullptr)};
    bool matched = true;
    if (code == MONO_TYPE_STRING) {
      arg[0] = interp::Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString(argument)));
    } else if (code == MONO_TYPE_I4) {
      // Numbers come from the event's own fields, not from the text: with "SetSpeed$3" and an int
      // field of 7, SetSpeed(int) receives 7.
      arg[0] = interp::Arg::Int32(ReadField<std::int32_t>(animation_event, api.event_int));
    } else if (code == MONO_TYPE_R4) {
      arg[0] = interp::Arg::Float(ReadField<float>(animation_event, api.event_float));
    } else if (param && param != api.object && mono_class_is_subclass_of(param, api.object, false)) {
      // Only an object of the parameter's class is passed; anything else arrives as null.
      MonoObject* ref = ReadField<MonoObject*>(animation_event, api.event_object);
      arg[0] = interp::Arg::Object(ref && mono_object_isinst(ref, param) ? ref : nullptr);
    } else if (param == api.animation_event) {
      arg[0] = interp::Arg::Object(animation_event);
    } else {
      // A bool, double or enum parameter ends here, as does `api.object` itself, and the search
      // goes on to the parameterless method.
      matched = false;
    }
    if (matched) {
      call(one, arg);
      return;
    }
  }
  if (MonoMethod* none = d.interp().FindMethod(klass, method, 0)) {
    call(none, {});
    return;
  }
  const std::string ref_text = interp::ToText(ReadField<MonoObject*>(animation_event, api.event_object));
  engine::Debug::Log("[ILBehaviour]OnAnimationEvent Missing: " + method + "\n" + "\n methodType " + "-1" +
                     "\nstring " + argument + "\nint     " +
                     std::to_string(ReadField<std::int32_t>(animation_event, api.event_int)) + "\nfloat   " +
                     FloatText(ReadField<float>(animation_event, api.event_float)) + "\nobject  " + ref_text);
}

std::string ILBehaviourAdapter::ToString() const {
  auto* self = const_cast<ILBehaviourAdapter*>(this);
  MonoObject* instance = detached_ ? nullptr : self->ILInstance();
  if (!instance || !domain_) return "[IL][ILBehaviourAdapter](null)";
  MonoClass* klass = mono_object_get_class(instance);
  MonoMethod* to_string =
      domain_->interp().FindMethod(klass, names::kToString, 0, interp::MethodSearch::AllBases);
  // A ToString inherited from a class outside the scripts is passed over in favour of the class
  // name.
  if (to_string && domain_->IsScriptClass(mono_method_get_class(to_string))) {
    interp::InvokeResult r = interp::Invoke(to_string, instance);
    // A throw or a null result falls through to the class name unreported, since ReportFailure
    // itself calls ToString and would come back here.
    if (r.ok() && r.value) return "[IL][Runtime]" + interp::ToUtf8(reinterpret_cast<MonoString*>(r.value));
  }
  return "[IL][Runtime]" + interp::ClassName(klass);
}

}  // namespace NV::Plugin::IL
