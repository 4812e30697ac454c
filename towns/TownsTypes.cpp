#include "towns/TownsTypes.h"

#include "platform/engine/component_registry.h"
#include "towns/TownCell.h"
#include "towns/TownListMono.h"

namespace NV::GameLobby {

void RegisterTownsTypes() {
  // Document type name beside the C++ type.
  engine::ComponentRegistry::Register<TownListMono>("TownListMono");
  engine::ComponentRegistry::Register<TownCell::TownCellProgressUpdater>("TownCellProgressUpdater");
}

}  // namespace NV::GameLobby
