#pragma once
// The shell's holder of the family-app manager (`PlusVipManager`). The manager belongs with the town
// catalogue, but the catalogue's folder may not link the parents' area, so the shell keeps it beside the
// catalogue: the launcher makes it in its start step, after the catalogue, and the lobby screen reads
// its list from here. It lives until the singletons are released. Main thread only.
#include <memory>

#include "framework/Singleton.h"
#include "parents/PlusVipManager.h"

namespace NV::GameLobby {

class PlusVipHolder : public RLFramework::Singleton<PlusVipHolder> {
 public:
  // The manager, made on first use (it opens its cache then, which asks the host for its password).
  PlusVipManager& plusVipManager();
  // Whether the manager has been made.
  bool HasPlusVipManager() const { return _plusVipManager != nullptr; }

  // Ends the manager: its icon downloads stop and later replies are dropped.
  void Dispose() override;

 private:
  friend class RLFramework::Singleton<PlusVipHolder>;
  PlusVipHolder() = default;

  std::unique_ptr<PlusVipManager> _plusVipManager;
};

}  // namespace NV::GameLobby
