#pragma once
// The component on a town page object that runs its cell's asynchronous art loads: the cells are plain
// objects, and a load's routine ends with the page it fills. Main thread only.
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::GameLobby::detail {

class TownPageAgent : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "TownPageAgent"; }
};

}  // namespace NV::GameLobby::detail
