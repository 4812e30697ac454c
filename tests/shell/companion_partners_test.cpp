// The lobby screen with its real companion: start-up's companion slots find the controller and the
// character in the screen's template, the screen switches the controller on, and covering the screen
// interrupts the companion with the lobby's effect sounds given back.
#include <gtest/gtest.h>

#include <string>

#include "companion/CompanionManager.h"
#include "companion/NukoCompanion.h"
#include "companion/NukoCompanionController.h"
#include "lobby/GeneralToastUI.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_source.h"
#include "shell/detail/companion_partners.h"
#include "tests/shell/lobby_fixture.h"

namespace shell_testing {
namespace {

using NV::GameLobby::CompanionManager;
using NV::GameLobby::NukoCompanion;
using NV::GameLobby::NukoCompanionController;

class CompanionPartnersTest : public LobbyScreenTest {
 protected:
  // The base set-up runs first, then the partner slots are cleared and filled again. LobbyPartners
  // is reached through static calls, so the order matters: clearing after the install would drop
  // what was just installed.
  void BeforeUI() override {
    LobbyScreenTest::BeforeUI();
    LobbyPartners::Clear();
    NV::GameLobby::InstallCompanionPartners();
  }
  template <typename F>
  bool RunUntil(F done, int frames = 1800) {
    for (int i = 0; i < frames && !done(); ++i) Step(1.0 / 60);
    return done();
  }
  static float EffectVolume(const NukoCompanionController& controller) {
    // Stays 99 when there is no mixer or the read fails, so a wait for a value below -1 cannot end
    // on a failed read.
    float v = 99;
    EXPECT_TRUE(controller.am && controller.am->GetFloat("EffectVolume", v));
    return v;
  }
};

TEST_F(CompanionPartnersTest, TheScreenStartsItsCompanionAndACoveringInterruptsIt) {
  SetTowns({Town("town_a"), Town("town_b")});
  LobbyUI* lobby = OpenLobby();
  ASSERT_TRUE(lobby);
  auto* controller = lobby->gameObject()->GetComponentInChildren<NukoCompanionController>(true);
  ASSERT_TRUE(controller);
  NukoCompanion* nuko = controller->nuko.get();
  ASSERT_TRUE(nuko);
  EXPECT_TRUE(controller->enabled()) << "the screen lets its companion appear";
  EXPECT_TRUE(controller->am);
  EXPECT_EQ(controller->townListMono.get(), lobby->TownList());
  EXPECT_TRUE(controller->EnterGameCallback && controller->PlayVideoCallback &&
              controller->WillGuideVideoClickCallback && controller->ToggleWaitClickVideoButtonStateCallback);

  ASSERT_TRUE(RunUntil([&] { return nuko->state() == NukoCompanion::State::AppLaunch; }));
  ASSERT_TRUE(RunUntil([&] { return EffectVolume(*controller) < -1; })) << "the greeting lowers the effects";
  // No frame runs between the wait and this check, so the volume has to drop in one step: a
  // gradual fade would end the wait at, say, -2 and fail here.
  EXPECT_FLOAT_EQ(EffectVolume(*controller), -10.0f);

  NV::GameLobby::GeneralToastUI::OpenToastUI("over the lobby", "OK", nullptr, nullptr, true, "");
  // Nothing is stepped after the toast opens, so the volume, the silence and the mute must all
  // change within that call; only the return to InHome is given frames.
  EXPECT_FLOAT_EQ(EffectVolume(*controller), 0.0f);
  EXPECT_TRUE(controller->IsSilent());
  EXPECT_TRUE(LobbyPartners::companionAudio(*lobby)->mute());
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == NukoCompanion::State::InHome; }));
  EXPECT_FALSE(CompanionManager::Instance().IsTimerRunning()) << "silent while covered";
  EXPECT_FALSE(LobbyPartners::companionFlying(*lobby));
}

TEST_F(CompanionPartnersTest, AVideoButtonBeforeTheCompanionIsOutStillOpensTheVideo) {
  SetTowns({Town("town_a")});
  LobbyUI* lobby = OpenLobby();
  ASSERT_TRUE(lobby);
  int completions = 0;
  // No frame is stepped here either: the completion has to run inside the call, and the counter
  // also catches a second run.
  LobbyPartners::companionShowVideo(*lobby, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace shell_testing
