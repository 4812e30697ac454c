/*
 * Logs a failed call as an engine exception, splitting the error text at its first newline into
 * message and stack.
 */
#include "script/detail/script_errors.h"

#include <string>

#include "platform/engine/log.h"

namespace NV::Plugin::IL::detail {

void ReportScriptException(std::string_view where, const interp::InvokeResult& failure) {
  const std::string& text = failure.error;
  const auto line_end = text.find('\n');
  std::string message(where);
  message += ": ";
  message += text.substr(0, line_end);
  // Without a newline the whole text is the message and the stack is empty.
  const std::string stack = line_end == std::string::npos ? std::string() : text.substr(line_end + 1);
  engine::Debug::LogException(message, stack);
}

}  // namespace NV::Plugin::IL::detail
