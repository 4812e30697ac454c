/*
 * Declares the C++ functions that scripts reach as internal calls, grouped by the script class
 * they serve. Bind reduces each signature to a plain pointer, so the compiler cannot notice a
 * managed declaration that differs: parameter order, width and pointer use have to change on both
 * sides together. A failed call returns its type's default with an exception pending, so 0, false
 * or null alone does not tell a failure from a real answer. Which threads may call a function is
 * chosen at Bind, not here.
 */
#pragma once
// The C++ side of scriptapi's internal calls, in the runtime's calling convention (C# bool is
// MonoBoolean, structs cross through pointers). Bound through the name table, each behind the shield of
// icall_support.h; ids are engine instance ids carried by wrappers.
#include <cstdint>

#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace NV::Plugin::IL::icalls {

// Engine.Object
MonoBoolean ObjectIsAlive(std::int32_t id);
MonoString* ObjectGetName(std::int32_t id);
void ObjectSetName(std::int32_t id, MonoString* name);
void ObjectDestroy(std::int32_t id, float delay);
void ObjectDestroyImmediate(std::int32_t id);
void ObjectDontDestroyOnLoad(std::int32_t id);
// The parent is optional: has_parent travels beside parent_id, so no id value has to stand for "no
// parent".
MonoObject* ObjectInstantiate(std::int32_t id, std::int32_t parent_id, MonoBoolean world_position_stays,
                              MonoBoolean has_parent);

// Engine.GameObject
void GameObjectCreate(MonoObject* self, MonoString* name);
MonoObject* GameObjectGetTransform(std::int32_t id);
// MonoBoolean is the runtime's one-byte bool. Test an incoming one with IsTrue instead of
// comparing it with 1, as any non-zero byte counts as true.
MonoBoolean GameObjectGetActiveSelf(std::int32_t id);
MonoBoolean GameObjectGetActiveInHierarchy(std::int32_t id);
void GameObjectSetActive(std::int32_t id, MonoBoolean value);
std::int32_t GameObjectGetLayer(std::int32_t id);
void GameObjectSetLayer(std::int32_t id, std::int32_t layer);
MonoString* GameObjectGetTag(std::int32_t id);
void GameObjectSetTag(std::int32_t id, MonoString* tag);
MonoObject* GameObjectFind(MonoString* name);
// The type crosses as the script's System.Type object; mono_reflection_type_get_type gives the
// runtime type behind it.
MonoObject* GameObjectAddComponent(std::int32_t id, MonoReflectionType* type);

// Engine.Component, Engine.Behaviour
MonoObject* ComponentGetGameObject(std::int32_t id);
MonoBoolean BehaviourGetEnabled(std::int32_t id);
void BehaviourSetEnabled(std::int32_t id, MonoBoolean value);
MonoBoolean BehaviourIsActiveAndEnabled(std::int32_t id);

// Engine.ComponentQuery
MonoArray* QueryCollect(std::int32_t game_object_id, std::int32_t scope, MonoBoolean include_inactive);
// The array can hold null entries, for a component destroyed while the wrappers were being made or
// one without a script object, so its length is only an upper bound on the usable results.
MonoArray* QueryCollectScene(MonoBoolean include_inactive);  // icalls_find.cpp
MonoReflectionType* QueryFindType(MonoString* full_name);
MonoBoolean QueryIsScriptType(MonoReflectionType* type);

// Engine.CanvasGroup (icalls_canvas_group.cpp)
float CanvasGroupGet(std::int32_t id, std::int32_t which);
// The number in which has to mean the same here, in CanvasGroupGet and on the script side; one
// outside 0 to 2 raises an ArgumentException and changes nothing.
void CanvasGroupSet(std::int32_t id, std::int32_t which, float value);

// Engine.MonoBehaviour
MonoObject* StartCoroutine(std::int32_t id, MonoObject* routine);
// Null is a possible argument for the routine, so has_value, not a null value, tells whether one
// was given.
MonoObject* StartCoroutineByName(std::int32_t id, MonoString* name, MonoObject* value, MonoBoolean has_value);
// The ways to stop a coroutine have names of their own instead of being overloads: Bind takes the
// function as an auto template argument, and an overloaded name could not be deduced there.
void StopCoroutine(std::int32_t id, MonoObject* coroutine);
void StopCoroutineEnumerator(std::int32_t id, MonoObject* routine);
void StopCoroutineByName(std::int32_t id, MonoString* name);
void StopAllCoroutines(std::int32_t id);
void Invoke(std::int32_t id, MonoString* method, float time);
void InvokeRepeating(std::int32_t id, MonoString* method, float time, float repeat_rate);
void CancelInvoke(std::int32_t id);
void CancelInvokeByName(std::int32_t id, MonoString* method);
MonoBoolean IsInvoking(std::int32_t id, MonoString* method);

// Engine.ScriptableObject, NV.Plugin.IL.ILBehaviourRefs
MonoObject* ScriptableObjectCreateInstance(MonoReflectionType* type);
MonoObject* FindPlacedScript(std::int32_t game_object_id, MonoString* il_type);

// Engine.Debug
void DebugWrite(std::int32_t type, MonoString* text, MonoString* stack);

// NV.Game.Core.Msg
void MsgAddListener(MonoString* name, MonoArray* types, MonoObject* handler);
// The types are checked on removal as well, so an array of more than four raises an
// ArgumentException and removes nothing. The delegate need not be the object that was added, only
// an equal one.
void MsgRemoveListener(MonoString* name, MonoArray* types, MonoObject* handler);
// The values are boxed, one per entry of types and in the same order; a null array counts as empty
// for both. Value types must match exactly: a boxed long under the type int raises an
// ArgumentException and nothing is triggered.
void MsgTrigger(MonoString* name, MonoArray* types, MonoArray* values);
MonoBoolean MsgContains(MonoString* name);
void MsgMarkAsPermanent(MonoString* name);
void MsgCleanup();

// Engine.Transform
MonoObject* TransformGetParent(std::int32_t id);
void TransformSetParent(std::int32_t id, std::int32_t parent_id, MonoBoolean world_position_stays);
MonoObject* TransformGetRoot(std::int32_t id);
std::int32_t TransformGetChildCount(std::int32_t id);
MonoObject* TransformGetChild(std::int32_t id, std::int32_t index);
MonoObject* TransformFind(std::int32_t id, MonoString* path);
MonoBoolean TransformIsChildOf(std::int32_t id, std::int32_t parent_id);
std::int32_t TransformGetSiblingIndex(std::int32_t id);
void TransformSetSiblingIndex(std::int32_t id, std::int32_t index);
void TransformSetAsLastSibling(std::int32_t id);
void TransformDetachChildren(std::int32_t id);
// Structs come back through out instead of as a return value. When the shield refuses the call,
// for instance on a wrong thread, out is not written and still holds what the caller put there.
void TransformGetPosition(std::int32_t id, engine::Vector3* out);
void TransformSetPosition(std::int32_t id, const engine::Vector3* value);
void TransformGetLocalPosition(std::int32_t id, engine::Vector3* out);
void TransformSetLocalPosition(std::int32_t id, const engine::Vector3* value);
void TransformGetRotation(std::int32_t id, engine::Quaternion* out);
void TransformSetRotation(std::int32_t id, const engine::Quaternion* value);
void TransformGetLocalRotation(std::int32_t id, engine::Quaternion* out);
void TransformSetLocalRotation(std::int32_t id, const engine::Quaternion* value);
void TransformGetLocalScale(std::int32_t id, engine::Vector3* out);
void TransformSetLocalScale(std::int32_t id, const engine::Vector3* value);
void TransformGetLossyScale(std::int32_t id, engine::Vector3* out);
// The point is input and output at once: the result replaces the value passed in, so a caller that
// still needs the original must keep a copy.
void TransformTransformPoint(std::int32_t id, engine::Vector3* point, MonoBoolean inverse);

// Engine.Time
float TimeGetTime();
float TimeGetDeltaTime();
float TimeGetUnscaledTime();
float TimeGetUnscaledDeltaTime();
float TimeGetRealtimeSinceStartup();
float TimeGetTimeSinceLevelLoad();
float TimeGetFixedTime();
std::int32_t TimeGetFrameCount();
float TimeGetTimeScale();
void TimeSetTimeScale(float value);
float TimeGetFixedDeltaTime();
void TimeSetFixedDeltaTime(float value);

// Engine.UI.Graphic, Image, RawImage, Text, Selectable, Button; Engine.RectTransform (icalls_ui.cpp)
void GraphicGetColor(std::int32_t id, engine::Color* out);
void GraphicSetColor(std::int32_t id, const engine::Color* value);
MonoBoolean GraphicGetRaycastTarget(std::int32_t id);
void GraphicSetRaycastTarget(std::int32_t id, MonoBoolean value);
void GraphicSetNativeSize(std::int32_t id);
MonoObject* ImageGetSprite(std::int32_t id);
// An engine object given as an argument crosses as its id, while one that is returned, as by
// ImageGetSprite, comes back as a script object.
void ImageSetSprite(std::int32_t id, std::int32_t sprite_id);
float ImageGetFillAmount(std::int32_t id);
void ImageSetFillAmount(std::int32_t id, float value);
MonoObject* RawImageGetTexture(std::int32_t id);
void RawImageSetTexture(std::int32_t id, std::int32_t texture_id);
void RawImageGetUvRect(std::int32_t id, engine::Rect* out);
void RawImageSetUvRect(std::int32_t id, const engine::Rect* value);
MonoString* TextGetText(std::int32_t id);
void TextSetText(std::int32_t id, MonoString* value);
std::int32_t TextGetFontSize(std::int32_t id);
void TextSetFontSize(std::int32_t id, std::int32_t value);
MonoBoolean SelectableGetInteractable(std::int32_t id);
void SelectableSetInteractable(std::int32_t id, MonoBoolean value);
void ButtonAddListener(std::int32_t id, MonoObject* call);
void ButtonRemoveListener(std::int32_t id, MonoObject* call);
void ButtonRemoveAllListeners(std::int32_t id);
std::int32_t ButtonGetListenerCount(std::int32_t id);
void ButtonInvoke(std::int32_t id);
void RectTransformGet(std::int32_t id, std::int32_t property, engine::Vector2* out);
// The property is a bare number that the compiler cannot check, so the getter, the setter and the
// script side must agree on the numbering.
void RectTransformSet(std::int32_t id, std::int32_t property, const engine::Vector2* value);
void RectTransformGetRect(std::int32_t id, engine::Rect* out);

}  // namespace NV::Plugin::IL::icalls
