#pragma once
// The engine callbacks a script component receives, each under the name that is looked up in the script
// class. The names are fixed: script classes implement them by these spellings.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace NV::Plugin::IL {

enum class ScriptCallback : std::uint8_t {
  // Life cycle.
  Awake,
  OnEnable,
  Start,
  OnDisable,
  OnDestroy,
  // Authoring only: inside the engine's editor, which this player does not build; the adapter forwards
  // them when called.
  Reset,
  OnValidate,
  OnDrawGizmos,
  OnDrawGizmosSelected,
  // Per frame.
  Update,
  LateUpdate,
  FixedUpdate,
  OnGUI,
  // Application.
  OnApplicationFocus,
  OnApplicationPause,
  OnApplicationQuit,
  // Animation.
  OnAnimatorMove,
  OnAnimatorIK,
  // UI events with pointer data.
  OnBeginDrag,
  OnDrag,
  OnEndDrag,
  OnDrop,
  OnInitializePotentialDrag,
  OnPointerClick,
  OnPointerDown,
  OnPointerUp,
  OnPointerEnter,
  OnPointerExit,
  OnScroll,
  // UI events with axis data, then with base data.
  OnMove,
  OnSelect,
  OnDeselect,
  OnUpdateSelected,
  OnSubmit,
  OnCancel,
  // The pointer over the object's collider.
  OnMouseDown,
  OnMouseDrag,
  OnMouseEnter,
  OnMouseExit,
  OnMouseOver,
  OnMouseUp,
  OnMouseUpAsButton,
  // 3D physics.
  OnCollisionEnter,
  OnCollisionStay,
  OnCollisionExit,
  OnTriggerEnter,
  OnTriggerStay,
  OnTriggerExit,
  OnControllerColliderHit,
  OnJointBreak,
  // 2D physics.
  OnCollisionEnter2D,
  OnCollisionStay2D,
  OnCollisionExit2D,
  OnTriggerEnter2D,
  OnTriggerStay2D,
  OnTriggerExit2D,
  OnJointBreak2D,
  // Rendering.
  OnPreCull,
  OnPreRender,
  OnPostRender,
  OnRenderObject,
  OnWillRenderObject,
  OnBecameVisible,
  OnBecameInvisible,
  OnRenderImage,
  // Particles.
  OnParticleCollision,
  OnParticleSystemStopped,
  OnParticleTrigger,
  OnParticleUpdateJobScheduled,
  // Hierarchy.
  OnTransformChildrenChanged,
  OnTransformParentChanged,
};

inline constexpr std::size_t kScriptCallbackCount = 71;

// The method name looked up for `callback` ("Update").
std::string_view CallbackName(ScriptCallback callback);
// How many arguments the engine passes with it.
int CallbackArgCount(ScriptCallback callback);

}  // namespace NV::Plugin::IL
