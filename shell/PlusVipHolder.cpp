/*
 * Makes the manager on the first request and hands out that one until `Dispose` ends it.
 */
#include "shell/PlusVipHolder.h"

namespace NV::GameLobby {

PlusVipManager& PlusVipHolder::plusVipManager() {
  if (!_plusVipManager) _plusVipManager = std::make_unique<PlusVipManager>();
  return *_plusVipManager;
}

void PlusVipHolder::Dispose() {
  _plusVipManager.reset();
  Singleton::Dispose();
}

}  // namespace NV::GameLobby
