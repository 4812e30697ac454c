#pragma once
// Puts the bridge's process-wide state back to how a fresh process has it, for suites that need a clean
// slate per test: no bridge object or listener, no callbacks, empty block tables with the id counter back
// at its start (so the next id is "block_2"), an empty active queue with its pools, and the calling thread
// as the main thread. Never called by the lobby: ids are not reused within a real process.
namespace NV::Third::Native::detail {

struct BridgeReset {
  static void ResetProcessState();
};

}  // namespace NV::Third::Native::detail
