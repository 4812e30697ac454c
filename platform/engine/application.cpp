/*
 * Answers the static queries and setters of Application and Screen from one shared state object,
 * the one EngineImpl() returns; neither class holds data of its own, so a value stored by a setter
 * is what later getters report. Quit goes through Engine::Get() instead, while isPlaying reads the
 * quit flag in the shared state.
 */
#include "platform/engine/application.h"

#include "platform/engine/detail/engine_impl.h"

namespace engine {

RuntimePlatform Application::platform() { return EngineImpl().platform; }
void Application::set_platform(RuntimePlatform p) { EngineImpl().platform = p; }
bool Application::isMobilePlatform() {
  const auto p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
const std::string& Application::persistentDataPath() { return EngineImpl().persistent_path; }
const std::string& Application::streamingAssetsPath() { return EngineImpl().packaged_path; }
const std::string& Application::temporaryCachePath() { return EngineImpl().temporary_path; }
bool Application::isPlaying() { return !EngineImpl().quit_requested; }
bool Application::isFocused() { return EngineImpl().focused; }
SystemLanguage Application::systemLanguage() { return EngineImpl().system_language; }
void Application::set_systemLanguage(SystemLanguage language) { EngineImpl().system_language = language; }
bool Application::runInBackground() { return EngineImpl().run_in_background; }
void Application::set_runInBackground(bool run) { EngineImpl().run_in_background = run; }
void Application::Quit() { Engine::Get().SendApplicationQuit(); }

int Screen::width() { return EngineImpl().screen_width; }
int Screen::height() { return EngineImpl().screen_height; }
Rect Screen::safeArea() {
  auto& d = EngineImpl();
  // With no area set the whole screen counts, worked out anew on each call: after
  // SetResolution(1920, 1080) the result is {0, 0, 1920, 1080}.
  return d.safe_area ? *d.safe_area
                     : Rect{0, 0, static_cast<float>(d.screen_width), static_cast<float>(d.screen_height)};
}
float Screen::dpi() { return 326.0f; }
void Screen::SetResolution(int width, int height) {
  auto& d = EngineImpl();
  d.screen_width = width;
  d.screen_height = height;
}
// Once stored, the area replaces the full-screen fallback. SetResolution leaves it as it is, so a
// new size needs a new area too.
void Screen::SetSafeArea(const Rect& area) { EngineImpl().safe_area = area; }
int Screen::sleepTimeout() { return EngineImpl().sleep_timeout; }
void Screen::set_sleepTimeout(int value) { EngineImpl().sleep_timeout = value; }

}  // namespace engine
