#pragma once
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/serialization.h"

namespace NV::GameLobby {

class LoadingUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LoadingUI";

  std::string_view TypeName() const override { return "LoadingUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LoadingUI>& f);
};

}  // namespace NV::GameLobby
