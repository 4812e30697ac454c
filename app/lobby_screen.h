#pragma once
// The screen the lobby sees on the desktop: the device's size and safe area, and a change of size (the
// window resized) told to the app as a phone's host tells it. Main thread.
#include "app/lobby_options.h"
#include "platform/engine/math/rect.h"

namespace host {
class SimulatedHost;
}

namespace lobby_app {

// The safe area of a `width` x `height` screen with the device's insets, as the engine holds it (a
// rectangle from the bottom-left); at least one pixel each way.
engine::Rect SafeAreaOf(const DeviceScreen& device, int width, int height);

// Sets the screen to `width` x `height` with the device's insets and, when the size changed, has `host`
// send "ScreenSizeChanged" so that every open panel lays itself out again. False when nothing changed.
bool ResizeLobbyScreen(int width, int height, const DeviceScreen& device, host::SimulatedHost* host);

}  // namespace lobby_app
