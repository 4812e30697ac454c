#include "shell/detail/video_partners.h"

#include <any>

#include "framework/UIManager.h"
#include "lobby/VideoAlertUI.h"
#include "parents/DivertVimsVideoPlayerMono.h"
#include "platform/engine/log.h"
#include "shell/LobbyPartners.h"

namespace NV::GameLobby {

void InstallVideoPartners() {
  // The promotion pop-ups' templates may carry a video surface.
  RegisterDivertVideoTypes();
  LobbyPartners::openVideoAlert = [](const std::string& url, int from, const std::string& gameCode,
                                     LobbyPartners::Action onClose) {
    auto* panel = RLFramework::UIManager::Instance().Open<VideoAlertUI>({url, from, gameCode});
    if (!panel) {
      // The opener (the companion among them) waits for this callback: never leave it waiting.
      engine::Debug::LogWarning("VideoAlertUI did not open");
      if (onClose) onClose();
      return;
    }
    panel->OnCloseCallback = std::move(onClose);
  };
}

}  // namespace NV::GameLobby
