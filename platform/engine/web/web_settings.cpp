/*
 * Holds one settings value for the process behind a mutex; the setter and getter pass whole values
 * under the lock, so a reader never sees half an update.
 */
#include "platform/engine/web/web_settings.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

WebSettings& Current() {
  static WebSettings settings;
  return settings;
}

}  // namespace

void SetWebSettings(WebSettings settings) {
  std::lock_guard lock(SettingsMutex());
  Current() = std::move(settings);
}

WebSettings GetWebSettings() {
  std::lock_guard lock(SettingsMutex());
  return Current();
}

}  // namespace engine
