#pragma once
// How the script runtime reports a script's failures in the engine log.
#include <string_view>

#include "platform/interp/invoke.h"

namespace NV::Plugin::IL::detail {

// Writes a failed call as an engine exception line: "<where>: <exception type>: <message>", with the
// script's stack as the line's stack. `where` names the callback and component ("Update of ...").
void ReportScriptException(std::string_view where, const interp::InvokeResult& failure);

}  // namespace NV::Plugin::IL::detail
