#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}  // namespace skeleton

namespace NV::GameLobby {

class LauncherUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LauncherUI";

  std::string_view TypeName() const override { return "LauncherUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LauncherUI>& f);

 private:
  engine::Ref<skeleton::SkeletonGraphic> SpineLauncher;
  engine::Ref<skeleton::SkeletonGraphic> SpineBtnPlay;
  engine::Ref<engine::Button> BtnSpine;
  engine::Ref<engine::Button> BtnScreen;
};

}  // namespace NV::GameLobby
