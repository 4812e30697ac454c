/*
 * Fills the lobby screen's companion slots with functions that capture nothing. Each looks the
 * controller or its character up again under the screen it is given, so one set of slots serves
 * whichever screen calls and copes with a template that has no companion. `setupCompanion` hands
 * the controller what it needs from the screen; the other slots steer the controller or read and
 * set something on its character.
 */
#include "shell/detail/companion_partners.h"

#include <utility>

#include "companion/NukoCompanion.h"
#include "companion/NukoCompanionController.h"
#include "platform/engine/game_object.h"
#include "shell/LobbyPartners.h"
#include "shell/LobbyUI.h"
#include "towns/TownListMono.h"

namespace NV::GameLobby {
namespace {

// The screen's controller; null when its template has none.
NukoCompanionController* ControllerOf(const LobbyUI& screen) {
  // `true` takes inactive objects into the search, so a controller on a hidden object is found
  // too.
  return screen.gameObject()->GetComponentInChildren<NukoCompanionController>(true);
}

// Null both when the screen has no controller and when the controller's `nuko` is empty, so
// callers need one check for the two cases.
NukoCompanion* CompanionOf(const LobbyUI& screen) {
  NukoCompanionController* controller = ControllerOf(screen);
  return controller ? controller->nuko.get() : nullptr;
}

}  // namespace

void InstallCompanionPartners() {
  LobbyPartners::setupCompanion = [](LobbyUI& screen, std::shared_ptr<engine::AudioMixer> am,
                                     TownListMono* townListMono, LobbyCompanionCallbacks callbacks) {
    NukoCompanionController* controller = ControllerOf(screen);
    if (!controller) return;
    // `am` and `callbacks` arrive by value, so their contents can be moved on. `townListMono`
    // comes as a raw pointer, which carries no ownership.
    controller->am = std::move(am);
    controller->townListMono = townListMono;
    controller->EnterGameCallback = std::move(callbacks.EnterGameCallback);
    controller->WillGuideVideoClickCallback = std::move(callbacks.WillGuideVideoClickCallback);
    controller->ToggleWaitClickVideoButtonStateCallback =
        std::move(callbacks.ToggleWaitClickVideoButtonStateCallback);
    controller->PlayVideoCallback = std::move(callbacks.PlayVideoCallback);
  };
  LobbyPartners::companionSetEnabled = [](LobbyUI& screen, bool on) {
    if (NukoCompanionController* controller = ControllerOf(screen)) controller->set_enabled(on);
  };
  LobbyPartners::companionRecover = [](LobbyUI& screen) {
    if (NukoCompanionController* controller = ControllerOf(screen)) controller->Recover();
  };
  LobbyPartners::companionSilent = [](LobbyUI& screen) {
    if (NukoCompanionController* controller = ControllerOf(screen)) controller->Silent();
  };
  LobbyPartners::companionInterrupt = [](LobbyUI& screen, bool autoGoHome) {
    if (NukoCompanionController* controller = ControllerOf(screen)) controller->Interrupt(autoGoHome);
  };
  LobbyPartners::companionShowVideo = [](LobbyUI& screen, LobbyPartners::Action completion) {
    NukoCompanionController* controller = ControllerOf(screen);
    if (!controller) {
      // No companion to show the way: the video opens all the same.
      if (completion) completion();
      return;
    }
    controller->ShowVideo(std::move(completion));
  };
  LobbyPartners::companionFlying = [](const LobbyUI& screen) {
    NukoCompanion* nuko = CompanionOf(screen);
    // A screen without a character counts as not flying.
    return nuko && nuko->Flying();
  };
  LobbyPartners::companionSetWaitClickVideoButton = [](LobbyUI& screen, WaitClickVideoButtonFlag flag) {
    NukoCompanionController* controller = ControllerOf(screen);
    if (!controller) return;
    // Two flags lead to a call: `Clicked` to `ClickVideoButton` and `Canceled` to `ScrollLobby`.
    // Another value leaves the controller as it is.
    if (flag == WaitClickVideoButtonFlag::Clicked) controller->ClickVideoButton();
    if (flag == WaitClickVideoButtonFlag::Canceled) controller->ScrollLobby();
  };
  LobbyPartners::companionSetCanHideNuko = [](LobbyUI& screen, bool canHide) {
    if (NukoCompanion* nuko = CompanionOf(screen)) nuko->flagCanHideNuko = canHide;
  };
  LobbyPartners::companionAudio = [](LobbyUI& screen) -> engine::AudioSource* {
    // The caller gets a bare pointer that it does not own. It is null without a character, and
    // also when the character's `audioSource` is empty.
    NukoCompanion* nuko = CompanionOf(screen);
    return nuko ? nuko->audioSource.get() : nullptr;
  };
}

}  // namespace NV::GameLobby
