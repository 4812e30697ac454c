// The companion on the lobby screen as a child sees it: out of its box greeting, back in the box,
// recommending one and two towns with their icons in its bubbles, and flying. Every animation the
// sequences name is in its skeleton, and each screenshot is written for a look (the folder is printed).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "companion/NukoCompanion.h"
#include "framework/SingletonManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/savestore/save_store.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "tests/art/art_screens.h"
#include "tests/companion/nuko_animations.h"
#include "towns/TownItem.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::NukoCompanion;
using State = NukoCompanion::State;

class CompanionScreensTest : public art_testing::ScreenTest {
 protected:
  // No singleton an earlier case left behind (the companion's model among them) reaches this one.
  void RegisterTypes() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    ScreenTest::RegisterTypes();
  }
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
    ScreenTest::TearDown();
  }

  void Run(double seconds) { StepFrames(static_cast<int>(seconds * 60 + 0.5), 1.0 / 60); }

  // The bubble icon of a sample town, drawn from its art recipe.
  static std::shared_ptr<engine::Texture2D> TownIcon(const std::string& code) {
    const auto painted = art_testing::PaintRecipe(
        fs::path(LOBBY_SAMPLES_DIR) / "towns" / code / "art" / (code + ".art.json"), "bubble.png");
    if (painted.empty()) return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    std::string error;
    EXPECT_TRUE(texture->LoadImage(painted[0].second, false, &error)) << error;
    return texture;
  }
  static std::shared_ptr<NV::GameLobby::TownItem> Town(const std::string& code) {
    auto item = std::make_shared<NV::GameLobby::TownItem>();
    item->game_code = code;
    return item;
  }
};

TEST_F(CompanionScreensTest, TheCompanionOnTheLobby) {
  auto prefab = engine::Resources::Load<engine::Prefab>("UI/LobbyUI/LobbyUI");
  ASSERT_TRUE(prefab);
  engine::GameObject* lobby = engine::Instantiate(*prefab, root_->transform());
  Step();
  auto* nuko = lobby->GetComponentInChildren<NukoCompanion>(true);
  ASSERT_TRUE(nuko);
  ASSERT_TRUE(nuko->nuko && nuko->btnBubble1 && nuko->btnBubble2 && nuko->btnNuko && nuko->btnBox &&
              nuko->audioSource);
  EXPECT_FALSE(nuko->nuko->gameObject()->activeSelf()) << "hidden until its first sequence";
  // Every animation and clip the sequences and flights name.
  const auto& data = *nuko->nuko->skeletonDataAsset->skeletonData();
  for (const std::string& name : companion_test::AnimationNames())
    EXPECT_TRUE(data.FindAnimation(std::string(NukoCompanion::kAnimationPrefix) + name)) << name;
  EXPECT_GE(data.FindSlotIndex("icon"), 0);
  EXPECT_GE(data.FindSlotIndex("icon2"), 0);
  for (const char* clip :
       {"box_show",     "nukoappear",   "nukohide",    "wellcome_01", "wellcome_04",  "fist_tip_market",
        "gameback_101", "gameback_103", "nukoidle_1",  "nukoidle_2",  "homeidle",     "homesleep",
        "clicknuko_01", "show_ball",    "show_guitar", "findnew_01",  "recommend_10", "video_1",
        "video_2",      "video_3",      "nukofly_1",   "nukofly_2",   "nukostop"})
    EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>(std::string(NukoCompanion::kAudioFolder) + clip))
        << clip;

  nuko->ToState(State::AppLaunch);
  Run(2.2);
  Shoot("companion_greeting");

  nuko->Interrupt(true);
  Run(1.5);
  ASSERT_EQ(nuko->state(), State::InHome);
  Shoot("companion_box");

  nuko->bubbleTextures = {TownIcon("town_barn")};
  nuko->commonParams = {Town("town_barn")};
  nuko->ToState(State::RecommendNotPlayed);
  Run(3.0);
  ASSERT_TRUE(nuko->flagIsBubbleShowing);
  Shoot("companion_bubble");

  nuko->Interrupt(true);
  Run(1.5);
  nuko->bubbleTextures = {TownIcon("town_pond"), TownIcon("town_rocket")};
  nuko->commonParams = {Town("town_pond"), Town("town_rocket")};
  nuko->ToState(State::RecommendAll);
  Run(3.0);
  ASSERT_TRUE(nuko->flagIsBubbleShowing);
  Shoot("companion_two_bubbles");

  nuko->Interrupt(false);
  nuko->SetAnimationForState(0, "nuko_fly02_you", true);
  Run(0.1);
  Shoot("companion_flying");
  ExpectNoProblems();
}

}  // namespace
