#pragma once
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class LauncherUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LauncherUI";

  std::string_view TypeName() const override { return "LauncherUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LauncherUI>& f);
};

}  // namespace NV::GameLobby
