#pragma once
// The scriptapi classes, fields and methods the host reaches, resolved once per domain. Keyed on one
// domain's classes: they go with it.
#include <string>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/interp/domain.h"

namespace NV::Plugin::IL {

struct ApiClasses {
  MonoImage* image = nullptr;

  MonoClass* object = nullptr;
  MonoClass* game_object = nullptr;
  MonoClass* component = nullptr;
  MonoClass* behaviour = nullptr;
  MonoClass* mono_behaviour = nullptr;
  MonoClass* scriptable_object = nullptr;
  MonoClass* transform = nullptr;
  MonoClass* coroutine = nullptr;
  MonoClass* wait_for_seconds = nullptr;
  MonoClass* wait_for_seconds_realtime = nullptr;
  MonoClass* wait_for_end_of_frame = nullptr;
  MonoClass* wait_for_fixed_update = nullptr;
  MonoClass* custom_yield_instruction = nullptr;
  MonoClass* animation_event = nullptr;
  MonoClass* base_event_data = nullptr;
  MonoClass* pointer_event_data = nullptr;
  MonoClass* axis_event_data = nullptr;
  MonoClass* main_thread_context = nullptr;

  MonoClassField* instance_id = nullptr;       // Object.m_InstanceID (int)
  MonoClassField* coroutine_id = nullptr;      // Coroutine.m_Id (int)
  MonoClassField* seconds = nullptr;           // WaitForSeconds.m_Seconds (float)
  MonoClassField* realtime_seconds = nullptr;  // WaitForSecondsRealtime.m_Seconds (float)
  MonoClassField* event_function = nullptr;    // AnimationEvent fields
  MonoClassField* event_string = nullptr;
  MonoClassField* event_float = nullptr;
  MonoClassField* event_int = nullptr;
  MonoClassField* event_object = nullptr;

  MonoMethod* keep_waiting = nullptr;     // CustomYieldInstruction.get_keepWaiting
  MonoMethod* context_install = nullptr;  // MainThreadContext.Install (static)
  MonoMethod* context_pump = nullptr;     // MainThreadContext.Pump

  MonoClass* enumerator = nullptr;  // System.Collections.IEnumerator
  MonoMethod* move_next = nullptr;
  MonoMethod* get_current = nullptr;

  // The field-record reader, when the assembly has it: NV.Plugin.IL.ILData and its static Load(records,
  // objects, target).
  MonoClass* il_data = nullptr;
  MonoMethod* il_data_load = nullptr;
  MonoClassField* il_data_type = nullptr;
  MonoClassField* il_data_name = nullptr;
  MonoClassField* il_data_data = nullptr;
  // Why the reader is not used although NV.Plugin.IL.ILData exists; empty otherwise.
  std::string il_data_problem{};

  // Fills every member from `domain` (`image` is the API image). False with `missing` naming the first
  // class or member the image lacks; the field-record reader is optional.
  bool Resolve(interp::Domain& domain, MonoImage* image, std::string& missing);
};

}  // namespace NV::Plugin::IL
