// The promotion pop-ups, the star pop-up and the family-app strip opened from the lobby screen's own
// paths, as start-up fills its slots: what a tap opens (the sister app or its store page), that a repeated
// press acts once, that a pop-up which cannot be closed does not stay, and the strip's order and slides.
// The unwired feedback form is opened through the UI manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/StaticUtil.h"
#include "lobby/AppRunningEnvironment.h"
#include "parents/DivertAlertUI.h"
#include "parents/DivertTolvikAlertUI.h"
#include "parents/EvaluateCommentAlertUI.h"
#include "parents/EvaluateRoastAlertUI.h"
#include "parents/GuideUserCommentDataManager.h"
#include "parents/PlusAppListMono.h"
#include "parents/PlusVipManager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_driver.h"
#include "platform/savestore/save_store.h"
#include "shell/detail/popups_partners.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"
#include "tests/shell/lobby_fixture.h"
#include "tests/shell/scratch_package.h"

namespace shell_testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::DivertAlertUI;
using NV::GameLobby::DivertTolvikAlertUI;
using NV::GameLobby::EvaluateCommentAlertUI;
using NV::GameLobby::EvaluateRoastAlertUI;
using NV::GameLobby::GuideUserCommentDataManager;
using NV::GameLobby::PlusAppListMono;
using NV::GameLobby::PlusVipManager;

// A promotion template as the app packs one: a card with a play and a close button.
std::string PromotionTemplate(const std::string& name, bool withClose) {
  // The lambda runs at once with "BtnPlay" and (0, -200). The button names its own image through
  // an id, "BtnPlayImage", which the Image declares and the Button's targetGraphic refers to, so
  // the two strings have to stay equal.
  json button = [](const std::string& n, std::vector<float> pos) {
    return json{
        {"name", n},
        {"layer", 5},
        {"transform", {{"type", "RectTransform"}, {"sizeDelta", {200, 200}}, {"anchoredPosition", pos}}},
        {"components",
         {{{"type", "Image"}, {"id", n + "Image"}, {"fields", {{"raycastTarget", true}}}},
          {{"type", "Button"}, {"fields", {{"targetGraphic", {{"$ref", n + "Image"}}}}}}}}};
  }("BtnPlay", {0, -200});
  json children = json::array({button});
  if (withClose) {
    // The close button is a copy of the play button, so its name, position, image id and the
    // reference to that id are all replaced. Changing the id without the reference would leave the
    // close button pointing at the play button's image.
    json close = button;
    close["name"] = "BtnClose";
    close["transform"]["anchoredPosition"] = {400, 300};
    close["components"][0]["id"] = "BtnCloseImage";
    close["components"][1]["fields"]["targetGraphic"]["$ref"] = "BtnCloseImage";
    children.push_back(close);
  }
  json root = {{"name", name},
               {"layer", 5},
               {"transform", {{"type", "RectTransform"}, {"sizeDelta", {1000, 800}}}},
               {"components", {{{"type", "Image"}}}},
               {"children", children}};
  return json{{"objects", {root}}}.dump(1);
}

// Base of the pop-up, rating and strip cases. It gives each case its own app package with extra
// promotion templates, a simulated host that answers which apps are installed, and helpers that
// read back the analytics events and host calls a tap caused.
class PopupsTest : public LobbyScreenTest {
 protected:
  // The cases add promotion templates of their own.
  void Configure(engine::EngineSettings& settings) override {
    LobbyScreenTest::Configure(settings);
    UseScratchPackage(settings, tempDir());
  }
  void SetUp() override {
    LobbyScreenTest::SetUp();
    NV::GameLobby::detail::InstallPopupsPartners();
    const fs::path folder = fs::path(engine::Application::streamingAssetsPath()) / "UI/DivertAlertUI";
    // The package is this case's own copy (see Configure), so other suites never see these templates.
    for (const auto& [name, withClose] :
         {std::pair{"test_promo_alert", true}, std::pair{"test_noclose_alert", false},
          std::pair{"test_ab_alert", true}, std::pair{"test_ab_alert_b", true},
          std::pair{"test_ab_alert_subpackage_default", true}}) {
      // The lookup gives its result without the extension: the file test_ab_alert.prefab.json is
      // found as "UI/DivertAlertUI/test_ab_alert".
      const fs::path file = folder / (std::string(name) + ".prefab.json");
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before a case can open the template.
      std::ofstream(file) << PromotionTemplate(name, withClose);
    }
    // The app's identifier is the first element of the call's JSON array, and the answer is the
    // text "true" or "false". The set is looked up at the time of the call, so a case can change
    // `installed` between rows without setting a new responder.
    host().SetResponder("can_open_app", [this](host::SimulatedHost&, const host::HostCall& call) {
      const std::string app = json::parse(call.paramStr).at(0).get<std::string>();
      return host::Reply{.sync = host::ValueReply(installed.contains(app) ? "true" : "false")};
    });
  }
  void TearDown() override {
    // The slot is static and outlives the case, so it is emptied before the manager is destroyed,
    // and both happen before the base tears down the rest.
    PlusAppListMono::plusVipManager = nullptr;
    manager.reset();
    LobbyScreenTest::TearDown();
  }

  static engine::GameObject* Named(engine::Component* panel, const std::string& name) {
    return RLFramework::StaticUtil::FindGameObjectByName(panel->gameObject(), name);
  }
  // A tap on the promotion item's cell, as the town list reports it.
  void TapCell(LobbyUI* lobby, const std::shared_ptr<TownItem>& item) {
    // Calls the lobby's cell handler directly with a cell made for the item, so the case does not
    // depend on where the town list has scrolled.
    auto cell = CellFor(item);
    lobby->TownListMonoDidClickCell(*lobby->TownList(), *cell);
    Step();
  }
  // The attributes of each event of this name, in the order sent. The JSON library sorts object
  // keys, so expected strings must list them alphabetically. Comparing the whole vector checks the
  // number of events as well as their content.
  std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const testing_support::AnalyticsEvent& e : AnalyticsEvents())
      if (e.name == name) out.push_back(e.attributes.dump());
    return out;
  }
  std::vector<std::string> Params(const std::string& message) {
    std::vector<std::string> out;
    for (const host::CallRecord& call : host().CallsTo(message)) out.push_back(call.paramStr);
    return out;
  }

  // Identifiers the simulated host reports as installed; empty means that no app can be opened.
  std::set<std::string> installed;
  std::unique_ptr<PlusVipManager> manager;

 private:
};

// --- Promotion pop-ups.

TEST_F(PopupsTest, APromotionItemsPlayOpensTheInstalledAppElseItsStorePageAndADoubleTapActsOnce) {
  // Each row holds the exact parameter texts expected for the two ways out. An empty list means
  // the message must not be sent at all, so every row also proves that the other way was not
  // taken.
  struct Row {
    const char* what;
    std::string bundle;
    bool isInstalled;
    std::vector<std::string> openApp;
    std::vector<std::string> storePage;
  };
  // An installed app is opened by its bundle id. Otherwise the store page is asked for by the
  // item's store id, 6470001234, with a second argument that is an empty object except for the
  // bundle with its own listing.
  const std::vector<Row> rows = {
      {"installed", "com.plumio.paint", true, {R"(["com.plumio.paint"])"}, {}},
      {"not installed", "com.plumio.paint", false, {}, {R"(["6470001234",{}])"}},
      {"own listing",
       "com.quillory.quillory.kids",
       false,
       {},
       {R"(["6470001234",{"listing":"vimsfornuko"}])"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    installed = row.isInstalled ? std::set<std::string>{row.bundle} : std::set<std::string>{};
    auto item = Town("test_promo", TownItem::kPromotion,
                     {{"diverted_app_bundle_id", row.bundle}, {"diverted_store_id", "6470001234"}});
    SetTowns({Town("town_first"), item});
    LobbyUI* lobby = OpenLobby();
    Step();
    // The record of calls is emptied once the lobby is up, so the lists below hold what this row's
    // taps did and nothing from opening the lobby or from the row before.
    host().ClearCalls();
    TapCell(lobby, item);
    auto* popup = Top<DivertAlertUI>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(
        Events("town_diversion_download_show"),
        std::vector<std::string>{R"({"diversion_app":"test_promo","diversion_from":"test_promo","from":1})"});
    // The raw pointer must not be used once the pop-up is destroyed. This reference turns false at
    // that moment, which is how the check after the animation can tell that it is gone.
    engine::Ref<DivertAlertUI> alive(popup);
    engine::GameObject* play = Named(popup, "BtnPlay");
    // The first tap starts the dismissal. The second play tap and the close tap arrive with no
    // time run in between, while the pop-up still exists, and must add neither an event nor a host
    // call.
    TapObject(play);
    TapObject(play);
    TapObject(Named(popup, "BtnClose"));
    EXPECT_EQ(
        Events("town_diversion_download_click"),
        std::vector<std::string>{
            R"({"diversion_app":"test_promo","diversion_download_button":"download","diversion_from":"test_promo","from":1})"});
    EXPECT_EQ(Params("open_app"), row.openApp);
    EXPECT_EQ(Params("open_app_store_to_app_page"), row.storePage);
    Run(0.5);
    EXPECT_FALSE(alive) << "the pop-up closes when its dismiss animation ends";
    EXPECT_EQ(Top<LobbyUI>(), lobby);
    // Every row opens a lobby of its own, so this one has to be closed before the next row starts.
    lobby->CloseSelf();
    Step();
  }
}

TEST_F(PopupsTest, APromotionPopUpThatCouldNotBeClosedClosesAtOnce) {
  struct Row {
    const char* what;
    std::function<void()> open;
    const char* logged;
  };
  // Each row is a different reason for a pop-up that would otherwise cover the lobby with no way
  // to leave it. The log text tells the reasons apart, since the visible result is the same for
  // all of them.
  const std::vector<Row> rows = {
      {"no template", [] { LobbyPartners::openDivertAlert(Town("promo_unknown", 1), "promo_unknown", 1); },
       "no pop-up template for promo_unknown"},
      {"no close button", [] { LobbyPartners::openDivertAlert(Town("test_noclose", 1), "test_noclose", 1); },
       "has no \"BtnClose\""},
      {"a code that is not a name",
       [] {
         // With this code the template path would lead out of the pop-up folder to the lobby's own
         // screen. The item is created with a plain code first and changed afterwards, so only the
         // template lookup meets the odd one.
         auto item = Town("promo", 1);
         item->game_code = "../LobbyUI/LobbyUI";
         LobbyPartners::openDivertAlert(item, "promo", 1);
       },
       "promotion template"},
      {"no town item",
       [] {
         NV::GameLobby::ClientAssetsManager::Instance().OpenUI<DivertAlertUI>({std::string("x"), 1});
       },
       "opened without a town item"},
  };
  SetTowns({Town("town_first")});
  LobbyUI* lobby = OpenLobby();
  Step();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A capture for each row, begun before the pop-up opens, so a message logged by an earlier row
    // cannot satisfy this one.
    testing_support::LogCapture log;
    row.open();
    Step();
    EXPECT_EQ(Top<LobbyUI>(), lobby);
    EXPECT_TRUE(log.Contains(row.logged));
  }
}

TEST_F(PopupsTest, ThePromotionTemplateIsTheFirstFoundAndSubpackageOnesOnlyInSubpackageBuilds) {
  struct Row {
    const char* code;
    const char* ab;
    bool subpackage;
    std::optional<std::string> found;
  };
  // The variants are tried from special to plain. For test_ab, the subpackage template wins in a
  // subpackage build even when the item asks for variant "1"; without subpackage, "1" selects the
  // "_b" file. test_promo has neither variant, so both requests fall back to its plain template.
  // Codes that are unknown, empty or contain a path find nothing.
  const std::vector<Row> rows = {
      {"test_ab", "", false, "UI/DivertAlertUI/test_ab_alert"},
      {"test_ab", "1", false, "UI/DivertAlertUI/test_ab_alert_b"},
      {"test_ab", "", true, "UI/DivertAlertUI/test_ab_alert_subpackage_default"},
      {"test_ab", "1", true, "UI/DivertAlertUI/test_ab_alert_subpackage_default"},
      {"test_promo", "1", true, "UI/DivertAlertUI/test_promo_alert"},
      {"promo_unknown", "1", true, std::nullopt},
      {"../LobbyUI/LobbyUI", "", false, std::nullopt},
      {"", "", false, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " " + row.ab + (row.subpackage ? " subpackage" : ""));
    auto item = Town("promo", TownItem::kPromotion);
    item->game_code = row.code;
    item->divert_res_ab = row.ab;
    EXPECT_EQ(DivertAlertUI::FindTemplate(*item, row.subpackage), row.found);
  }
}

TEST_F(PopupsTest, TheTolvikPopUpOpensTheStagingAppUnderStagingButAlwaysTheReleaseStorePage) {
  struct Row {
    int env;
    const char* installedApp;
    std::vector<std::string> openApp;
    std::vector<std::string> store;
  };
  // Environment 2 looks for the staging app and environment 3 for the release app. In the second
  // row the release app is installed but does not count under staging, so the store opens, and it
  // is asked for the release identifier, as in the last row.
  const std::vector<Row> rows = {
      {2, "com.plumio.nukotolvik.staging", {R"(["com.plumio.nukotolvik.staging"])"}, {}},
      {2, "com.plumio.nukotolvik", {}, {R"(["com.plumio.nukotolvik"])"}},
      {3, "com.plumio.nukotolvik", {R"(["com.plumio.nukotolvik"])"}, {}},
      {3, "", {}, {R"(["com.plumio.nukotolvik"])"}},
  };
  auto item = Town("town_tolvik", TownItem::kPromotion);
  SetTowns({Town("town_first"), item});
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.env) + " " + row.installedApp);
    NV::GameLobby::AppRunningEnvironment::SetData({{"env", row.env}});
    installed = {row.installedApp};
    LobbyUI* lobby = OpenLobby();
    Step();
    host().ClearCalls();
    TapCell(lobby, item);
    auto* popup = Top<DivertTolvikAlertUI>();
    ASSERT_NE(popup, nullptr);
    int submitted = 0;
    // The submit action is counted, while the close action fails the case if it ever runs: the
    // close tap below comes after the first OK tap and must be ignored. The count is read after
    // the animation and must be one in spite of the two OK taps.
    popup->SetBtnCallBack([&submitted] { ++submitted; }, [] { ADD_FAILURE() << "the close action ran"; });
    engine::Ref<DivertTolvikAlertUI> alive(popup);
    TapObject(Named(popup, "BtnOk"));
    TapObject(Named(popup, "BtnOk"));
    TapObject(Named(popup, "BtnClose"));
    EXPECT_EQ(Params("open_app"), row.openApp);
    EXPECT_EQ(Params("open_app_store_to_app"), row.store);
    EXPECT_EQ(Events("town_diversion_download_click").size(), 1u);
    Run(0.5);
    EXPECT_FALSE(alive);
    EXPECT_EQ(submitted, 1);
    lobby->CloseSelf();
    Step();
  }
}

TEST_F(PopupsTest, TheTolvikStripsWrapByExactlyTheirWidth) {
  NV::GameLobby::LobbyPartners::openDivertTolvikAlert("town_tolvik", 1);
  Step();
  auto* popup = Top<DivertTolvikAlertUI>();
  ASSERT_NE(popup, nullptr);
  auto* left = dynamic_cast<engine::RectTransform*>(Named(popup, "Scroller")->transform());
  auto* right = dynamic_cast<engine::RectTransform*>(Named(popup, "Scroller2")->transform());
  ASSERT_TRUE(left && right);
  const float w = left->rect().width;
  ASSERT_GT(w, 0);
  // The strips move 50 units a second in opposite directions, so 0.05 s is 2.5 units. The left one
  // goes from -w + 1 to -w - 1.5, past its edge, and gains w to land on -1.5; the right one
  // mirrors this and lands on 1.5. A strip put back at a fixed position would lose the 1.5 units
  // of overshoot and leave a visible jump. The different heights, 7 and 9, show that y is left
  // alone.
  left->set_anchoredPosition({-w + 1, 7});
  right->set_anchoredPosition({w - 1, 9});
  Step(0.05);  // 2.5 units
  EXPECT_NEAR(left->anchoredPosition().x, -1.5f, 1e-3);
  EXPECT_NEAR(right->anchoredPosition().x, 1.5f, 1e-3);
  EXPECT_EQ(left->anchoredPosition().y, 7);
  EXPECT_EQ(right->anchoredPosition().y, 9);
  // Far from the edge a strip only moves.
  left->set_anchoredPosition({-10, 7});
  Step(0.1);
  EXPECT_NEAR(left->anchoredPosition().x, -15.0f, 1e-3);
}

// --- The star pop-up from the lobby's rating routine.

class RatingPopupTest : public PopupsTest {
 protected:
  // A prompt is due; the lobby opened from start-up shows it after its delay.
  EvaluateCommentAlertUI* PromptFromTheLobby() {
    // The purchase event is what makes a prompt due, and it has to be recorded before the lobby
    // opens. The 2.7 seconds run the lobby past its delay. The result is null when no prompt is on
    // top, so callers check it first.
    GuideUserCommentDataManager::Start();
    GuideUserCommentDataManager::OnEvent(NV::GameLobby::UserCommentEventDef::USER_PURCHASED);
    SetTowns({Town("town_a")});
    lobby_ = OpenLobby({1});
    Run(2.7, 0.1);
    return Top<EvaluateCommentAlertUI>();
  }
  // Read from the save store on each call, so the cases see what was really written and not a
  // value in memory. With no save the result is an empty object, and the callers' default of -1
  // then differs from a stored count of 0.
  static json Rules() {
    return json::parse(savestore::Load<std::string>(GuideUserCommentDataManager::SAVE_KEY).value_or("{}"))
        .value("global_rules", json::object());
  }
  engine::GameObject* Star(EvaluateCommentAlertUI* popup, int k) {
    return Named(popup, "Star" + std::to_string(k));
  }
  // Counts the lit stars and checks on the way that every star shows exactly one of its "on" and
  // "off" images, so a star showing both or neither fails even if the total is right.
  int StarsOn(EvaluateCommentAlertUI* popup) {
    int on = 0;
    for (int k = 1; k <= 5; ++k) {
      engine::Transform* star = Star(popup, k)->transform();
      const bool lit = star->Find("on")->gameObject()->activeSelf();
      EXPECT_NE(lit, star->Find("off")->gameObject()->activeSelf()) << k;
      on += lit ? 1 : 0;
    }
    return on;
  }
  LobbyUI* lobby_ = nullptr;
};

TEST_F(RatingPopupTest, SubmitWithoutStarsShakesAndSendsNothing) {
  EvaluateCommentAlertUI* popup = PromptFromTheLobby();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Events("town_starpopup_show"), std::vector<std::string>{R"({"show_type":"1-2"})"});
  host().ClearCalls();
  // With no star chosen, OK is refused: the form shakes, stays open and sends no click event. The
  // tap during the shake must not get through either.
  TapObject(Named(popup, "BtnOk"));
  EXPECT_TRUE(popup->Shaking());
  TapObject(Named(popup, "BtnOk"));  // during the shake
  Run(0.3);
  EXPECT_FALSE(popup->Shaking());
  EXPECT_EQ(Top<EvaluateCommentAlertUI>(), popup);
  EXPECT_TRUE(Events("town_starpopup_click").empty());
  // Zero, not the default of -1, shows that the rules were saved and that neither counter moved.
  EXPECT_EQ(Rules().value("others_alert_times", -1), 0);
  EXPECT_EQ(Rules().value("star_five_times", -1), 0);
}

TEST_F(RatingPopupTest, ThreeThenFiveStarsSubmittedTwiceRecordsOneFiveStarAnswer) {
  EvaluateCommentAlertUI* popup = PromptFromTheLobby();
  ASSERT_NE(popup, nullptr);
  host().ClearCalls();
  // The later choice replaces the earlier one, so three lit stars become five and the score is 5,
  // not 8.
  TapObject(Star(popup, 3));
  EXPECT_EQ(StarsOn(popup), 3);
  TapObject(Star(popup, 5));
  EXPECT_EQ(popup->Score(), 5);
  EXPECT_EQ(StarsOn(popup), 5);
  engine::Ref<EvaluateCommentAlertUI> alive(popup);
  TapObject(Named(popup, "BtnOk"));
  TapObject(Named(popup, "BtnOk"));
  TapObject(Star(popup, 2));  // refused once the answer is given
  EXPECT_EQ(popup->Score(), 5);
  EXPECT_EQ(host().CallsTo("show_app_store_comments").size(), 1u);
  EXPECT_EQ(Events("town_starpopup_click"), std::vector<std::string>{R"({"star_number":5})"});
  // A five-star answer has a counter of its own and leaves the one for other answers at zero. Two
  // OK taps raise it once.
  EXPECT_EQ(Rules().value("star_five_times", -1), 1);
  EXPECT_EQ(Rules().value("others_alert_times", -1), 0);
  // The pop-up's closing event is checked after its dismiss animation has run, unlike the click
  // event, which is already there right after the tap.
  Run(0.5);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Events("town_ratepage_close"), std::vector<std::string>{R"({"number":5})"});
  EXPECT_EQ(Top<LobbyUI>(), lobby_);
  EXPECT_FALSE(GuideUserCommentDataManager::CanAlertCommentView());
}

TEST_F(RatingPopupTest, CloseCountsAsAnAnswerBelowFiveOnce) {
  EvaluateCommentAlertUI* popup = PromptFromTheLobby();
  ASSERT_NE(popup, nullptr);
  host().ClearCalls();
  // Closing without a choice is an answer of zero stars. It raises the counter for answers below
  // five, once for the two taps, and does not ask for the store's rating dialog.
  TapObject(Named(popup, "BtnClose"));
  TapObject(Named(popup, "BtnClose"));
  Run(0.5);
  EXPECT_EQ(Events("town_starpopup_click_close"), std::vector<std::string>{R"({"star_number":0})"});
  EXPECT_EQ(Events("town_ratepage_close"), std::vector<std::string>{R"({"number":0})"});
  EXPECT_EQ(Rules().value("others_alert_times", -1), 1);
  EXPECT_TRUE(host().CallsTo("show_app_store_comments").empty());
  EXPECT_EQ(Top<LobbyUI>(), lobby_);
}

TEST_F(RatingPopupTest, APromptThatFailedToOpenAnswersZeroAndIsNotStamped) {
  // Replaces the slot that opens the pop-up with one that reports failure. The caller must still
  // get its answer, here 0, or it would wait for a pop-up that never came; the time of the last
  // prompt stays 0, so the prompt remains due.
  GuideUserCommentDataManager::openCommentView = [](auto, auto, const std::string&) { return false; };
  GuideUserCommentDataManager::Start();
  GuideUserCommentDataManager::OnEvent(NV::GameLobby::UserCommentEventDef::USER_PURCHASED);
  std::vector<int> answers;
  GuideUserCommentDataManager::AutoDisplayCommentView([&answers](int score) { answers.push_back(score); });
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_EQ(Rules().value("last_time", -1), 0);
  EXPECT_TRUE(GuideUserCommentDataManager::CanAlertCommentView()) << "the prompt is still due";
}

// --- The feedback form (unwired; opened through the UI manager).

TEST_F(PopupsTest, TheFeedbackFormSendsWholeCharactersOnceAndAnEmptyFormNothing) {
  struct Row {
    const char* what;
    std::string typed;
    std::string sent;  // empty: no send event
    const char* counter;
  };
  std::string long_text;
  // Characters of three and two bytes alternate, so 620 characters take 1550 bytes and the first
  // 500 take 1250. A limit counted in bytes would stop after 200 characters.
  for (int i = 0; i < 620; ++i) long_text += (i % 2 ? "\xC3\xA9" : "\xE2\x98\x85");  // é and ★
  const std::string first500 = NV::GameLobby::EvaluateRoastAlertUI::CutToCharacters(long_text, 500);
  const std::vector<Row> rows = {
      {"620 characters", long_text, first500, "500/500"},
      {"short", "We love it", "We love it", "10/500"},
      {"empty", "", "", "0/500"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    host().ClearCalls();
    int submitted = 0;
    // The arguments are the submit action, an empty close action, a source text and the star
    // count. The 3 comes back as star_number in both the show and the send event.
    auto* form = NV::GameLobby::ClientAssetsManager::Instance().OpenUI<EvaluateRoastAlertUI>(
        {EvaluateRoastAlertUI::Action([&submitted] { ++submitted; }), EvaluateRoastAlertUI::Action(),
         std::string("2-1"), 3});
    ASSERT_NE(form, nullptr);
    Step();
    Named(form, "ContentField")->GetComponent<engine::InputField>()->set_text(row.typed);
    EXPECT_EQ(Named(form, "Counter")->GetComponent<engine::Text>()->text(), row.counter);
    TapObject(Named(form, "BtnOk"));
    TapObject(Named(form, "BtnOk"));
    Run(0.5);
    // The empty form also runs the submit action once. What it leaves out is the send event, which
    // is why the expected list is filled only for rows with text.
    EXPECT_EQ(submitted, 1);
    std::vector<std::string> expected;
    if (!row.sent.empty()) expected.push_back(json{{"content", row.sent}, {"star_number", 3}}.dump());
    EXPECT_EQ(Events("town_messagepopup_click"), expected);
    EXPECT_EQ(Events("town_messagepopup_show"), std::vector<std::string>{R"({"star_number":3})"});
  }
  // The expected text was made with the form's own cutting function, so its length is checked here
  // on its own.
  EXPECT_EQ(EvaluateRoastAlertUI::CountCharacters(first500), 500u);
}

// --- The family-app strip.

class StripTest : public PopupsTest {
 protected:
  // The manager with a fetched list whose icons the local server serves.
  void MakeManagerWith(const std::vector<std::pair<std::string, std::string>>& apps) {
    json list = json::array();
    int id = 1;
    for (const auto& [name, scheme] : apps) {
      // A real encoded image is served, so the icon goes through the same download and decoding as
      // in the app.
      engine::Texture2D texture(8, 8);
      const std::vector<std::uint8_t> png = texture.EncodeToPNG();
      server.Route("/icons/" + name,
                   testing_support::HttpResponse{.body = std::string(png.begin(), png.end())});
      list.push_back({{"app_id", id++},
                      {"app_name", name},
                      {"icon", server.Url("/icons/" + name)},
                      {"scheme", scheme},
                      {"apple_id", 42}});
    }
    // The list sits inside two envelopes, each with a code of 0: the outer reply and its "data",
    // whose "result" holds the apps.
    const std::string reply =
        json{{"code", 0}, {"data", {{"code", 0}, {"msg", "ok"}, {"result", {{"apps", list}}}}}}.dump();
    // The reply is captured by value because the responder is still in use after this function
    // returns. It has to be set before RequestAll sends the request.
    host().SetResponder("post_api", [reply](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = "", .block = reply};
    });
    manager = std::make_unique<PlusVipManager>();
    manager->RequestAll();
    // The icons arrive over a real socket, so the wait is measured on the real clock, at most ten
    // seconds. Step(0.0) runs frames without advancing game time, so no animation moves on while
    // the list loads.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager->IsLoading() && std::chrono::steady_clock::now() < deadline) {
      Step(0.0);
      std::this_thread::yield();
    }
    ASSERT_TRUE(manager->CheckDataReady());
    // The slot hands out a plain pointer and the fixture keeps ownership, so the manager must stay
    // alive for as long as the strip can ask for it.
    PlusVipManager* raw = manager.get();
    LobbyPartners::plusVipManager = [raw] { return raw; };
  }
  PlusAppListMono* Strip(LobbyUI* lobby) {
    return lobby->gameObject()->GetComponentInChildren<PlusAppListMono>(true);
  }
  testing_support::LocalHttpServer server;
};

TEST_F(StripTest, CellsReadInServerOrderAndAnUnsafeSchemeIsNeverOpened) {
  MakeManagerWith({{"Tales", "plumiotales"}, {"Web", "https"}, {"Paint", "plumiopaint"}});
  // The simulated host can open the Tales app alone. Web is in the list with an ordinary web
  // scheme, which does not name an app.
  openable = {"plumiotales://"};
  SetTowns({Town("town_a")});
  LobbyUI* lobby = OpenLobby();
  Step();
  lobby->OnClickPlumioPlus();
  Run(0.3);
  PlusAppListMono* strip = Strip(lobby);
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->gameObject()->activeSelf());
  ASSERT_EQ(strip->cells().size(), 3u);
  // The order is judged by the cells' positions on screen and not by their order in the container,
  // since the screen is what a parent reads from left to right.
  std::vector<std::pair<float, std::string>> byX;
  for (const auto& cell : strip->cells())
    byX.emplace_back(engine::UiDriver::CentreOf(cell->GameObject()).x, cell->Item()->AppName);
  std::sort(byX.begin(), byX.end());
  EXPECT_EQ(byX[0].second, "Tales");
  EXPECT_EQ(byX[1].second, "Web");
  EXPECT_EQ(byX[2].second, "Paint");
  EXPECT_LT(byX[0].first + 100, byX[1].first) << "the cells do not overlap";

  host().ClearCalls();
  testing_support::LogCapture log;
  const auto web = std::find_if(strip->cells().begin(), strip->cells().end(),
                                [](const auto& c) { return c->Item()->AppName == "Web"; });
  TapObject((*web)->GameObject());
  EXPECT_TRUE(log.Contains("has no usable scheme"));
  // Checks for the bare web address instead of an empty list. The warning above proves that the
  // scheme was refused, and the strip must close all the same.
  for (const std::string& url : FirstParams("open_url")) EXPECT_NE(url, "https://");
  Run(0.3);
  EXPECT_FALSE(strip->gameObject()->activeSelf()) << "a tap on an app closes the strip";
}

TEST_F(StripTest, AShowDuringARunningHideIsNotLost) {
  MakeManagerWith({{"Tales", "plumiotales"}});
  SetTowns({Town("town_a")});
  LobbyUI* lobby = OpenLobby();
  Step();
  lobby->OnClickPlumioPlus();
  Run(0.3);
  PlusAppListMono* strip = Strip(lobby);
  ASSERT_NE(strip, nullptr);
  auto* cell = dynamic_cast<engine::RectTransform*>(strip->cells()[0]->GameObject()->transform());
  // The resting position is taken after the first slide has ended. The interrupted hide below must
  // bring the cell back to exactly this x; starting the new slide from a halfway point as if it
  // were the resting place would leave it shifted.
  const float shownX = cell->anchoredPosition().x;
  lobby->OnClickPlumioPlus();  // hide
  Step(0.05);
  EXPECT_TRUE(strip->Sliding());
  lobby->OnClickPlumioPlus();  // show again while the hide runs
  Run(0.3);
  EXPECT_TRUE(strip->gameObject()->activeSelf());
  EXPECT_NEAR(cell->anchoredPosition().x, shownX, 1e-3);
  // Close ends a slide at once.
  lobby->OnClickPlumioPlus();
  // No frame runs between the close and the check, so the strip has to be inactive when the call
  // returns, even though the hide started just before has not finished.
  LobbyPartners::plusAppListClose(*lobby);
  EXPECT_FALSE(strip->gameObject()->activeSelf());
}

}  // namespace
}  // namespace shell_testing
