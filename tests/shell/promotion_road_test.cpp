// The sample promotion items on the lobby's road, over the simulated host and a content server on
// 127.0.0.1 that serves the built sample content, with the promotion rules start-up installs: a fresh
// run keeps them off the road, and once the rules allow them the Tolvik cell opens its strips
// pop-up and the paint box's cell its card. The road with both cells is written as screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "extensions/UIButtonExtension.h"
#include "framework/StaticUtil.h"
#include "lobby/ABTestManager.h"
#include "lobby/BridgeSlots.h"
#include "lobby/ConfigVersion.h"
#include "lobby/UserCenter.h"
#include "parents/AdManager.h"
#include "parents/DivertAlertUI.h"
#include "parents/DivertTolvikAlertUI.h"
#include "parents/ParentsInstall.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/host/content_server.h"
#include "shell/detail/popups_partners.h"
#include "tests/common/lobby/ab_test_fixture.h"
#include "tests/shell/served_lobby_fixture.h"
#include "towns/TownListMono.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DivertAlertUI;
using NV::GameLobby::DivertTolvikAlertUI;
using NV::GameLobby::TownListMono;
using shell_testing::LobbyUI;

const fs::path kContent = LOBBY_CONTENT_DIR;
constexpr const char* kCard = "town_paintbox";
constexpr const char* kStrips = "town_tolvik";

class PromotionRoadTest : public shell_testing::ServedLobbyTest {
 protected:
  void SetUp() override {
    ServedLobbyTest::SetUp();
    // Start-up's own filling of the bridge's slots (host notifications reach the notification centre),
    // of the promotion rules and of the pop-ups' slots.
    NV::GameLobby::ConnectBridgeSlots();
    NV::GameLobby::InstallParents();
    NV::GameLobby::detail::InstallPopupsPartners();
    Serve();
  }

  void TearDown() override {
    NV::GameLobby::TownListDataSource::hasPromotion = nullptr;
    NV::GameLobby::AdManager::Reset();
    NV::GameLobby::ABTestManager::Reset();
    NV::GameLobby::Config::Version::app_version = NV::GameLobby::Config::Version::kBuildVersion;
    ServedLobbyTest::TearDown();
  }

  // The rules' inputs under which a promotion shows at once: the host's A/B configuration turns the
  // promotion experiment on, and this build is older than the newest version the server knows, so no
  // quiet period applies.
  void AllowPromotions() {
    testing_support::AnswerAbConfig(host(),
                                    json::array({testing_support::AbEntry("nuko_to_otherapps_202406", "1")}));
    NV::GameLobby::ABTestManager::Init();
    NV::GameLobby::Config::Version::app_version = "2.12.7";
    NV::GameLobby::UserCenter::RefreshLatestAppVersion();
    ASSERT_TRUE(Settle([] { return NV::GameLobby::UserCenter::GetLatestAppVersion().has_value(); }));
    ASSERT_EQ(NV::GameLobby::ABTestManager::GetPolicy("nuko_to_otherapps_202406"), "1");
    ASSERT_FALSE(NV::GameLobby::UserCenter::IsLatestAppVersion(true));
  }

  static std::vector<std::string> Road(TownListMono* list) {
    std::vector<std::string> codes;
    for (const auto& cell : list->Cells()) codes.push_back(cell->Item()->game_code);
    return codes;
  }
  static int IndexOf(TownListMono* list, const std::string& code) {
    const auto& cells = list->Cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i]->Item()->game_code == code) return static_cast<int>(i);
    return -1;
  }
  // Centres page `index` as a swipe would leave it, and waits for its art.
  void ScrollTo(TownListMono* list, int index) {
    list->ScrollView()->set_normalizedPosition(
        list->NormalizedPositionForContentOffsetX(list->ContentOffsetXForIndex(index)));
    ASSERT_TRUE(Settle([&] { return list->Cells()[index]->Content() != nullptr; }));
    Run(0.5);
  }
  static engine::GameObject* Named(engine::GameObject* root, const std::string& name) {
    return RLFramework::StaticUtil::FindGameObjectByName(root, name);
  }
  std::vector<json> Events(const std::string& name) {
    std::vector<json> out;
    for (const testing_support::AnalyticsEvent& e : AnalyticsEvents())
      if (e.name == name) out.push_back(e.attributes);
    return out;
  }
  void Shoot(const std::string& name) {
    const fs::path dir = kContent.parent_path() / "art_screens";
    fs::create_directories(dir);
    ASSERT_TRUE(renderer_.SaveScreenshot((dir / (name + ".png")).string()));
    std::cout << "screenshot: " << (dir / (name + ".png")).string() << "\n";
  }

  engine::UiRenderer renderer_;
};

TEST_F(PromotionRoadTest, AFreshRunKeepsThePromotionItemsOffTheRoad) {
  ASSERT_TRUE(LoadCatalogue());
  LobbyUI* lobby = OpenLobby();
  Step();
  ASSERT_NE(lobby, nullptr);
  const std::vector<std::string> road = Road(lobby->TownList());
  EXPECT_EQ(road.size(), 8u);
  EXPECT_EQ(IndexOf(lobby->TownList(), kCard), -1);
  EXPECT_EQ(IndexOf(lobby->TownList(), kStrips), -1);
}

TEST_F(PromotionRoadTest, OnceTheRulesAllowThemTheTolvikCellOpensTheStripsPopUpAndThePaintBoxItsCard) {
  AllowPromotions();
  ASSERT_TRUE(LoadCatalogue());
  LobbyUI* lobby = OpenLobby();
  Step();
  ASSERT_NE(lobby, nullptr);
  TownListMono* list = lobby->TownList();
  ASSERT_EQ(Road(list),
            (std::vector<std::string>{"town_meadow", "town_harbor", "town_barn", "town_treehouse", kCard,
                                      "town_tower", kStrips, "town_bakery", "town_rocket", "town_pond"}));

  // Both promotion cells in one view, then the Tolvik one centred.
  ScrollTo(list, IndexOf(list, "town_tower"));
  ASSERT_NE(list->Cells()[IndexOf(list, kCard)]->Content(), nullptr);
  ASSERT_NE(list->Cells()[IndexOf(list, kStrips)]->Content(), nullptr);
  Shoot("road_promotions");
  ScrollTo(list, IndexOf(list, kStrips));
  Shoot("road_promotion_tolvik");

  // The child taps the Tolvik cell's button on the screen.
  host().ClearCalls();
  NV::GameLobby::TownCell* tolvik = list->Cells()[IndexOf(list, kStrips)].get();
  ASSERT_NE(tolvik->Btn(), nullptr);
  TapObject(tolvik->Btn()->gameObject());
  Step();
  auto* strips = Top<DivertTolvikAlertUI>();
  ASSERT_NE(strips, nullptr) << "the Tolvik item's own pop-up";
  EXPECT_EQ(Top<DivertAlertUI>(), nullptr);
  EXPECT_EQ(Events("town_click_themebutton"), (std::vector<json>{{{"game_id", kStrips}}}));
  EXPECT_EQ(Events("town_diversion_download_show"),
            (std::vector<json>{{{"diversion_from", kStrips}, {"from", 1}}}));
  Run(1.0);
  Shoot("road_promotion_tolvik_popup");
  engine::Ref<DivertTolvikAlertUI> alive(strips);
  TapObject(Named(strips->gameObject(), "BtnClose"));
  Run(1.0);
  EXPECT_FALSE(alive) << "closed by its dismiss timeline";

  // The paint box's cell, on the same road, opens the card pop-up with its own card.
  host().ClearCalls();
  ScrollTo(list, IndexOf(list, kCard));
  NV::GameLobby::TownCell* card = list->Cells()[IndexOf(list, kCard)].get();
  ASSERT_NE(card->Btn(), nullptr);
  TapObject(card->Btn()->gameObject());
  Step();
  auto* popup = Top<DivertAlertUI>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Top<DivertTolvikAlertUI>(), nullptr);
  EXPECT_NE(Named(popup->gameObject(), "town_paintbox_alert(Clone)"), nullptr);
  EXPECT_EQ(Events("town_click_themebutton"), (std::vector<json>{{{"game_id", kCard}}}));
}

}  // namespace
