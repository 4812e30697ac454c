/*
 * Funnels every logging call into Debug::Write, which echoes the line to standard error and passes
 * it to the listeners. One mutex covers the echo flag, the listener list and the whole of each
 * write, so lines from different threads do not interleave.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <mutex>

#include "platform/engine/object.h"

namespace engine {
namespace {

// Recursive because listeners run with the lock held: one that logs, or removes itself, locks
// again on the same thread and would deadlock on a plain mutex.
std::recursive_mutex& LogMutex() {
  static std::recursive_mutex m;
  return m;
}
bool g_echo = true;

// Lets a null object be logged as "Null" instead of being dereferenced.
std::string TextOf(const Object* o) { return o ? o->ToString() : std::string("Null"); }

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Log";
}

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

void Debug::Write(LogType type, std::string_view text, std::string_view stack) {
  std::lock_guard lock(LogMutex());
  // Copied because a string_view need not end in a null byte, which "%s" requires, and listeners
  // take std::string references.
  const std::string t(text), s(stack);
  if (g_echo) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), t.c_str());
    if (!s.empty()) std::fprintf(stderr, "%s\n", s.c_str());
  }
  // Invoke walks a copy of the list, so a listener removed by another during this line is still
  // called for it.
  Listeners().Invoke(t, s, type);
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::Log(const Object* object) { Write(LogType::Log, TextOf(object)); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogWarning(const Object* object) { Write(LogType::Warning, TextOf(object)); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }
void Debug::LogError(const Object* object) { Write(LogType::Error, TextOf(object)); }

// `where` travels in the stack slot, so listeners receive it as their second argument.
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
