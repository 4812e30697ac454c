#pragma once
// Every name this folder looks up by string, in one place: the scriptapi classes and members the host
// reaches, the component type names of scene documents, the built-in host types, and the internal calls
// (the table itself is in name_table.cpp, beside the C++ function each name binds).
#include <span>
#include <string_view>

#include "platform/interp/internal_calls.h"

namespace NV::Plugin::IL::names {

// Component type names in scene documents.
inline constexpr std::string_view kILBehaviour = "ILBehaviour";
inline constexpr std::string_view kILBehaviourAdapter = "ILBehaviourAdapter";

// The scriptapi assembly, as scripts reference it, and the assemblies scripts may reference.
inline constexpr std::string_view kApiAssembly = "scriptapi";
inline constexpr std::string_view kAllowedReferences[] = {"mscorlib", "System", "System.Core", kApiAssembly};

// scriptapi classes.
inline constexpr std::string_view kObject = "Engine.Object";
inline constexpr std::string_view kGameObject = "Engine.GameObject";
inline constexpr std::string_view kComponent = "Engine.Component";
inline constexpr std::string_view kBehaviour = "Engine.Behaviour";
inline constexpr std::string_view kMonoBehaviour = "Engine.MonoBehaviour";
inline constexpr std::string_view kScriptableObject = "Engine.ScriptableObject";
inline constexpr std::string_view kTransform = "Engine.Transform";
inline constexpr std::string_view kCoroutine = "Engine.Coroutine";
inline constexpr std::string_view kWaitForSeconds = "Engine.WaitForSeconds";
inline constexpr std::string_view kWaitForSecondsRealtime = "Engine.WaitForSecondsRealtime";
inline constexpr std::string_view kWaitForEndOfFrame = "Engine.WaitForEndOfFrame";
inline constexpr std::string_view kWaitForFixedUpdate = "Engine.WaitForFixedUpdate";
inline constexpr std::string_view kCustomYieldInstruction = "Engine.CustomYieldInstruction";
inline constexpr std::string_view kAnimationEvent = "Engine.AnimationEvent";
inline constexpr std::string_view kBaseEventData = "Engine.BaseEventData";
inline constexpr std::string_view kPointerEventData = "Engine.PointerEventData";
inline constexpr std::string_view kAxisEventData = "Engine.AxisEventData";
inline constexpr std::string_view kMainThreadContext = "Engine.MainThreadContext";
inline constexpr std::string_view kVector2 = "Engine.Vector2";
inline constexpr std::string_view kVector3 = "Engine.Vector3";
inline constexpr std::string_view kVector4 = "Engine.Vector4";
inline constexpr std::string_view kQuaternion = "Engine.Quaternion";
// The field-record reader; optional, the host skips the restore while the assembly has none.
inline constexpr std::string_view kILData = "NV.Plugin.IL.ILData";

// Members of those classes.
inline constexpr char kInstanceIdField[] = "m_InstanceID";
inline constexpr char kCoroutineIdField[] = "m_Id";
inline constexpr char kSecondsField[] = "m_Seconds";
inline constexpr char kKeepWaitingGetter[] = "get_keepWaiting";
inline constexpr char kContextInstall[] = "Install";
inline constexpr char kContextPump[] = "Pump";
inline constexpr char kEventFunctionName[] = "m_FunctionName";
inline constexpr char kEventString[] = "m_StringParameter";
inline constexpr char kEventFloat[] = "m_FloatParameter";
inline constexpr char kEventInt[] = "m_IntParameter";
inline constexpr char kEventObject[] = "m_ObjectReferenceParameter";
inline constexpr char kILDataLoad[] = "Load";
inline constexpr char kILDataType[] = "type";
inline constexpr char kILDataName[] = "name";
inline constexpr char kILDataData[] = "data";

// Core-library names.
inline constexpr std::string_view kIEnumerator = "System.Collections.IEnumerator";
inline constexpr std::string_view kIEnumerable = "System.Collections.IEnumerable";
inline constexpr std::string_view kException = "System.Exception";
inline constexpr std::string_view kIAsyncStateMachine = "System.Runtime.CompilerServices.IAsyncStateMachine";
inline constexpr char kMoveNext[] = "MoveNext";
inline constexpr char kGetCurrent[] = "get_Current";
inline constexpr char kConstructor[] = ".ctor";
inline constexpr char kToString[] = "ToString";
inline constexpr char kAdd[] = "Add";

// The animation-event entry point of a script component.
inline constexpr std::string_view kAnimationEventEntry = "ILFUNC_OnAnimationEvent";

// Which registering class binds a row of the internal-call table.
enum class CallGroup { Bindings, Debug, GameObject, MonoBehaviour, Component };

struct CallRow {
  interp::InternalCall call;
  CallGroup group = CallGroup::Bindings;
};

// The internal calls of scriptapi, with the C++ function behind each.
std::span<const CallRow> InternalCallTable();

// Built-in rows of the host type table: engine type name, managed class name.
struct HostTypeRow {
  std::string_view engine_type;
  std::string_view managed_name;
};
std::span<const HostTypeRow> BuiltInHostTypes();

}  // namespace NV::Plugin::IL::names
