#include "script/RedirectDebug.h"

#include <string>

#include <mono/metadata/image.h>

#include "platform/engine/log.h"
#include "platform/interp/stack_trace.h"
#include "platform/interp/text.h"
#include "script/detail/icalls.h"
#include "script/detail/internal_call_groups.h"

namespace NV::Plugin::IL {

void RedirectDebug::Register(ScriptDomain& /*domain*/) {
  detail::BindCallGroup(names::CallGroup::Debug);
}

void RedirectDebug::Dispose() {}

namespace icalls {

void DebugWrite(std::int32_t type, MonoString* text, MonoString* stack) {
  std::string message = interp::ToUtf8(text);
  std::string trace;
  if (stack) {
    trace = interp::ToUtf8(stack);
  } else {
    // The script's stack starts below the API's own frames (Debug.Log and its overloads).
    trace = interp::CurrentStackTrace([](MonoImage* image) {
      const char* name = mono_image_get_name(image);
      return name && std::string_view(name) == names::kApiAssembly;
    });
  }
  engine::LogType kind = engine::LogType::Log;
  switch (type) {
    case static_cast<int>(engine::LogType::Error):
      kind = engine::LogType::Error;
      break;
    case static_cast<int>(engine::LogType::Warning):
      kind = engine::LogType::Warning;
      break;
    case static_cast<int>(engine::LogType::Exception):
      kind = engine::LogType::Exception;
      break;
    default:
      break;
  }
  // A script's log line ends with a line break and its call stack.
  if (kind == engine::LogType::Log) message += "\n" + trace;
  engine::Debug::Write(kind, message, trace, engine::LogOrigin::Script);
}

}  // namespace icalls
}  // namespace NV::Plugin::IL
