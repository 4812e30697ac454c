// The parents' area from the lobby screen, over the simulated host and a content server on 127.0.0.1
// that serves the built sample content: the parents' button through the gate to the center, and the
// installed-town list showing, deleting and delivering sample towns again. Also the list's faults that
// only real deliveries show: a town opened during its unpack, a head whose files are all present, a size
// count that outlives its row.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "extensions/AppTimerManager.h"
#include "framework/StaticUtil.h"
#include "framework/UIManager.h"
#include "parents/ParentCenterUI.h"
#include "parents/ParentsCenterGameListUI.h"
#include "parents/ParentsGameListItem.h"
#include "parents/SharedParentsVerifyUI.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/text.h"
#include "platform/host/content_server.h"
#include "shell/detail/parents_partners.h"
#include "tests/shell/bound_field.h"
#include "tests/shell/served_lobby_fixture.h"
#include "towns/DownloadManager.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::EGameListItemState;
using NV::GameLobby::ParentCenterUI;
using NV::GameLobby::ParentsCenterGameListUI;
using NV::GameLobby::ParentsGameListItem;
using NV::GameLobby::SharedParentsVerifyUI;
using NV::GameLobby::TownListDataSource;
using shell_testing::LobbyUI;

// A town delivered from the server, one shipped in the app package, and the promotion item.
constexpr const char* kTown = "town_barn";
constexpr const char* kPackagedTown = "town_harbor";
constexpr const char* kPromotion = "town_paintbox";

// Reports of the download manager, for tests that act at a given moment of a delivery.
struct Listener final : NV::GameLobby::DownloadManager::Observer {
  std::function<void(NV::GameLobby::DownloadTask&)> onSuccess;
  std::set<std::string> ended;
  void DownloadTaskDidSuccess(NV::GameLobby::DownloadTask& task) override {
    if (onSuccess) onSuccess(task);
  }
  void DownloadTaskDidFailed(NV::GameLobby::DownloadTask& task) override { ended.insert(task.TaskName()); }
  void DownloadTaskDidUpdateProgress(NV::GameLobby::DownloadTask&) override {}
  void DownloadTaskPostProcessingDidSuccess(NV::GameLobby::DownloadTask& task) override {
    ended.insert(task.TaskName());
  }
  void DownloadGameHeadDidComplete(bool success, const std::string& code, const std::string&,
                                   const std::string&) override {
    if (!success) ended.insert(code);
  }
};

class ParentsAreaTest : public shell_testing::ServedLobbyTest {
 protected:
  void SetUp() override {
    ServedLobbyTest::SetUp();
    engine::Engine::Get().AddHook(engine::FramePhase::Update, [] {
      NV::Third::Extension::AppTimerManager::shared_instance().normalUpdate();
    });
    // The shell's own filling of the gate's and the center's slots, over the recorders.
    NV::GameLobby::detail::InstallParentsPartners();
    DownloadManager::Instance()->AddObserver(&listener);
    Serve();
    ASSERT_TRUE(LoadCatalogue());
  }

  void TearDown() override {
    if (auto* manager = DownloadManager::Instance()) manager->RemoveObserver(&listener);
    // Whatever size count is still out comes back before the engine goes.
    Settle([] { return false; }, 0.3);
    ParentCenterUI::openLobbyUI = nullptr;
    NV::Third::Extension::AppTimerManager::shared_instance().clean();
    ServedLobbyTest::TearDown();
  }

  static engine::GameObject* Below(engine::GameObject* root, const std::string& name) {
    return RLFramework::StaticUtil::FindGameObjectByName(root, name);
  }

  // The parents reach the list from the lobby screen, which shows the catalogue's towns first.
  void StartAtTheLobby() {
    OpenLobby();
    Step();
  }

  ParentsCenterGameListUI* OpenList() {
    auto* list = ClientAssetsManager::Instance().OpenUI<ParentsCenterGameListUI>();
    EXPECT_NE(list, nullptr);
    return list;
  }
  // Plays the lobby's part: asks for the town's head and lets the delivery run to its end.
  void Deliver(const std::string& code) {
    auto item = TownListDataSource::Instance().ItemForGameID(code);
    ASSERT_TRUE(item);
    listener.ended.erase(code);
    DownloadManager::Instance()->DownloadGameHead(code, item->game_resource_url, item->game_json_md5);
    ASSERT_TRUE(Settle([&] { return listener.ended.contains(code); }));
  }
  static fs::path TownFolder(const std::string& code) {
    return *NV::GameLobby::AppRunningEnvironment::GetThirdGameRootPath(code);
  }
  int HeadRequests(const std::string& code) {
    int n = 0;
    for (const host::ContentRequest& r : server_->requests())
      n += r.path.find("/sublist/" + code) != std::string::npos;
    return n;
  }

  Listener listener;
};

TEST_F(ParentsAreaTest, FromTheParentsButtonThroughTheGateToATownDeletedAndDeliveredAgain) {
  shell_testing::LobbyUI* lobby = OpenLobby();
  Step();
  engine::Button* parents = shell_testing::BoundField<engine::Button>(*lobby, "m_BtnParents");
  ASSERT_NE(parents, nullptr);
  TapObject(parents->gameObject());
  lobby->OnClickParents();  // a second tap while the gate slides in
  Run(0.3);
  engine::GameObject* gate = SharedParentsVerifyUI::Instance().canvas();
  ASSERT_NE(gate, nullptr);
  for (char d : std::string("1984")) TapObject(Below(gate, std::string(1, d)));
  Run(0.5);
  ASSERT_EQ(OnBase<ParentCenterUI>().size(), 1u) << "one pass, one center";
  EXPECT_TRUE(OnBase<shell_testing::LobbyUI>().empty());
  ParentCenterUI* center = OnBase<ParentCenterUI>()[0];

  TapObject(Below(center->gameObject(), "BtnGame"));
  ASSERT_EQ(OnBase<ParentsCenterGameListUI>().size(), 1u);
  ParentsCenterGameListUI* list = OnBase<ParentsCenterGameListUI>()[0];
  EXPECT_EQ(list->Row(kPromotion), nullptr) << "a promotion item has no row";
  ASSERT_NE(list->Row(kPackagedTown), nullptr);
  EXPECT_EQ(list->Row(kPackagedTown)->State(), EGameListItemState::all_in_bundle);
  ParentsGameListItem* row = list->Row(kTown);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->State(), EGameListItemState::nodowload);

  // Delivered from the list.
  TapObject(row->StateObject(EGameListItemState::nodowload));
  EXPECT_EQ(row->State(), EGameListItemState::dowloading);
  ASSERT_TRUE(
      Settle([&] { return row->State() == EGameListItemState::dowloaded && !row->SizeText().empty(); }));
  EXPECT_TRUE(row->SizeText().ends_with("MB")) << row->SizeText();
  EXPECT_TRUE(fs::is_directory(TownFolder(kTown) / "resfile"));

  // Deleted behind its confirmation.
  engine::GameObject* del = row->StateObject(EGameListItemState::dowloaded);
  engine::GameObject* confirm = Below(del, "BtnConfirm");
  auto* folded = confirm->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(folded, nullptr);
  EXPECT_FLOAT_EQ(folded->alpha(), 0.0f) << "the confirmation is folded away";
  EXPECT_FALSE(folded->blocksRaycasts());
  TapObject(Below(del, "BtnDelete"));
  Run(0.3);
  EXPECT_TRUE(row->ShowDeleteConfirm());
  EXPECT_FLOAT_EQ(folded->alpha(), 1.0f);
  TapObject(confirm);
  EXPECT_EQ(row->State(), EGameListItemState::nodowload);
  EXPECT_EQ(row->SizeText(), "");
  EXPECT_FALSE(fs::exists(TownFolder(kTown) / "resfile"));
  EXPECT_FALSE(fs::is_empty(TownFolder(kTown) / "sublist")) << "the heads stay";
  EXPECT_EQ(Actions().back(), std::string("town_gm_click_gamedelete {\"game_id\":\"") + kTown + "\"}");

  // And delivered again.
  TapObject(row->StateObject(EGameListItemState::nodowload));
  ASSERT_TRUE(Settle([&] { return row->State() == EGameListItemState::dowloaded; }));

  // Back through the center to the lobby.
  TapObject(Below(list->gameObject(), "BtnHome"));
  TapObject(Below(center->gameObject(), "BtnHome"));
  EXPECT_EQ(OnBase<shell_testing::LobbyUI>().size(), 1u);
  EXPECT_TRUE(OnBase<ParentCenterUI>().empty());
}

TEST_F(ParentsAreaTest, ARowOpenedDuringTheUnpackShowsProgressWithNoButtonAndRefusesADelete) {
  StartAtTheLobby();
  ParentsCenterGameListUI* list = nullptr;
  EGameListItemState seen = EGameListItemState::pin;
  bool buttonShown = true;
  int headsBefore = 0;
  listener.onSuccess = [&](NV::GameLobby::DownloadTask& task) {
    if (task.TaskName() != kTown || list != nullptr) return;
    // The package has arrived; its unpacking starts right after this report.
    list = OpenList();
    ParentsGameListItem* row = list->Row(kTown);
    if (row == nullptr) return;
    seen = row->State();
    buttonShown = row->StateObject(EGameListItemState::nodowload)->activeSelf() ||
                  row->StateObject(EGameListItemState::dowloaded)->activeSelf();
    headsBefore = HeadRequests(kTown);
    row->OnClickDownload();
    row->OnClickConfirm();
  };
  Deliver(kTown);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(seen, EGameListItemState::dowloading);
  EXPECT_FALSE(buttonShown);
  EXPECT_EQ(HeadRequests(kTown), headsBefore) << "no second download";
  ParentsGameListItem* row = list->Row(kTown);
  ASSERT_TRUE(Settle([&] { return row->State() == EGameListItemState::dowloaded; }));
  EXPECT_FALSE(fs::is_empty(TownFolder(kTown) / "resfile")) << "the unpacked town was not deleted";
}

TEST_F(ParentsAreaTest, AHeadWhoseFilesAreAllPresentEndsInstalledNotAtZero) {
  StartAtTheLobby();
  Deliver(kTown);
  auto item = TownListDataSource::Instance().ItemForGameID(kTown);
  // The downloaded head is gone (its files are all still there): the town asks for its head again.
  fs::remove(TownFolder(kTown) / "sublist" / item->game_json_md5);
  item->ClearExtra();
  ParentsCenterGameListUI* list = OpenList();
  ParentsGameListItem* row = list->Row(kTown);
  ASSERT_EQ(row->State(), EGameListItemState::nodowload);
  row->OnClickDownload();
  ASSERT_TRUE(Settle([&] { return !DownloadManager::Instance()->IsGameBusy(kTown); }));
  Run(0.5);
  EXPECT_EQ(row->State(), EGameListItemState::dowloaded);
}

TEST_F(ParentsAreaTest, ATownTheLobbyIsDeliveringFollowsItsProgressInTheList) {
  StartAtTheLobby();
  Serve(200 * 1024);  // about a second for the town's package
  ASSERT_TRUE(LoadCatalogue());
  auto item = TownListDataSource::Instance().ItemForGameID(kTown);
  DownloadManager::Instance()->DownloadGameHead(kTown, item->game_resource_url, item->game_json_md5);
  ParentsCenterGameListUI* list = OpenList();
  ParentsGameListItem* row = list->Row(kTown);
  ASSERT_EQ(row->State(), EGameListItemState::dowloading);
  engine::Text* percent = Below(row->RowObject(), "TextProgress")->GetComponent<engine::Text>();
  EXPECT_EQ(percent->text(), "0%");
  std::set<std::string> shown;
  ASSERT_TRUE(Settle([&] {
    shown.insert(percent->text());
    return row->State() == EGameListItemState::dowloaded;
  }));
  shown.erase("0%");
  EXPECT_FALSE(shown.empty()) << "the lobby's progress reached the row";
}

TEST_F(ParentsAreaTest, ASizeCountComesBackToNothingOnceItsRowWasResetOrClosed) {
  StartAtTheLobby();
  Deliver(kTown);
  // A delete right after the count began: the count's old size must not reach the reset row.
  ParentsCenterGameListUI* list = OpenList();
  ParentsGameListItem* row = list->Row(kTown);
  ASSERT_EQ(row->State(), EGameListItemState::dowloaded);
  row->OnClickConfirm();
  ASSERT_EQ(row->State(), EGameListItemState::nodowload);
  Settle([] { return false; }, 0.5);
  EXPECT_EQ(row->SizeText(), "");
  RLFramework::UIManager::Instance().Close(list);

  // Closed during a count: the count's result finds no row (clean under the sanitizers).
  Deliver(kTown);
  list = OpenList();
  ASSERT_EQ(list->Row(kTown)->State(), EGameListItemState::dowloaded);
  RLFramework::UIManager::Instance().Close(list);
  Settle([] { return false; }, 0.5);
  SUCCEED();
}

// The three screens as a parent sees them, written for a look (the folder is printed): the gate with two
// digits entered, the center, and the list with an installed town's delete confirmation open.
// The catalogue also holds promotion items, which make no row: the last row still closes the list
// without its dividing line, and every other row keeps one.
TEST_F(ParentsAreaTest, OnlyTheLastRowGoesWithoutItsDividingLine) {
  StartAtTheLobby();
  ParentsCenterGameListUI* list = OpenList();
  ASSERT_NE(list, nullptr);
  Step();
  const TownListDataSource::Items& items = TownListDataSource::Instance().TownItems();
  ASSERT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& item) {
    return item && item->item_type != NV::GameLobby::TownItem::kTown;
  })) << "the fixture's catalogue should hold an item that makes no row";
  std::vector<engine::GameObject*> lines;
  for (const auto& item : items) {
    if (!item || item->item_type != NV::GameLobby::TownItem::kTown) continue;
    ParentsGameListItem* row = list->Row(item->game_code);
    ASSERT_NE(row, nullptr) << item->game_code;
    lines.push_back(Below(row->RowObject(), "ImgCrossLine"));
  }
  ASSERT_GE(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_NE(lines[i], nullptr) << i;
    EXPECT_EQ(lines[i]->activeSelf(), i + 1 < lines.size()) << "row " << i;
  }
}

TEST_F(ParentsAreaTest, TheGateTheCenterAndTheListAsAParentSeesThem) {
  const fs::path dir = fs::path(LOBBY_CONTENT_DIR).parent_path() / "art_screens";
  fs::create_directories(dir);
  engine::UiRenderer renderer;
  auto shoot = [&](const std::string& name) {
    ASSERT_TRUE(renderer.SaveScreenshot((dir / (name + ".png")).string()));
    std::cout << "screenshot: " << (dir / (name + ".png")).string() << "\n";
  };
  Deliver(kTown);
  StartAtTheLobby();
  LobbyUI* lobby = OnBase<LobbyUI>().at(0);
  lobby->OnClickParents();
  Run(0.4);
  engine::GameObject* gate = SharedParentsVerifyUI::Instance().canvas();
  ASSERT_NE(gate, nullptr);
  TapObject(Below(gate, "1"));
  TapObject(Below(gate, "9"));
  shoot("parents_gate");
  TapObject(Below(gate, "8"));
  TapObject(Below(gate, "0"));
  Run(0.5);
  ASSERT_EQ(OnBase<ParentCenterUI>().size(), 1u);
  shoot("parents_center");
  TapObject(Below(OnBase<ParentCenterUI>()[0]->gameObject(), "BtnGame"));
  ParentsCenterGameListUI* list = OnBase<ParentsCenterGameListUI>().at(0);
  ParentsGameListItem* row = list->Row(kTown);
  ASSERT_TRUE(Settle([&] { return !row->SizeText().empty(); }));
  TapObject(Below(row->StateObject(EGameListItemState::dowloaded), "BtnDelete"));
  Run(0.3);
  shoot("parents_town_list");
}

}  // namespace
