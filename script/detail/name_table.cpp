/*
 * Keeps the fixed tables that tie script-side names to the host: callback names with their
 * parameter counts, internal-call names with the C++ functions behind them, and engine types with
 * their managed classes. The tables sit in unnamed namespaces, so other code reaches them through
 * the four functions defined here. Callback rows are found by position, with the enum value as
 * index, while the other two tables are handed out whole as spans for the caller to scan. Nothing
 * here registers a call or changes a row at run time; binding happens elsewhere, one CallGroup at
 * a time.
 */
#include "script/detail/name_table.h"

#include <array>

#include "script/ScriptCallback.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"

namespace NV::Plugin::IL {
namespace {

// One row of the callback table. A row doesn't store its own enum value, so its position is the
// only link to ScriptCallback: inserting, removing or moving an enumerator needs the same edit at
// the same place in the table. The compiler rejects more rows than kScriptCallbackCount, but it
// accepts fewer and fills the tail with default rows, and it can't notice two rows that are
// swapped.
struct CallbackRow {
  // Views a string literal, so the text lives as long as the program and needs no owner. A row
  // left to its default has an empty view here, which is how a missing table entry would show up.
  // The spelling is the exact, case-sensitive method name, including endings that set two
  // callbacks apart, such as OnTriggerEnter and OnTriggerEnter2D.
  std::string_view name;
  // Number of parameters the callback is listed with, not their types: OnAnimatorIK and
  // OnCollisionEnter both have 1 although they receive different things. The table uses 0, 1 and
  // 2, and OnRenderImage is the only row with 2. The default of 0 also applies to a row that gives
  // no count.
  int args = 0;
};

// In ScriptCallback order.
constexpr std::array<CallbackRow, kScriptCallbackCount> kCallbacks = {{
    {"Awake", 0},
    {"OnEnable", 0},
    {"Start", 0},
    {"OnDisable", 0},
    {"OnDestroy", 0},
    {"Reset", 0},
    {"OnValidate", 0},
    {"OnDrawGizmos", 0},
    {"OnDrawGizmosSelected", 0},
    {"Update", 0},
    {"LateUpdate", 0},
    {"FixedUpdate", 0},
    {"OnGUI", 0},
    {"OnApplicationFocus", 1},
    {"OnApplicationPause", 1},
    {"OnApplicationQuit", 0},
    {"OnAnimatorMove", 0},
    {"OnAnimatorIK", 1},
    {"OnBeginDrag", 1},
    {"OnDrag", 1},
    {"OnEndDrag", 1},
    {"OnDrop", 1},
    {"OnInitializePotentialDrag", 1},
    {"OnPointerClick", 1},
    {"OnPointerDown", 1},
    {"OnPointerUp", 1},
    {"OnPointerEnter", 1},
    {"OnPointerExit", 1},
    {"OnScroll", 1},
    {"OnMove", 1},
    {"OnSelect", 1},
    {"OnDeselect", 1},
    {"OnUpdateSelected", 1},
    {"OnSubmit", 1},
    {"OnCancel", 1},
    {"OnMouseDown", 0},
    {"OnMouseDrag", 0},
    {"OnMouseEnter", 0},
    {"OnMouseExit", 0},
    {"OnMouseOver", 0},
    {"OnMouseUp", 0},
    {"OnMouseUpAsButton", 0},
    {"OnCollisionEnter", 1},
    {"OnCollisionStay", 1},
    {"OnCollisionExit", 1},
    {"OnTriggerEnter", 1},
    {"OnTriggerStay", 1},
    {"OnTriggerExit", 1},
    {"OnControllerColliderHit", 1},
    {"OnJointBreak", 1},
    {"OnCollisionEnter2D", 1},
    {"OnCollisionStay2D", 1},
    {"OnCollisionExit2D", 1},
    {"OnTriggerEnter2D", 1},
    {"OnTriggerStay2D", 1},
    {"OnTriggerExit2D", 1},
    {"OnJointBreak2D", 1},
    {"OnPreCull", 0},
    {"OnPreRender", 0},
    {"OnPostRender", 0},
    {"OnRenderObject", 0},
    {"OnWillRenderObject", 0},
    {"OnBecameVisible", 0},
    {"OnBecameInvisible", 0},
    {"OnRenderImage", 2},
    {"OnParticleCollision", 1},
    {"OnParticleSystemStopped", 0},
    {"OnParticleTrigger", 0},
    {"OnParticleUpdateJobScheduled", 0},
    {"OnTransformChildrenChanged", 0},
    {"OnTransformParentChanged", 0},
}};

}  // namespace

// Indexes the table directly with the enum's numeric value, so the lookup takes constant time and
// compares no strings. For example, value 0 reads the first row and gives "Awake", and value 9
// reads the tenth and gives "Update". The index isn't checked: the argument must be a real
// enumerator below kScriptCallbackCount, and passing the count itself or a cast from an arbitrary
// integer is undefined behaviour. The returned view points at a literal, so callers may keep it
// without copying.
std::string_view CallbackName(ScriptCallback callback) {
  return kCallbacks[static_cast<std::size_t>(callback)].name;
}
// Reads the same row as CallbackName, so for one enumerator the name and the count belong
// together, and the same precondition on the range holds. Value 9 gives 0 for Update, value 13
// gives 1 for OnApplicationFocus, and value 64 gives 2 for OnRenderImage. Code that builds an
// argument list for a callback can size it from this result, but has to get the argument types
// from elsewhere.
int CallbackArgCount(ScriptCallback callback) {
  return kCallbacks[static_cast<std::size_t>(callback)].args;
}

namespace names {
namespace {

using detail::Bind;
using G = CallGroup;

// Each row pairs a "Namespace.Class::Method" name with a bound function and the group that
// registers it. Names carry no parameter list, so variants need names of their own, as with
// StopCoroutine, StopCoroutineEnumerator and StopCoroutineByName. The group isn't implied by the
// class prefix: GameObject's Internal_AddComponent is in G::GameObject while its other rows are in
// G::Bindings, and the ComponentQuery rows are in G::Component. Groups aren't contiguous, so a
// reader must test every row. If a name appeared twice in a group, the earlier row would win,
// because a bound name keeps its first function. The compiler can't compare these names or
// signatures with the managed declarations.
const CallRow kCalls[] = {
    {{"Engine.Object::Internal_IsAlive", Bind<&icalls::ObjectIsAlive>()}, G::Bindings},
    {{"Engine.Object::Internal_GetName", Bind<&icalls::ObjectGetName>()}, G::Bindings},
    {{"Engine.Object::Internal_SetName", Bind<&icalls::ObjectSetName>()}, G::Bindings},
    {{"Engine.Object::Internal_Destroy", Bind<&icalls::ObjectDestroy>()}, G::Bindings},
    {{"Engine.Object::Internal_DestroyImmediate", Bind<&icalls::ObjectDestroyImmediate>()}, G::Bindings},
    {{"Engine.Object::Internal_DontDestroyOnLoad", Bind<&icalls::ObjectDontDestroyOnLoad>()}, G::Bindings},
    {{"Engine.Object::Internal_Instantiate", Bind<&icalls::ObjectInstantiate>()}, G::Bindings},

    {{"Engine.GameObject::Internal_Create", Bind<&icalls::GameObjectCreate>()}, G::Bindings},
    {{"Engine.GameObject::Internal_GetTransform", Bind<&icalls::GameObjectGetTransform>()}, G::Bindings},
    {{"Engine.GameObject::Internal_GetActiveSelf", Bind<&icalls::GameObjectGetActiveSelf>()}, G::Bindings},
    {{"Engine.GameObject::Internal_GetActiveInHierarchy", Bind<&icalls::GameObjectGetActiveInHierarchy>()},
     G::Bindings},
    {{"Engine.GameObject::Internal_SetActive", Bind<&icalls::GameObjectSetActive>()}, G::Bindings},
    {{"Engine.GameObject::Internal_GetLayer", Bind<&icalls::GameObjectGetLayer>()}, G::Bindings},
    {{"Engine.GameObject::Internal_SetLayer", Bind<&icalls::GameObjectSetLayer>()}, G::Bindings},
    {{"Engine.GameObject::Internal_GetTag", Bind<&icalls::GameObjectGetTag>()}, G::Bindings},
    {{"Engine.GameObject::Internal_SetTag", Bind<&icalls::GameObjectSetTag>()}, G::Bindings},
    {{"Engine.GameObject::Internal_Find", Bind<&icalls::GameObjectFind>()}, G::Bindings},
    {{"Engine.GameObject::Internal_AddComponent", Bind<&icalls::GameObjectAddComponent>()}, G::GameObject},

    {{"Engine.Component::Internal_GetGameObject", Bind<&icalls::ComponentGetGameObject>()}, G::Bindings},
    {{"Engine.Behaviour::Internal_GetEnabled", Bind<&icalls::BehaviourGetEnabled>()}, G::Bindings},
    {{"Engine.Behaviour::Internal_SetEnabled", Bind<&icalls::BehaviourSetEnabled>()}, G::Bindings},
    {{"Engine.Behaviour::Internal_IsActiveAndEnabled", Bind<&icalls::BehaviourIsActiveAndEnabled>()},
     G::Bindings},

    {{"Engine.ComponentQuery::Internal_Collect", Bind<&icalls::QueryCollect>()}, G::Component},
    {{"Engine.ComponentQuery::Internal_CollectScene", Bind<&icalls::QueryCollectScene>()}, G::Component},
    {{"Engine.ComponentQuery::Internal_FindType", Bind<&icalls::QueryFindType>()}, G::Component},
    {{"Engine.ComponentQuery::Internal_IsScriptType", Bind<&icalls::QueryIsScriptType>()}, G::Component},

    {{"Engine.MonoBehaviour::Internal_StartCoroutine", Bind<&icalls::StartCoroutine>()}, G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_StartCoroutineByName", Bind<&icalls::StartCoroutineByName>()},
     G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_StopCoroutine", Bind<&icalls::StopCoroutine>()}, G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_StopCoroutineEnumerator", Bind<&icalls::StopCoroutineEnumerator>()},
     G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_StopCoroutineByName", Bind<&icalls::StopCoroutineByName>()},
     G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_StopAllCoroutines", Bind<&icalls::StopAllCoroutines>()},
     G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_Invoke", Bind<&icalls::Invoke>()}, G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_InvokeRepeating", Bind<&icalls::InvokeRepeating>()}, G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_CancelInvoke", Bind<&icalls::CancelInvoke>()}, G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_CancelInvokeByName", Bind<&icalls::CancelInvokeByName>()},
     G::MonoBehaviour},
    {{"Engine.MonoBehaviour::Internal_IsInvoking", Bind<&icalls::IsInvoking>()}, G::MonoBehaviour},

    {{"Engine.ScriptableObject::Internal_CreateInstance", Bind<&icalls::ScriptableObjectCreateInstance>()},
     G::Bindings},
    {{"NV.Plugin.IL.ILBehaviourRefs::Internal_FindPlaced", Bind<&icalls::FindPlacedScript>()}, G::Bindings},

    // The log is written from any thread.
    {{"Engine.Debug::Internal_Write", Bind<&icalls::DebugWrite, true>()}, G::Debug},

    {{"NV.Game.Core.Msg::Internal_Add", Bind<&icalls::MsgAddListener>()}, G::Bindings},
    {{"NV.Game.Core.Msg::Internal_Remove", Bind<&icalls::MsgRemoveListener>()}, G::Bindings},
    {{"NV.Game.Core.Msg::Internal_Trigger", Bind<&icalls::MsgTrigger>()}, G::Bindings},
    {{"NV.Game.Core.Msg::Internal_Contains", Bind<&icalls::MsgContains>()}, G::Bindings},
    {{"NV.Game.Core.Msg::Internal_MarkAsPermanent", Bind<&icalls::MsgMarkAsPermanent>()}, G::Bindings},
    {{"NV.Game.Core.Msg::Internal_Cleanup", Bind<&icalls::MsgCleanup>()}, G::Bindings},

    {{"Engine.Transform::Internal_GetParent", Bind<&icalls::TransformGetParent>()}, G::Bindings},
    {{"Engine.Transform::Internal_SetParent", Bind<&icalls::TransformSetParent>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetRoot", Bind<&icalls::TransformGetRoot>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetChildCount", Bind<&icalls::TransformGetChildCount>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetChild", Bind<&icalls::TransformGetChild>()}, G::Bindings},
    {{"Engine.Transform::Internal_Find", Bind<&icalls::TransformFind>()}, G::Bindings},
    {{"Engine.Transform::Internal_IsChildOf", Bind<&icalls::TransformIsChildOf>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetSiblingIndex", Bind<&icalls::TransformGetSiblingIndex>()}, G::Bindings},
    {{"Engine.Transform::Internal_SetSiblingIndex", Bind<&icalls::TransformSetSiblingIndex>()}, G::Bindings},
    {{"Engine.Transform::Internal_SetAsLastSibling", Bind<&icalls::TransformSetAsLastSibling>()},
     G::Bindings},
    {{"Engine.Transform::Internal_DetachChildren", Bind<&icalls::TransformDetachChildren>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetPosition", Bind<&icalls::TransformGetPosition>()}, G::Bindings},
    {{"Engine.Transform::Internal_SetPosition", Bind<&icalls::TransformSetPosition>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetLocalPosition", Bind<&icalls::TransformGetLocalPosition>()},
     G::Bindings},
    {{"Engine.Transform::Internal_SetLocalPosition", Bind<&icalls::TransformSetLocalPosition>()},
     G::Bindings},
    {{"Engine.Transform::Internal_GetRotation", Bind<&icalls::TransformGetRotation>()}, G::Bindings},
    {{"Engine.Transform::Internal_SetRotation", Bind<&icalls::TransformSetRotation>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetLocalRotation", Bind<&icalls::TransformGetLocalRotation>()},
     G::Bindings},
    {{"Engine.Transform::Internal_SetLocalRotation", Bind<&icalls::TransformSetLocalRotation>()},
     G::Bindings},
    {{"Engine.Transform::Internal_GetLocalScale", Bind<&icalls::TransformGetLocalScale>()}, G::Bindings},
    {{"Engine.Transform::Internal_SetLocalScale", Bind<&icalls::TransformSetLocalScale>()}, G::Bindings},
    {{"Engine.Transform::Internal_GetLossyScale", Bind<&icalls::TransformGetLossyScale>()}, G::Bindings},
    {{"Engine.Transform::Internal_TransformPoint", Bind<&icalls::TransformTransformPoint>()}, G::Bindings},

    {{"Engine.Time::Internal_GetTime", Bind<&icalls::TimeGetTime>()}, G::Bindings},
    {{"Engine.Time::Internal_GetDeltaTime", Bind<&icalls::TimeGetDeltaTime>()}, G::Bindings},
    {{"Engine.Time::Internal_GetUnscaledTime", Bind<&icalls::TimeGetUnscaledTime>()}, G::Bindings},
    {{"Engine.Time::Internal_GetUnscaledDeltaTime", Bind<&icalls::TimeGetUnscaledDeltaTime>()}, G::Bindings},
    {{"Engine.Time::Internal_GetRealtimeSinceStartup", Bind<&icalls::TimeGetRealtimeSinceStartup>()},
     G::Bindings},
    {{"Engine.Time::Internal_GetTimeSinceLevelLoad", Bind<&icalls::TimeGetTimeSinceLevelLoad>()},
     G::Bindings},
    {{"Engine.Time::Internal_GetFixedTime", Bind<&icalls::TimeGetFixedTime>()}, G::Bindings},
    {{"Engine.Time::Internal_GetFrameCount", Bind<&icalls::TimeGetFrameCount>()}, G::Bindings},
    {{"Engine.Time::Internal_GetTimeScale", Bind<&icalls::TimeGetTimeScale>()}, G::Bindings},
    {{"Engine.Time::Internal_SetTimeScale", Bind<&icalls::TimeSetTimeScale>()}, G::Bindings},
    {{"Engine.Time::Internal_GetFixedDeltaTime", Bind<&icalls::TimeGetFixedDeltaTime>()}, G::Bindings},
    {{"Engine.Time::Internal_SetFixedDeltaTime", Bind<&icalls::TimeSetFixedDeltaTime>()}, G::Bindings},

    {{"Engine.UI.Graphic::Internal_GetColor", Bind<&icalls::GraphicGetColor>()}, G::Bindings},
    {{"Engine.UI.Graphic::Internal_SetColor", Bind<&icalls::GraphicSetColor>()}, G::Bindings},
    {{"Engine.UI.Graphic::Internal_GetRaycastTarget", Bind<&icalls::GraphicGetRaycastTarget>()}, G::Bindings},
    {{"Engine.UI.Graphic::Internal_SetRaycastTarget", Bind<&icalls::GraphicSetRaycastTarget>()}, G::Bindings},
    {{"Engine.UI.Graphic::Internal_SetNativeSize", Bind<&icalls::GraphicSetNativeSize>()}, G::Bindings},
    {{"Engine.UI.Image::Internal_GetSprite", Bind<&icalls::ImageGetSprite>()}, G::Bindings},
    {{"Engine.UI.Image::Internal_SetSprite", Bind<&icalls::ImageSetSprite>()}, G::Bindings},
    {{"Engine.UI.Image::Internal_GetFillAmount", Bind<&icalls::ImageGetFillAmount>()}, G::Bindings},
    {{"Engine.UI.Image::Internal_SetFillAmount", Bind<&icalls::ImageSetFillAmount>()}, G::Bindings},
    {{"Engine.UI.RawImage::Internal_GetTexture", Bind<&icalls::RawImageGetTexture>()}, G::Bindings},
    {{"Engine.UI.RawImage::Internal_SetTexture", Bind<&icalls::RawImageSetTexture>()}, G::Bindings},
    {{"Engine.UI.RawImage::Internal_GetUvRect", Bind<&icalls::RawImageGetUvRect>()}, G::Bindings},
    {{"Engine.UI.RawImage::Internal_SetUvRect", Bind<&icalls::RawImageSetUvRect>()}, G::Bindings},
    {{"Engine.UI.Text::Internal_GetText", Bind<&icalls::TextGetText>()}, G::Bindings},
    {{"Engine.UI.Text::Internal_SetText", Bind<&icalls::TextSetText>()}, G::Bindings},
    {{"Engine.UI.Text::Internal_GetFontSize", Bind<&icalls::TextGetFontSize>()}, G::Bindings},
    {{"Engine.UI.Text::Internal_SetFontSize", Bind<&icalls::TextSetFontSize>()}, G::Bindings},
    {{"Engine.UI.Selectable::Internal_GetInteractable", Bind<&icalls::SelectableGetInteractable>()},
     G::Bindings},
    {{"Engine.UI.Selectable::Internal_SetInteractable", Bind<&icalls::SelectableSetInteractable>()},
     G::Bindings},
    {{"Engine.UI.Button::Internal_AddListener", Bind<&icalls::ButtonAddListener>()}, G::Bindings},
    {{"Engine.UI.Button::Internal_RemoveListener", Bind<&icalls::ButtonRemoveListener>()}, G::Bindings},
    {{"Engine.UI.Button::Internal_RemoveAllListeners", Bind<&icalls::ButtonRemoveAllListeners>()},
     G::Bindings},
    {{"Engine.UI.Button::Internal_GetListenerCount", Bind<&icalls::ButtonGetListenerCount>()}, G::Bindings},
    {{"Engine.UI.Button::Internal_Invoke", Bind<&icalls::ButtonInvoke>()}, G::Bindings},
    {{"Engine.RectTransform::Internal_Get", Bind<&icalls::RectTransformGet>()}, G::Bindings},
    {{"Engine.RectTransform::Internal_Set", Bind<&icalls::RectTransformSet>()}, G::Bindings},
    {{"Engine.RectTransform::Internal_GetRect", Bind<&icalls::RectTransformGetRect>()}, G::Bindings},
    {{"Engine.CanvasGroup::Internal_Get", Bind<&icalls::CanvasGroupGet>()}, G::Bindings},
    {{"Engine.CanvasGroup::Internal_Set", Bind<&icalls::CanvasGroupSet>()}, G::Bindings},
};

// Engine types whose scriptapi class is not their nearest engine base's.
constexpr HostTypeRow kHostTypes[] = {
    {"GameObject", kGameObject},
    {"Transform", kTransform},
    {"RectTransform", "Engine.RectTransform"},
    {"Button", "Engine.UI.Button"},
    {"Image", "Engine.UI.Image"},
    {"RawImage", "Engine.UI.RawImage"},
    {"Text", "Engine.UI.Text"},
    {"CanvasGroup", "Engine.CanvasGroup"},
    // The assets UI elements show.
    {"Sprite", "Engine.Sprite"},
    {"Texture2D", "Engine.Texture2D"},
};

}  // namespace

// The span takes its length from the array, so a new row is visible to callers without a count to
// update. It covers all groups in source order; a caller that wants one group filters on
// CallRow::group. The rows are const and have static storage, so the span can be kept for the life
// of the program. The array is const rather than constexpr, so unless Bind can be evaluated at
// compile time its rows are filled during static initialization, and a static initializer in
// another source file shouldn't rely on them.
std::span<const CallRow> InternalCallTable() {
  return kCalls;
}
// Gives the rows in source order, with no lookup and no check for duplicates. The two sides of a
// row are spelled differently: engine_type is a bare name and managed_name includes the namespace,
// so "Button" pairs with "Engine.UI.Button" but "Sprite" pairs with "Engine.Sprite"; the managed
// name can't be made by adding one fixed prefix. A type without a row, such as Behaviour, isn't an
// error here, since the table lists just the types that differ from their nearest engine base.
// This array is constexpr, so it is ready before any dynamic initialization runs, and the span and
// its text stay valid throughout.
std::span<const HostTypeRow> BuiltInHostTypes() {
  return kHostTypes;
}

}  // namespace names
}  // namespace NV::Plugin::IL
