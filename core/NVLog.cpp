/*
 * Passes text and engine objects on to the engine log at three levels while `enable` is true; the
 * header's value templates end in the text overloads here, which test the switch again.
 */
#include "core/NVLog.h"

namespace NV::Game::Core {

void NVLog::Print(std::string_view text) {
  if (enable) engine::Debug::Log(text);
}
void NVLog::Print(const engine::Object* object) {
  if (enable) engine::Debug::Log(object);
}
void NVLog::Warning(std::string_view text) {
  if (enable) engine::Debug::LogWarning(text);
}
void NVLog::Warning(const engine::Object* object) {
  if (enable) engine::Debug::LogWarning(object);
}
void NVLog::Error(std::string_view text) {
  if (enable) engine::Debug::LogError(text);
}
void NVLog::Error(const engine::Object* object) {
  if (enable) engine::Debug::LogError(object);
}

}  // namespace NV::Game::Core
