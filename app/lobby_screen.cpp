/*
 * Turns a device's edge insets into the engine's safe-area rectangle and applies a new screen size
 * to the engine, then to the host.
 */
#include "app/lobby_screen.h"

#include <algorithm>

#include "platform/engine/application.h"
#include "platform/host/simulated_host.h"

namespace lobby_app {

engine::Rect SafeAreaOf(const DeviceScreen& device, int width, int height) {
  // The phone preset at 2436x1125 gives x 132, y 63, width 2172, height 1062.
  const int w = std::max(1, width - device.left - device.right);
  const int h = std::max(1, height - device.top - device.bottom);
  return engine::Rect{static_cast<float>(std::min(device.left, width - 1)),
                      static_cast<float>(std::min(device.bottom, height - 1)), static_cast<float>(w),
                      static_cast<float>(h)};
}

bool ResizeLobbyScreen(int width, int height, const DeviceScreen& device, host::SimulatedHost* host) {
  if (width < 1 || height < 1 || (width == engine::Screen::width() && height == engine::Screen::height()))
    return false;
  engine::Screen::SetResolution(width, height);
  engine::Screen::SetSafeArea(SafeAreaOf(device, width, height));
  // Sent last, so whoever handles it reads the new size and safe area.
  if (host != nullptr) host->SendHostMessage("ScreenSizeChanged", "{}");
  return true;
}

}  // namespace lobby_app
