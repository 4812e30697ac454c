// The main lobby screen: taps on town cells (promotion, busy, installed, missing or outdated towns),
// entering a town and trying again after a failed load, the corner buttons, the safe-area corners, the
// family-app entry and an empty town list.
#include "shell/LobbyUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "extensions/UIButtonExtension.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/SystemConfig.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/common/log_capture.h"
#include "tests/shell/bound_field.h"
#include "tests/shell/lobby_fixture.h"

namespace shell_testing {
namespace {

using NV::GameLobby::DownloadManager;
using NV::GameLobby::GameLobby;

// The corner group `field` ("topLeftButtons" or "topRightButtons") as the screen's template places it,
// before the screen moves it.
engine::Vector2 TemplatePosition(const std::string& field) {
  const auto file = engine::Resources::FindFile(LobbyUI::uiResource, {".prefab.json"});
  EXPECT_TRUE(file) << "no lobby template";
  if (!file) return {};
  std::ifstream in(*file);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::string id;
  std::vector<const nlohmann::json*> stack;
  for (const auto& o : doc.at("objects")) stack.push_back(&o);
  std::vector<const nlohmann::json*> all;
  while (!stack.empty()) {
    const nlohmann::json* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    if (o->contains("components"))
      for (const auto& c : o->at("components"))
        if (c.value("type", "") == "LobbyUI") id = c.at("fields").at(field).at("$ref").get<std::string>();
    if (o->contains("children"))
      for (const auto& child : o->at("children")) stack.push_back(&child);
  }
  for (const nlohmann::json* o : all) {
    if (o->value("id", "") != id) continue;
    const auto at = o->at("transform").value("anchoredPosition", std::vector<float>{0, 0});
    return {at.at(0), at.at(1)};
  }
  ADD_FAILURE() << "no object '" << id << "' for " << field;
  return {};
}

class LobbyUITest : public LobbyScreenTest {};

// What a tap on a cell does, by the state of its item.
TEST_F(LobbyUITest, ATapOnACellFollowsTheTownsState) {
  enum class State {
    Tolvik,
    Promotion,
    HeadRequesting,
    PackageQueued,
    PackageDownloading,
    Installed,
    Missing,
    Outdated
  };
  struct Row {
    const char* what;
    State state;
    std::vector<std::string> actions;  // with "<code>" for the item's code
    std::vector<std::string> partnerLines;
    bool entering;
    bool headRequested;
  };
  const std::vector<Row> rows = {
      {"tolvik promotion",
       State::Tolvik,
       {R"(town_click_themebutton {"game_id":"town_tolvik"})"},
       {"tolvik town_tolvik 1"},
       false,
       false},
      {"other promotion",
       State::Promotion,
       {R"(town_click_themebutton {"game_id":"promo"})"},
       {"divert promo promo 1"},
       false,
       false},
      {"head requesting", State::HeadRequesting, {}, {}, false, false},
      {"package queued", State::PackageQueued, {}, {}, false, false},
      {"package downloading", State::PackageDownloading, {}, {}, false, false},
      {"installed", State::Installed, {R"(town_click_themebutton {"game_id":"town_a"})"}, {}, true, false},
      {"missing", State::Missing, {R"(town_click_themedownload {"game_id":"town_a"})"}, {}, false, true},
      {"outdated", State::Outdated, {R"(town_click_themedownload {"game_id":"town_a"})"}, {}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DownloadManager::Instance()->CancelAllTask();
    std::shared_ptr<TownItem> item;
    switch (row.state) {
      case State::Tolvik:
        item = Town("town_tolvik", TownItem::kPromotion);
        break;
      case State::Promotion:
        item = Town("promo", TownItem::kPromotion);
        break;
      default:
        item = Town("town_a");
        break;
    }
    SetTowns({Town("town_first"), item});
    if (row.state == State::Installed || row.state == State::Outdated || row.state == State::PackageQueued ||
        row.state == State::PackageDownloading)
      Install(*item);
    if (row.state == State::Outdated) item->game_json_md5 = "a-newer-head";
    if (row.state == State::HeadRequesting)
      DownloadManager::Instance()->DownloadGameHead(item->game_code, item->game_resource_url,
                                                    item->game_json_md5);
    if (row.state == State::PackageQueued || row.state == State::PackageDownloading) {
      std::filesystem::remove(*NV::GameLobby::AppRunningEnvironment::GetThirdGameResCachePath(
          item->game_code, "bundles/main.bundle"));
      DownloadManager::Instance()->DownloadGameV3(*item);
      if (row.state == State::PackageDownloading) Step(0.3);
      ASSERT_EQ(DownloadManager::Instance()->IsGameDownloading(item->game_code),
                row.state == State::PackageDownloading);
    }
    LobbyUI* lobby = OpenLobby();
    Step();
    host().ClearCalls();
    partners.lines.clear();
    const std::size_t tasksBefore = DownloadManager::Instance()->Tasks().size();
    auto cell = CellFor(item);

    lobby->TownListMonoDidClickCell(*lobby->TownList(), *cell);

    std::vector<std::string> expected = row.actions;
    EXPECT_EQ(Actions(), expected);
    EXPECT_EQ(partners.lines, row.partnerLines);
    EXPECT_EQ(lobby->HasEnterGame(), row.entering);
    EXPECT_EQ(lobby->IsLoadingGame(), row.entering);
    EXPECT_EQ(GameLobby::Instance().CurLobbyIndex(), row.entering ? 1 : 0);
    const auto& tasks = DownloadManager::Instance()->Tasks();
    if (row.headRequested) {
      ASSERT_EQ(tasks.size(), tasksBefore + 1);
      EXPECT_EQ(tasks.back()->TaskName(), "town_a.config");
      ASSERT_EQ(tasks.back()->DownloadInfos().size(), 1u);
      EXPECT_EQ(tasks.back()->DownloadInfos()[0].URL(), item->game_resource_url + "/sublist/town_a.json");
      EXPECT_EQ(tasks.back()->DownloadInfos()[0].MD5(), item->game_json_md5);
    } else {
      EXPECT_EQ(tasks.size(), tasksBefore);
    }
    lobby->CloseSelf();
    Step();
    GameLobby::Instance().SetCurLobbyIndex(0);
  }
}

// A town that did not load can be tried again; while one loads, another start does nothing.
TEST_F(LobbyUITest, AFailedLoadLetsTheChildTryAgainAndASecondStartWhileLoadingDoesNothing) {
  auto item = Town("town_a");
  SetTowns({item});
  LobbyUI* lobby = OpenLobby();
  Step();
  testing_support::LogCapture log;
  lobby->EnterGame(item);
  lobby->EnterGame(item);
  EXPECT_TRUE(lobby->IsLoadingGame());
  Step();
  EXPECT_EQ(log.Count("has no complete manifest"), 1);
  EXPECT_FALSE(lobby->IsLoadingGame());
  EXPECT_FALSE(lobby->HasEnterGame());

  // The retry goes through a tap, as the child makes it, on the town now installed.
  Install(*item);
  auto cell = CellFor(item);
  lobby->TownListMonoDidClickCell(*lobby->TownList(), *cell);
  EXPECT_TRUE(lobby->HasEnterGame());
  EXPECT_TRUE(lobby->IsLoadingGame());
  // A selection while a town loads leaves the lobby's page alone.
  auto other = Town("town_b");
  other->index = 7;
  auto otherCell = CellFor(other);
  lobby->TownListMonoDidSelectCell(*lobby->TownList(), *otherCell);
  EXPECT_EQ(GameLobby::Instance().CurLobbyIndex(), 0);
}

// The corner buttons lock in the frame after a load starts or the companion takes off, and unlock after.
TEST_F(LobbyUITest, TheCornerButtonsLockWhileATownLoadsOrTheCompanionFlies) {
  auto item = Town("town_a");
  SetTowns({item});
  LobbyUI* lobby = OpenLobby();
  Step();
  engine::Button* parents = BoundField<engine::Button>(*lobby, "m_BtnParents");
  engine::Button* home = BoundField<engine::Button>(*lobby, "m_BtnHome");
  ASSERT_TRUE(parents && home);
  EXPECT_TRUE(parents->interactable() && home->interactable());

  lobby->EnterGame(item);
  EXPECT_TRUE(parents->interactable());
  Step();  // the load fails in this frame's async step, after the screen's update
  EXPECT_FALSE(parents->interactable() || home->interactable());
  Step();
  EXPECT_TRUE(parents->interactable() && home->interactable());

  partners.flying = true;
  Step();
  EXPECT_FALSE(parents->interactable() || home->interactable());
  EXPECT_FALSE(lobby->IsClickEnabled());
  partners.flying = false;
  Step();
  EXPECT_TRUE(parents->interactable() && home->interactable());
}

// Without a side inset the corner groups move to 30 from the edges; with one they stay where the
// template put them. Their height is never touched.
TEST_F(LobbyUITest, CornerGroupsSitThirtyFromAnEdgeWithoutInset) {
  SetTowns({Town("town_a")});
  const engine::Vector2 left = TemplatePosition("topLeftButtons");
  const engine::Vector2 right = TemplatePosition("topRightButtons");
  ASSERT_NE(left.x, 30.0f) << "the template's own place must differ from the moved one";
  ASSERT_NE(right.x, -30.0f) << "the template's own place must differ from the moved one";
  struct Row {
    const char* what;
    bool insets;
    float left;
    float right;
  };
  for (const Row& row : {Row{"no insets", false, 30, -30}, Row{"insets of 50 px", true, left.x, right.x}}) {
    SCOPED_TRACE(row.what);
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    engine::Screen::SetSafeArea(row.insets
                                    ? engine::Rect(50, 0, static_cast<float>(w - 100), static_cast<float>(h))
                                    : engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    NV::GameLobby::SystemConfig::Instance().Init();
    LobbyUI* lobby = OpenLobby();
    auto* topLeft = BoundField<engine::RectTransform>(*lobby, "topLeftButtons");
    auto* topRight = BoundField<engine::RectTransform>(*lobby, "topRightButtons");
    ASSERT_TRUE(topLeft && topRight) << "the template binds both corner groups";
    EXPECT_FLOAT_EQ(topLeft->anchoredPosition().x, row.left);
    EXPECT_FLOAT_EQ(topRight->anchoredPosition().x, row.right);
    EXPECT_FLOAT_EQ(topLeft->anchoredPosition().y, left.y);
    EXPECT_FLOAT_EQ(topRight->anchoredPosition().y, right.y);
    lobby->CloseSelf();
    Step();
  }
}

// The family-app entry: never on Android, else only with the list's switch at 1 outside store review.
TEST_F(LobbyUITest, TheFamilyAppEntryShowsOnlyWhereItApplies) {
  struct Row {
    const char* what;
    engine::RuntimePlatform platform;
    int userStatus;
    int plusSwitch;
    bool shown;
  };
  const std::vector<Row> rows = {
      {"android", engine::RuntimePlatform::Android, 0, 1, false},
      {"iphone", engine::RuntimePlatform::IPhonePlayer, 0, 1, true},
      {"iphone under review", engine::RuntimePlatform::IPhonePlayer, 1, 1, false},
      {"iphone, switch off", engine::RuntimePlatform::IPhonePlayer, 0, 0, false},
      {"iphone, switch 2", engine::RuntimePlatform::IPhonePlayer, 0, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    engine::Application::set_platform(row.platform);
    const std::string status = std::to_string(row.userStatus);
    host().SetResponder("user_status", [status](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(status)};
    });
    SetTowns({Town("town_a")}, row.plusSwitch);
    LobbyUI* lobby = OpenLobby();
    Step();
    auto* entry = BoundField<NV::Third::Extension::UIButtonExtension>(*lobby, "m_BtnPlumioPlus");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->gameObject()->activeSelf(), row.shown);
    int shows = 0;
    for (const std::string& a : Actions()) shows += a == "town_plumioplus_entry_show" ? 1 : 0;
    EXPECT_EQ(shows, row.shown ? 1 : 0);
    auto* appIcon = BoundField<engine::Button>(*lobby, "btnAppIcon");
    ASSERT_NE(appIcon, nullptr);
    EXPECT_FALSE(appIcon->gameObject()->activeSelf());
    lobby->CloseSelf();
    Step();
  }
  engine::Application::set_platform(engine::RuntimePlatform::Android);
}

// An empty town list: the error line stays, and the child sees the lobby's toast instead of an empty
// landscape; the screen listens to nothing.
TEST_F(LobbyUITest, AnEmptyTownListShowsTheToast) {
  SetTowns({});
  testing_support::LogCapture log;
  LobbyUI* lobby = OpenLobby();
  Step();
  EXPECT_TRUE(log.Contains("m_IslandScene_CSV is null!"));
  NV::GameLobby::GeneralToastUI* toast = TopToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->WarningText(), "Oops, something went wrong.");
  EXPECT_EQ(toast->ButtonText(), "OK");
  EXPECT_EQ(BaseStack().front(), lobby);
  // Not a download observer: a failed head reaches no screen.
  DownloadManager::Instance()->DownloadGameHead("../bad", "http://127.0.0.1:1/x", "m");
  EXPECT_EQ(BaseStack().size(), 2u);
}

// Home opens the welcome screen; the parents' button asks the gate, whose success closes the lobby for
// the parents' center; without a center the lobby stays.
TEST_F(LobbyUITest, TheParentsButtonGoesThroughTheGate) {
  SetTowns({Town("town_a")});
  LobbyUI* lobby = OpenLobby();
  Step();
  engine::Ref<LobbyUI> alive(lobby);
  SoundsStarted();
  lobby->OnClickParents();
  EXPECT_EQ(Actions(), std::vector<std::string>{"town_click_centericon"});
  EXPECT_EQ(partners.lines.back(), "verify 1");
  EXPECT_EQ(SoundsStarted(), std::vector<std::string>{"town_home_user"});
  ASSERT_TRUE(partners.verifyDone);
  partners.verifyDone();
  EXPECT_TRUE(alive);  // no parents' center yet
  bool centerOpened = false;
  LobbyPartners::openParentCenter = [&] { centerOpened = true; };
  partners.verifyDone();
  EXPECT_FALSE(alive);
  EXPECT_TRUE(centerOpened);
}

}  // namespace
}  // namespace shell_testing
