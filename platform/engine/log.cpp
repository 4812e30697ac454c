/*
 * Funnels every log call through Write, which sets the line's mark, echoes the line to standard
 * error and then calls the listeners, all under one recursive mutex. That mutex also guards the
 * listener list, the labeler and the echo flag. The mark is thread-local, so LineMark reads it
 * without locking.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <mutex>

#include "platform/engine/object.h"

namespace engine {
namespace {

// Built on first use, so a line logged during another file's static initialisation still finds a
// ready mutex.
std::recursive_mutex& LogMutex() {
  static std::recursive_mutex m;
  return m;
}
bool g_echo = true;
Debug::ScriptLabeler g_script_labeler;
// The mark of the line being delivered on this thread; listeners read it through LineMark.
thread_local std::string t_line_mark;

std::string TextOf(const Object* o) {
  return o ? o->ToString() : std::string("Null");
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

// Event has no lock of its own, so callers hold LogMutex around each use.
static Event<const std::string&, const std::string&, LogType>& Listeners() {
  static Event<const std::string&, const std::string&, LogType> e;
  return e;
}

Debug::ListenerToken Debug::AddListener(Listener listener) {
  std::lock_guard lock(LogMutex());
  return Listeners().Subscribe(std::move(listener));
}
void Debug::RemoveListener(ListenerToken token) {
  std::lock_guard lock(LogMutex());
  Listeners().Unsubscribe(token);
}

void Debug::Write(LogType type, std::string_view text, std::string_view stack, LogOrigin origin) {
  std::lock_guard lock(LogMutex());
  const std::string t(text), s(stack);
  // Restored on the way out: a listener may itself log (the lock is recursive).
  std::string outer = std::move(t_line_mark);
  // A moved-from string has an unspecified value, so clearing it is what guarantees an empty mark
  // for engine lines.
  t_line_mark.clear();
  if (origin == LogOrigin::Script) {
    const std::string label = g_script_labeler ? g_script_labeler() : std::string();
    t_line_mark = "[" + (label.empty() ? std::string("script") : label) + "] ";
  }
  if (g_echo) {
    std::fprintf(stderr, "[%s] %s%s\n", LogTypeName(type), t_line_mark.c_str(), t.c_str());
    const std::string_view trace = StackToPrint(t, s);
    // The trace is a view with no promised terminator, hence the explicit length.
    if (!trace.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(trace.size()), trace.data());
  }
  // Invoke walks a copy of the list, so a listener may remove itself during the call.
  Listeners().Invoke(t, s, type);
  t_line_mark = std::move(outer);
}

void Debug::SetScriptLabeler(ScriptLabeler labeler) {
  std::lock_guard lock(LogMutex());
  g_script_labeler = std::move(labeler);
}

// The view points into this thread's mark, which a nested Write replaces; a listener that logs
// should copy it first.
std::string_view Debug::LineMark() {
  return t_line_mark;
}

std::string_view Debug::StackToPrint(std::string_view text, std::string_view stack) {
  // Text "boom\nat f" with stack "at f" gives an empty view, so the echo shows the stack once.
  if (stack.empty() || text.ends_with(stack)) return {};
  return stack;
}

void Debug::Log(std::string_view text) {
  Write(LogType::Log, text);
}
void Debug::Log(const Object* object) {
  Write(LogType::Log, TextOf(object));
}
void Debug::LogWarning(std::string_view text) {
  Write(LogType::Warning, text);
}
void Debug::LogWarning(const Object* object) {
  Write(LogType::Warning, TextOf(object));
}
void Debug::LogError(std::string_view text) {
  Write(LogType::Error, text);
}
void Debug::LogError(const Object* object) {
  Write(LogType::Error, TextOf(object));
}

// `where` travels as the stack, so the echo prints it on its own line below the message.
void Debug::LogException(const std::exception& e, std::string_view where) {
  Write(LogType::Exception, e.what(), where);
}
void Debug::LogException(std::string_view message, std::string_view stack) {
  Write(LogType::Exception, message, stack);
}

void Debug::SetConsoleEcho(bool on) {
  std::lock_guard lock(LogMutex());
  g_echo = on;
}
bool Debug::ConsoleEcho() {
  std::lock_guard lock(LogMutex());
  return g_echo;
}

}  // namespace engine
