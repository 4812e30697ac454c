#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class AudioMixer;
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace NV::Third::Extension {
class UIButtonExtension;
}

namespace NV::GameLobby {

class TownListMono;

class LobbyUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/LobbyUI/LobbyUI";

  std::string_view TypeName() const override { return "LobbyUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  static void Fields(engine::FieldList<LobbyUI>& f);

 private:
  engine::Ref<engine::Button> m_BtnParents;
  engine::Ref<engine::Button> m_BtnHome;
  engine::Ref<engine::Button> btnAppIcon;
  engine::Ref<NV::Third::Extension::UIButtonExtension> m_BtnPlumioPlus;
  engine::Ref<TownListMono> m_townListMono;
  engine::Ref<engine::RectTransform> nukoContainer;
  engine::Ref<engine::RectTransform> topLeftButtons;
  engine::Ref<engine::RectTransform> topRightButtons;
  engine::Ref<engine::GameObject> goInteractable;
  std::shared_ptr<engine::AudioMixer> am;
};

}  // namespace NV::GameLobby
