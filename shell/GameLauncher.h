#pragma once
// The engine component that starts and carries the whole app, on the entry object of the start scene.
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class GameLauncher : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "GameLauncher"; }
  static void Fields(engine::FieldList<GameLauncher>& /*f*/) {}
};

}  // namespace NV::GameLobby
