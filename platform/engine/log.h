#pragma once
// The engine log. Every line goes to the subscribers of `Debug::messageReceived` (text, stack, type) and,
// unless switched off, to standard error. Thread-safe: lines may be written from any thread; subscribers
// are called on the writing thread.
//
// A line may name where it comes from (`LogOrigin`): a town script's lines are marked with the label the
// program gives the running town, so that a reader of the echo or a log file tells them from the
// engine's. The echo prints a stack once, also when the text already ends with it (a script's Log
// line carries its stack in the text).
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/event.h"

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// Who wrote a line: the engine and the lobby, or a town's script.
enum class LogOrigin { Engine, Script };

class Debug {
 public:
  static void Log(std::string_view text);
  static void Log(const Object* object);
  static void LogWarning(std::string_view text);
  static void LogWarning(const Object* object);
  static void LogError(std::string_view text);
  static void LogError(const Object* object);
  // An exception caught by the engine (a component callback, a routine): reported with type Exception.
  static void LogException(const std::exception& e, std::string_view where = {});
  static void LogException(std::string_view message, std::string_view stack);
  static void Write(LogType type, std::string_view text, std::string_view stack = {},
                    LogOrigin origin = LogOrigin::Engine);

  // Listeners of every line: (text, stack, type). Listeners run on the writing thread, under the log's
  // lock, so a listener must not wait on another thread that logs.
  using Listener = std::function<void(const std::string& text, const std::string& stack, LogType type)>;
  using ListenerToken = Event<>::Token;
  static ListenerToken AddListener(Listener listener);
  static void RemoveListener(ListenerToken token);

  // Standard error echo; on by default. Tests switch it off and read the event instead.
  static void SetConsoleEcho(bool on);
  static bool ConsoleEcho();

  // Names the town whose script writes a line: called for each script line, on the writing thread (a
  // town's scripts run on the main thread) under the log's lock, so it must not log. Null (the default)
  // or an empty name marks the line "[script]". Set it before scripts run; any thread.
  using ScriptLabeler = std::function<std::string()>;
  static void SetScriptLabeler(ScriptLabeler labeler);
  // Inside a listener: the mark of the line being delivered ("[town_harbor] ", "[script] "), empty for
  // an engine line. Only meaningful on the thread and during the call that delivers the line.
  static std::string_view LineMark();
  // The stack as it should follow the text: empty when the text already ends with it.
  static std::string_view StackToPrint(std::string_view text, std::string_view stack);
};

}  // namespace engine
