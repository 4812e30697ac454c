#pragma once
// The bridge's part of start-up: the game core's host call (`CoreSlots::callNative`) goes through the
// host channel. The channel's own steps (the pump, the distributer, the listener) stay in the launcher's
// start step, where their order is fixed. Main thread; once per process, before the first host call;
// calling it again is harmless.
namespace NV::Third::Native {

void InstallBridge();

}  // namespace NV::Third::Native
