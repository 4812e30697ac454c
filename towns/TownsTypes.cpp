#include "towns/TownsTypes.h"

#include "platform/engine/component_registry.h"
#include "towns/TownListMono.h"

namespace NV::GameLobby {

void RegisterTownsTypes() {
  // Document type name beside the C++ type.
  engine::ComponentRegistry::Register<TownListMono>("TownListMono");
}

}  // namespace NV::GameLobby
