#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}  // namespace skeleton

namespace NV::GameLobby {

class LoadingUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LoadingUI";

  std::string_view TypeName() const override { return "LoadingUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LoadingUI>& f);

 private:
  engine::Ref<engine::GameObject> goListSpineProgress;
  engine::Ref<engine::GameObject> goListProgressTriggerPos;
  engine::Ref<skeleton::SkeletonGraphic> spineNuko;
  engine::Ref<engine::RectTransform> posNukoStart;
  engine::Ref<engine::RectTransform> posNukoEnd;
  engine::Ref<engine::Image> imgProgress;
};

}  // namespace NV::GameLobby
