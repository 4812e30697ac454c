// The lobby screen's services: download reports on town cells and the failure toast, intro videos from a
// cell's button and at the companion's request, the rating attempt and the opening routines, and family
// apps opened by scheme or store page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "companion/CompanionManager.h"
#include "lobby/GeneralToastUI.h"
#include "parents/GuideUserCommentDataManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "shell/detail/family_app_link.h"
#include "shell/detail/lobby_cells.h"
#include "tests/shell/bound_field.h"
#include "tests/shell/lobby_fixture.h"
#include "towns/DownloadTask.h"

namespace shell_testing {
namespace {

using NV::GameLobby::CompanionManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::GuideUserCommentDataManager;
using NV::GameLobby::UserCommentEventDef;

class LobbyServicesTest : public LobbyScreenTest {
 protected:
  void SetReview(int status) {
    const std::string value = std::to_string(status);
    host().SetResponder("user_status", [value](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(value)};
    });
  }
  // A rating prompt is due now; the star pop-up's answers are kept for the test to give.
  void PromptDue() {
    GuideUserCommentDataManager::openCommentView = [this](GuideUserCommentDataManager::ScoreCallback onSubmit,
                                                          GuideUserCommentDataManager::ScoreCallback,
                                                          const std::string&) {
      answers.push_back(onSubmit);
      return true;
    };
    GuideUserCommentDataManager::Start();
    GuideUserCommentDataManager::OnEvent(UserCommentEventDef::USER_PURCHASED);
    ASSERT_TRUE(GuideUserCommentDataManager::CanAlertCommentView());
  }
  bool BlockerShown(LobbyUI* lobby) {
    engine::GameObject* blocker = BoundField<engine::GameObject>(*lobby, "goInteractable");
    EXPECT_NE(blocker, nullptr) << "the template binds the blocker";
    return blocker != nullptr && blocker->activeSelf();
  }
  std::vector<GuideUserCommentDataManager::ScoreCallback> answers;
};

// Download figures reach the cell's item; reports before the list has started, or for a town without a
// cell, change nothing.
TEST_F(LobbyServicesTest, ProgressReachesTheCellsItemOnlyOnceTheListRuns) {
  auto item = Town("town_a");
  SetTowns({item});
  DownloadTask task(std::vector<NV::GameLobby::DownloadInfo>{}, "town_a");
  task.AddTotalBytes(400);
  task.AddDownloadedBytes(100);

  LobbyUI* lobby = OpenLobby();
  ASSERT_FALSE(lobby->TownList()->IsStarted());
  lobby->DownloadTaskDidUpdateProgress(task);
  lobby->DownloadTaskDidFailed(task);
  lobby->DownloadGameHeadDidComplete(false, "town_a", item->game_resource_url, item->game_json_md5);
  EXPECT_EQ(item->DownloadedBytes, 0);
  EXPECT_EQ(item->TotalBytes, 0);
  EXPECT_EQ(TopToast(), nullptr);

  auto cell = CellFor(item);
  NV::GameLobby::detail::ShowDownloadProgress(*cell, task);
  EXPECT_EQ(item->DownloadedBytes, 100);
  EXPECT_EQ(item->TotalBytes, 400);
  EXPECT_FLOAT_EQ(item->DownloadProgress, 0.25f);
}

// The failure toast shows once, not over itself, and not again within a second of its dismissal.
TEST_F(LobbyServicesTest, TheFailureToastShowsAtMostOncePerSecond) {
  SetTowns({Town("town_a")});
  OpenLobby();
  Step();
  NV::GameLobby::detail::OpenDownloadFailureToast();
  NV::GameLobby::detail::OpenDownloadFailureToast();
  ASSERT_NE(TopToast(), nullptr);
  EXPECT_EQ(TopToast()->WarningText(), "Unable to connect.\nPlease check your connection.");
  EXPECT_EQ(TopToast()->ButtonText(), "OK");
  EXPECT_EQ(BaseStack().size(), 2u);
  Tap(TopToast()->gameObject(), "SafeArea/Board/BtnOK");
  Run(0.5);
  ASSERT_EQ(BaseStack().size(), 1u);
  NV::GameLobby::detail::OpenDownloadFailureToast();
  EXPECT_EQ(BaseStack().size(), 1u);
  Run(1.2);
  NV::GameLobby::detail::OpenDownloadFailureToast();
  EXPECT_EQ(BaseStack().size(), 2u);
}

// A cell's video button: at once when the guide was shown before; else after the companion's guide, and
// only while the lobby is still in front. While the companion points at one cell, other buttons do nothing.
TEST_F(LobbyServicesTest, ACellsVideoButton) {
  auto a = Town("town_a", 0, {{"introduction_video", {{"show", 1}, {"url", "http://127.0.0.1:1/a.mp4"}}}});
  auto b = Town("town_b", 0, {{"introduction_video", {{"show", 1}, {"url", "http://127.0.0.1:1/b.mp4"}}}});
  b->introduction_video->fileUrl = "file:///b";  // the packaged copy, as the catalogue finds it
  SetTowns({a, b});
  LobbyUI* lobby = OpenLobby();
  Step();
  auto cellA = CellFor(a);
  auto cellB = CellFor(b);

  // First time: the guide runs, then the pop-up, and the guide is recorded as shown.
  ASSERT_FALSE(CompanionManager::Instance().ShowVideoGuideComplete());
  partners.lines.clear();
  lobby->TownListMonoDidClickCellBtnVideo(*lobby->TownList(), *cellB);
  EXPECT_EQ(partners.lines, std::vector<std::string>{"guide"});
  partners.guideCompletions.back()();
  EXPECT_EQ(partners.lines.back(), "video file:///b 1 town_b");
  EXPECT_TRUE(CompanionManager::Instance().ShowVideoGuideComplete());
  EXPECT_EQ(Actions().back(), R"(town_partner_videoshow {"game_id":"town_b","video_from":1})");

  // Afterwards: at once, from the remote copy when there is no packaged one.
  partners.lines.clear();
  lobby->TownListMonoDidClickCellBtnVideo(*lobby->TownList(), *cellA);
  EXPECT_EQ(partners.lines, std::vector<std::string>{"video http://127.0.0.1:1/a.mp4 1 town_a"});

  // The companion points at A: B's button does nothing, A's answers the guide.
  lobby->NukoCompanionWillGuideVideoClickCallback(a);
  partners.lines.clear();
  lobby->TownListMonoDidClickCellBtnVideo(*lobby->TownList(), *cellB);
  EXPECT_TRUE(partners.lines.empty());
  lobby->TownListMonoDidClickCellBtnVideo(*lobby->TownList(), *cellA);
  EXPECT_EQ(partners.lines, std::vector<std::string>{"wait-flag 1"});
  // Scrolling cancels the guide.
  lobby->TownListMonoScrolled(*lobby->TownList());
  EXPECT_EQ(partners.lines.back(), "wait-flag 2");
  EXPECT_EQ(lobby->WaitingClickVideoButtonItem(), nullptr);
}

TEST_F(LobbyServicesTest, AGuideThatEndsAfterTheLobbyLeftFrontOpensNoVideo) {
  auto a = Town("town_a", 0, {{"introduction_video", {{"show", 1}, {"url", "http://127.0.0.1:1/a.mp4"}}}});
  SetTowns({a});
  LobbyUI* lobby = OpenLobby();
  Step();
  auto cell = CellFor(a);
  lobby->TownListMonoDidClickCellBtnVideo(*lobby->TownList(), *cell);
  NV::GameLobby::GeneralToastUI::OpenToastUI("over the lobby", "OK", nullptr, nullptr, true, "");
  partners.lines.clear();
  partners.guideCompletions.back()();
  EXPECT_TRUE(partners.lines.empty());
  EXPECT_TRUE(CompanionManager::Instance().ShowVideoGuideComplete());
}

// A video the companion asked for: while it is up the lobby's disappearance silences the companion
// rather than interrupting it; its close lets the companion hide.
TEST_F(LobbyServicesTest, AVideoTheCompanionAskedFor) {
  auto a = Town("town_a", 0, {{"introduction_video", {{"show", 1}, {"url", "http://127.0.0.1:1/a.mp4"}}}});
  SetTowns({a});
  LobbyUI* lobby = OpenLobby();
  Step();
  ASSERT_TRUE(companionCallbacks.PlayVideoCallback);
  lobby->NukoCompanionWillGuideVideoClickCallback(a);
  partners.lines.clear();
  companionCallbacks.PlayVideoCallback(a, true);
  EXPECT_TRUE(lobby->PassiveAlert());
  EXPECT_EQ(lobby->WaitingClickVideoButtonItem(), nullptr);
  EXPECT_EQ(partners.lines, std::vector<std::string>{"video http://127.0.0.1:1/a.mp4 0 town_a"});
  EXPECT_EQ(Actions().back(), R"(town_partner_videoshow {"game_id":"town_a","video_from":0})");
  NV::GameLobby::GeneralToastUI::OpenToastUI("over the lobby", "OK", nullptr, nullptr, true, "");
  EXPECT_EQ(partners.Count("silent"), 1);
  EXPECT_EQ(partners.Count("interrupt 1"), 0);
  partners.videoCloses.back()();
  EXPECT_FALSE(lobby->PassiveAlert());
  EXPECT_EQ(partners.lines.back(), "can-hide 1");

  partners.lines.clear();
  companionCallbacks.PlayVideoCallback(a, false);
  EXPECT_EQ(partners.lines, std::vector<std::string>{"can-hide 1"});
}

// The opening routines by reason, with and without a rating prompt due, and in store review.
TEST_F(LobbyServicesTest, OpeningRoutines) {
  SetTowns({Town("town_a")});
  struct Row {
    const char* what;
    RLFramework::UIArgs args;
    bool review;
    bool due;
  };
  const std::vector<Row> rows = {
      {"no arguments", {}, false, true},
      {"reason 1, nothing due", {1}, false, false},
      {"reason 2, nothing due", {2, std::string("town_a")}, false, false},
      {"reason 1 in review, a prompt due", {1}, true, true},
      {"reason 2 in review, a prompt due", {2}, true, true},
      {"an unknown reason", {5}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GuideUserCommentDataManager::Reset();
    SetReview(0);
    if (row.due) PromptDue();
    SetReview(row.review ? 1 : 0);
    partners.lines.clear();
    LobbyUI* lobby = OpenLobby(row.args);
    // The companion is switched on in the opening step itself; the blocker never shows.
    ASSERT_FALSE(partners.lines.empty());
    EXPECT_EQ(partners.lines.back(), "enabled 1");
    EXPECT_FALSE(lobby->ResTryAlertCommentView());
    EXPECT_FALSE(BlockerShown(lobby));
    EXPECT_TRUE(answers.empty());
    lobby->CloseSelf();
    Step();
    answers.clear();
  }
}

TEST_F(LobbyServicesTest, AfterLaunchWithAPromptDueTheCompanionWaitsForTheLobbyToComeBack) {
  SetTowns({Town("town_a")});
  PromptDue();
  LobbyUI* lobby = OpenLobby({1});
  EXPECT_TRUE(lobby->ResTryAlertCommentView());
  EXPECT_TRUE(lobby->NukoShouldAppear());
  EXPECT_TRUE(BlockerShown(lobby));
  EXPECT_EQ(partners.Count("enabled 1"), 0);
  Run(2.4, 0.1);
  EXPECT_TRUE(BlockerShown(lobby));
  Run(0.3, 0.1);
  EXPECT_FALSE(BlockerShown(lobby));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(partners.Count("enabled 1"), 0);
  // The star pop-up stands for any panel over the lobby: when the lobby is in front again, it appears.
  NV::GameLobby::GeneralToastUI::OpenToastUI("prompt", "OK", nullptr, nullptr, true, "");
  Tap(TopToast()->gameObject(), "SafeArea/Board/BtnOK");
  Run(0.5);
  EXPECT_EQ(partners.Count("enabled 1"), 1);
  EXPECT_FALSE(lobby->NukoShouldAppear());
}

TEST_F(LobbyServicesTest, BackFromATownWithAPromptDueTheCompanionWaitsForTheAnswer) {
  SetTowns({Town("town_a")});
  PromptDue();
  LobbyUI* lobby = OpenLobby({2, std::string("town_a")});
  EXPECT_TRUE(BlockerShown(lobby));
  Run(1.1, 0.1);
  EXPECT_FALSE(BlockerShown(lobby));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(lobby->NukoShouldAppear());
  answers[0](4);
  Step();
  Step();
  EXPECT_TRUE(lobby->NukoShouldAppear());
  EXPECT_EQ(partners.Count("enabled 1"), 0);
}

// A tap on a family app: its own scheme when it is a plain app scheme the host can open, else the store
// page; a scheme that names a web page, a file or a script is never tried.
TEST_F(LobbyServicesTest, AFamilyAppOpensByPlainSchemeElseByStorePage) {
  SetTowns({Town("town_a")});
  LobbyUI* lobby = OpenLobby();
  Step();
  const std::string store = "itms-apps://itunes.apple.com/app/id";
  struct Row {
    const char* scheme;
    std::vector<std::string> openable;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
  };
  const std::vector<Row> rows = {
      {"plumiotales", {"plumiotales://"}, {"plumiotales://"}, {"plumiotales://"}},
      {"plumio.tales-2+x", {"plumio.tales-2+x://"}, {"plumio.tales-2+x://"}, {"plumio.tales-2+x://"}},
      {"plumiotales", {store + "42"}, {"plumiotales://", store + "42"}, {store + "42"}},
      {"plumiotales", {}, {"plumiotales://", store + "42"}, {}},
      {"https", {"https://", store + "42"}, {store + "42"}, {store + "42"}},
      {"http", {"http://", store + "42"}, {store + "42"}, {store + "42"}},
      {"javascript", {"javascript://"}, {store + "42"}, {}},
      {"file", {"file://"}, {store + "42"}, {}},
      {"intent", {"intent://"}, {store + "42"}, {}},
      {"tel", {"tel://"}, {store + "42"}, {}},
      {"sms", {"sms://"}, {store + "42"}, {}},
      {"mailto", {"mailto://"}, {store + "42"}, {}},
      {"Plumio", {"Plumio://"}, {store + "42"}, {}},
      {"9lives", {"9lives://"}, {store + "42"}, {}},
      {"evil://x?y", {"evil://x?y://"}, {store + "42"}, {}},
      {"", {"://"}, {store + "42"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scheme);
    openable = {row.openable.begin(), row.openable.end()};
    auto app = std::make_shared<NV::GameLobby::PlusVipManager::AppItem>();
    app->AppName = "Tales";
    app->Scheme = row.scheme;
    app->AppleId = "42";
    host().ClearCalls();
    partners.lines.clear();
    lobby->PlusAppListCellDidClick(nullptr, app);
    EXPECT_EQ(partners.lines, std::vector<std::string>{"strip-close"});
    EXPECT_EQ(Actions(), std::vector<std::string>{R"(town_plumioplus_icon_click {"icon_name":"Tales"})"});
    EXPECT_EQ(FirstParams("can_open_url"), row.asked);
    EXPECT_EQ(FirstParams("open_url"), row.opened);
  }
  EXPECT_EQ(NV::GameLobby::detail::FamilyAppStorePageTarget(store, "4a"), std::nullopt);
  EXPECT_EQ(NV::GameLobby::detail::FamilyAppStorePageTarget("", "42"), std::nullopt);
}

}  // namespace
}  // namespace shell_testing
