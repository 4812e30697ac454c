#pragma once
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class LobbyUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LobbyUI/LobbyUI";

  std::string_view TypeName() const override { return "LobbyUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LobbyUI>& f);
};

}  // namespace NV::GameLobby
