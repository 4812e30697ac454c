#include "bridge/BridgeInstall.h"

#include <filesystem>

#include "bridge/NativeCommunicater.h"
#include "core/CoreSlots.h"
#include "platform/engine/application.h"
#include "platform/engine/settings.h"
#include "platform/engine/web/web_settings.h"
#include "platform/video/video_library.h"

namespace NV::Third::Native {

void InstallBridge() {
  NV::Game::Core::CoreSlots::callNative = &NativeCommunicater::app_call_native;
  // The trusted roots of every certificate check, the engine's requests and the video library's alike:
  // the setting "web.ca_file" (a PEM bundle, absolute or inside the app package), else the system's roots.
  const std::filesystem::path ca = engine::Settings::GetString("web.ca_file").value_or("");
  engine::WebSettings web = engine::GetWebSettings();
  web.ca_file = ca.empty() || ca.is_absolute()
                    ? ca.string()
                    : (std::filesystem::path(engine::Application::streamingAssetsPath()) / ca).string();
  engine::SetWebSettings(web);
  video::SetCaFile(web.ca_file);
}

}  // namespace NV::Third::Native
