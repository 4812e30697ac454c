#pragma once
// The engine component that a script component lives in: bound to one script object (an instance of a
// class deriving from Engine.MonoBehaviour), it receives every engine callback and forwards each, under
// its own name, to the script object, which implements only the callbacks it needs. Callbacks the script
// does not implement cost one cached lookup and call nothing; a script exception is written to the log as
// the engine's report for that callback, and the next callback runs as usual.
//
// An adapter is unbound until its script object is set, then bound for the rest of its life; unbinding
// (Detach, when its domain goes) is final. "Awake" reaches a script object once; "OnEnable" and
// "OnDisable" alternate, starting with "OnEnable".
//
// The adapter takes every UI event role of the engine's event system, so the event system delivers
// pointer, drag, scroll, selection, submit and cancel events to every script component, which forwards
// each with a managed copy of the event data (see UIEventData.h) when its script implements it. Like any
// handler, a script component therefore stops an event bubbling past its object.
//
// Callbacks the engine does not raise yet (physics, rendering, particles, pointer over colliders,
// animator, navigation moves) are plain methods here for the engine layers that will; their object
// arguments are the managed objects (for example an Engine.AxisEventData). The UI events also have such a
// form, taking managed event data made by the caller.
//
// Main thread only.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/ui/event_handlers.h"
#include "platform/interp/gc_handle.h"
#include "platform/interp/invoke.h"
#include "script/AdaptorObject.h"
#include "script/RedirectMonoBehaviour.h"
#include "script/ScriptCallback.h"

namespace NV::Plugin::IL {

class ScriptDomain;
class TypeInvoker;

class ILBehaviourAdapter : public engine::MonoBehaviour,
                           public AdaptorObject,
                           public engine::IBeginDragHandler,
                           public engine::ICancelHandler,
                           public engine::IDeselectHandler,
                           public engine::IDragHandler,
                           public engine::IDropHandler,
                           public engine::IEndDragHandler,
                           public engine::IInitializePotentialDragHandler,
                           public engine::IPointerClickHandler,
                           public engine::IPointerDownHandler,
                           public engine::IPointerEnterHandler,
                           public engine::IPointerExitHandler,
                           public engine::IPointerUpHandler,
                           public engine::IScrollHandler,
                           public engine::ISelectHandler,
                           public engine::ISubmitHandler,
                           public engine::IUpdateSelectedHandler {
 public:
  ILBehaviourAdapter() = default;
  // Bound to `instance`, a script object of `domain`.
  ILBehaviourAdapter(ScriptDomain* domain, MonoObject* instance);

  std::string_view TypeName() const override { return "ILBehaviourAdapter"; }
  // "[IL][ILBehaviourAdapter](null)" unbound; bound, "[IL][Runtime]" + the script object's own text when
  // its class overrides ToString in script code, else + the script class's full name.
  std::string ToString() const override;

  // The domain of the bound script object; null while unbound.
  ScriptDomain* AppDomain() const { return domain_; }
  void set_AppDomain(ScriptDomain* domain);
  // The bound script object; null while unbound.
  MonoObject* ILInstance() override;
  // Binds `instance` (a script object of AppDomain(), or of the current domain when none is set yet):
  // the script object's host-object link points at this component from now on.
  virtual void set_ILInstance(MonoObject* instance);
  // The class of the bound script object; null while unbound.
  MonoClass* InstanceClass() const { return instance_class_; }

  // Calls the script object's method `name` that takes as many parameters as `args` has elements, and
  // returns its result (null when the method is missing, there is no script object, or it threw; a throw
  // is reported as the engine reports a callback's exception).
  MonoObject* OriginInvoke(std::string_view name, std::span<const interp::Arg> args = {});
  // Forwards an engine callback under its name.
  void Forward(ScriptCallback callback, std::span<const interp::Arg> args = {});

  // An animation event that names "ILFUNC_OnAnimationEvent": its string parameter "Method$argument" picks
  // the script method and its argument. `animation_event` is an Engine.AnimationEvent, changed in place
  // (function name and string parameter unpacked).
  void ILFUNC_OnAnimationEvent(MonoObject* animation_event);

  // Routines started on this component by method name.
  std::vector<RedirectMonoBehaviour::NamedEnumerator>& namedCoroutines() { return named_coroutines_; }

  // Unbinds for good: the script object and domain are dropped, nothing is forwarded from now on and
  // the adapter never binds again. Called for every adapter of a domain before the domain goes.
  void Detach();
  bool IsDetached() const { return detached_; }

  // ---- Engine callbacks the engine raises.
  void Awake() override { Forward(ScriptCallback::Awake); }
  void OnEnable() override { Forward(ScriptCallback::OnEnable); }
  void Start() override { Forward(ScriptCallback::Start); }
  void Update() override { Forward(ScriptCallback::Update); }
  void LateUpdate() override { Forward(ScriptCallback::LateUpdate); }
  void FixedUpdate() override { Forward(ScriptCallback::FixedUpdate); }
  void OnDisable() override { Forward(ScriptCallback::OnDisable); }
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override { Forward(ScriptCallback::OnApplicationQuit); }
  void OnTransformParentChanged() override { Forward(ScriptCallback::OnTransformParentChanged); }
  void OnTransformChildrenChanged() override { Forward(ScriptCallback::OnTransformChildrenChanged); }

  // ---- Authoring callbacks (the engine's editor only) and the immediate-mode GUI.
  void Reset() { Forward(ScriptCallback::Reset); }
  void OnValidate() { Forward(ScriptCallback::OnValidate); }
  void OnDrawGizmos() { Forward(ScriptCallback::OnDrawGizmos); }
  void OnDrawGizmosSelected() { Forward(ScriptCallback::OnDrawGizmosSelected); }
  void OnGUI() { Forward(ScriptCallback::OnGUI); }

  // ---- Animation.
  void OnAnimatorMove() { Forward(ScriptCallback::OnAnimatorMove); }
  void OnAnimatorIK(int layer_index);

  // ---- UI events from the engine's event system.
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnCancel(engine::BaseEventData& eventData) override;
  void OnDeselect(engine::BaseEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnDrop(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnScroll(engine::PointerEventData& eventData) override;
  void OnSelect(engine::BaseEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;
  void OnUpdateSelected(engine::BaseEventData& eventData) override;

  // ---- UI events with managed event data; `event_data` is an Engine.PointerEventData, AxisEventData
  // (OnMove) or BaseEventData.
  void OnBeginDrag(MonoObject* event_data) { ForwardObject(ScriptCallback::OnBeginDrag, event_data); }
  void OnDrag(MonoObject* event_data) { ForwardObject(ScriptCallback::OnDrag, event_data); }
  void OnEndDrag(MonoObject* event_data) { ForwardObject(ScriptCallback::OnEndDrag, event_data); }
  void OnDrop(MonoObject* event_data) { ForwardObject(ScriptCallback::OnDrop, event_data); }
  void OnInitializePotentialDrag(MonoObject* event_data) {
    ForwardObject(ScriptCallback::OnInitializePotentialDrag, event_data);
  }
  void OnPointerClick(MonoObject* event_data) { ForwardObject(ScriptCallback::OnPointerClick, event_data); }
  void OnPointerDown(MonoObject* event_data) { ForwardObject(ScriptCallback::OnPointerDown, event_data); }
  void OnPointerUp(MonoObject* event_data) { ForwardObject(ScriptCallback::OnPointerUp, event_data); }
  void OnPointerEnter(MonoObject* event_data) { ForwardObject(ScriptCallback::OnPointerEnter, event_data); }
  void OnPointerExit(MonoObject* event_data) { ForwardObject(ScriptCallback::OnPointerExit, event_data); }
  void OnScroll(MonoObject* event_data) { ForwardObject(ScriptCallback::OnScroll, event_data); }
  void OnMove(MonoObject* event_data) { ForwardObject(ScriptCallback::OnMove, event_data); }
  void OnSelect(MonoObject* event_data) { ForwardObject(ScriptCallback::OnSelect, event_data); }
  void OnDeselect(MonoObject* event_data) { ForwardObject(ScriptCallback::OnDeselect, event_data); }
  void OnUpdateSelected(MonoObject* event_data) {
    ForwardObject(ScriptCallback::OnUpdateSelected, event_data);
  }
  void OnSubmit(MonoObject* event_data) { ForwardObject(ScriptCallback::OnSubmit, event_data); }
  void OnCancel(MonoObject* event_data) { ForwardObject(ScriptCallback::OnCancel, event_data); }

  // ---- The pointer over the object's collider.
  void OnMouseDown() { Forward(ScriptCallback::OnMouseDown); }
  void OnMouseDrag() { Forward(ScriptCallback::OnMouseDrag); }
  void OnMouseEnter() { Forward(ScriptCallback::OnMouseEnter); }
  void OnMouseExit() { Forward(ScriptCallback::OnMouseExit); }
  void OnMouseOver() { Forward(ScriptCallback::OnMouseOver); }
  void OnMouseUp() { Forward(ScriptCallback::OnMouseUp); }
  void OnMouseUpAsButton() { Forward(ScriptCallback::OnMouseUpAsButton); }

  // ---- Physics; the arguments are the managed collision, collider, hit or joint objects.
  void OnCollisionEnter(MonoObject* collision) { ForwardObject(ScriptCallback::OnCollisionEnter, collision); }
  void OnCollisionStay(MonoObject* collision) { ForwardObject(ScriptCallback::OnCollisionStay, collision); }
  void OnCollisionExit(MonoObject* collision) { ForwardObject(ScriptCallback::OnCollisionExit, collision); }
  void OnTriggerEnter(MonoObject* other) { ForwardObject(ScriptCallback::OnTriggerEnter, other); }
  void OnTriggerStay(MonoObject* other) { ForwardObject(ScriptCallback::OnTriggerStay, other); }
  void OnTriggerExit(MonoObject* other) { ForwardObject(ScriptCallback::OnTriggerExit, other); }
  void OnControllerColliderHit(MonoObject* hit) {
    ForwardObject(ScriptCallback::OnControllerColliderHit, hit);
  }
  void OnJointBreak(float break_force);
  void OnCollisionEnter2D(MonoObject* collision) {
    ForwardObject(ScriptCallback::OnCollisionEnter2D, collision);
  }
  void OnCollisionStay2D(MonoObject* collision) {
    ForwardObject(ScriptCallback::OnCollisionStay2D, collision);
  }
  void OnCollisionExit2D(MonoObject* collision) {
    ForwardObject(ScriptCallback::OnCollisionExit2D, collision);
  }
  void OnTriggerEnter2D(MonoObject* other) { ForwardObject(ScriptCallback::OnTriggerEnter2D, other); }
  void OnTriggerStay2D(MonoObject* other) { ForwardObject(ScriptCallback::OnTriggerStay2D, other); }
  void OnTriggerExit2D(MonoObject* other) { ForwardObject(ScriptCallback::OnTriggerExit2D, other); }
  void OnJointBreak2D(MonoObject* joint) { ForwardObject(ScriptCallback::OnJointBreak2D, joint); }

  // ---- Rendering; the render textures are managed objects.
  void OnPreCull() { Forward(ScriptCallback::OnPreCull); }
  void OnPreRender() { Forward(ScriptCallback::OnPreRender); }
  void OnPostRender() { Forward(ScriptCallback::OnPostRender); }
  void OnRenderObject() { Forward(ScriptCallback::OnRenderObject); }
  void OnWillRenderObject() { Forward(ScriptCallback::OnWillRenderObject); }
  void OnBecameVisible() { Forward(ScriptCallback::OnBecameVisible); }
  void OnBecameInvisible() { Forward(ScriptCallback::OnBecameInvisible); }
  void OnRenderImage(MonoObject* source, MonoObject* destination);

  // ---- Particles.
  void OnParticleCollision(engine::GameObject* other);
  void OnParticleSystemStopped() { Forward(ScriptCallback::OnParticleSystemStopped); }
  void OnParticleTrigger() { Forward(ScriptCallback::OnParticleTrigger); }
  void OnParticleUpdateJobScheduled() { Forward(ScriptCallback::OnParticleUpdateJobScheduled); }

 protected:
  // Binds without the checks and messages a subclass adds to set_ILInstance.
  void Bind(ScriptDomain* domain, MonoObject* instance);
  // The bound script object, without creating one.
  MonoObject* BoundInstance() const { return instance_.Target(); }
  // Counts "Awake" as delivered without calling it (a script object whose set-up failed misses it).
  void SkipAwake() { awake_forwarded_ = true; }
  void ReportFailure(std::string_view callback, const interp::InvokeResult& failure) const;

 private:
  void ForwardObject(ScriptCallback callback, MonoObject* argument);
  // Forwards an engine UI event with a managed copy of its data, made only when the script implements
  // the callback; what the script changed goes back into `eventData`.
  void ForwardEvent(ScriptCallback callback, engine::BaseEventData& eventData);

  ScriptDomain* domain_ = nullptr;
  interp::GcHandle instance_;
  MonoClass* instance_class_ = nullptr;
  TypeInvoker* invoker_ = nullptr;
  std::vector<RedirectMonoBehaviour::NamedEnumerator> named_coroutines_;
  bool awake_forwarded_ = false;
  bool enable_forwarded_ = false;
  bool detached_ = false;
};

}  // namespace NV::Plugin::IL
