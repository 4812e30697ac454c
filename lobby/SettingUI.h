#pragma once
// An empty settings panel; nothing in the lobby opens it.
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class SettingUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/SettingUI";

  std::string_view TypeName() const override { return "SettingUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<SettingUI>& /*f*/) {}
};

}  // namespace NV::GameLobby
