#pragma once
// The lobby's one logger: three levels over the engine log behind one process-wide switch.
#include <string_view>
#include <type_traits>

#include "core/TextForm.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace NV::Game::Core {

// A value that NVLog writes through its default text form (numbers, booleans, streamable values); text
// and engine objects have overloads of their own.
template <typename T>
concept NVLogValue = TextForm<T> && !std::is_convertible_v<const T&, std::string_view> &&
                     !std::is_convertible_v<const T&, const engine::Object*>;

// Writes lines to the engine log unchanged: no prefix, time stamp or level tag is added, and nothing goes
// to a file. While `enable` is false every operation returns at once. Main thread by convention; the
// engine log itself accepts lines from any thread.
class NVLog {
 public:
  NVLog() = delete;

  // The global switch, true from process start so the earliest start-up lines are written; start-up sets
  // it once from the host's debug mode. Callers that build costly text read it first.
  static inline bool enable = true;

  static void Print(std::string_view text);
  // Writes the engine's own text form of the object ("Null" for a null pointer).
  static void Print(const engine::Object* object);
  template <NVLogValue T>
  static void Print(const T& value) {
    if (enable) Print(ToText(value));
  }

  static void Warning(std::string_view text);
  static void Warning(const engine::Object* object);
  template <NVLogValue T>
  static void Warning(const T& value) {
    if (enable) Warning(ToText(value));
  }

  static void Error(std::string_view text);
  static void Error(const engine::Object* object);
  template <NVLogValue T>
  static void Error(const T& value) {
    if (enable) Error(ToText(value));
  }
};

}  // namespace NV::Game::Core
