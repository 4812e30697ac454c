// The companion's controller against the real town list: the one-time start and its greetings, the
// settled selections, recommendations with their icons, bubble taps, the list moves of a flight, the
// ducking of the lobby's effect sounds and the analytics the host receives.
#include <gtest/gtest.h>

#include <any>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "companion/CompanionManager.h"
#include "companion/NukoCompanionController.h"
#include "framework/SingletonManager.h"
#include "platform/engine/md5.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/savestore/save_store.h"
#include "tests/common/log_capture.h"
#include "tests/companion/nuko_fixture.h"
#include "tests/towns/town_list_fixture.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/GameCache.h"
#include "towns/TownListDataSource.h"

namespace companion_test {
namespace {

using NV::GameLobby::CompanionManager;
using NV::GameLobby::NukoCompanionController;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListMono;

// EffectVolume and MusicVolume are the exposed names the volumes are read and set by; renaming one
// here makes the GetFloat in EffectVolume() below fail.
constexpr const char* kMixer = R"({"groups": ["Master/Music", "Master/Effect", "Master/Voice"],
 "exposed": [{"name": "EffectVolume", "group": "Master/Effect"}, {"name": "MusicVolume", "group": "Master/Music"}]})";

// Each test builds the screen in two stages. SetUp() makes the towns, the running list and the
// mixer, and MakeCompanion() then adds the companion, so a test can change the model in between,
// such as IsAppLaunched or the town being returned from, before the start reads it.
class ControllerTest : public towns_testing::TownListTest {
 protected:
  // The flight tests go as far as index 12 (kStartIndex + 10), so there must be at least 13
  // numbered towns.
  static constexpr int kTowns = 14;
  // Index 2 leaves exactly two towns on the left, which the leftward flight to kStartIndex - 2
  // uses up.
  static constexpr int kStartIndex = 2;

  // Some tests call TearDown() and SetUp() again halfway through on the same fixture object, so
  // everything a test records is cleared here by hand and not left to the constructor.
  void SetUp() override {
    TownListTest::SetUp();
    items.clear();
    forced.clear();
    entered.clear();
    videos.clear();
    // The singletons go before DownloadManager is initialised below; the other way round, the
    // instance just initialised would be released again.
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
    NV::GameLobby::DownloadManager::Instance()->Init();
    WriteTestClips(S());
    WriteBtnVideoTemplate();
    for (int i = 0; i < kTowns; ++i) {
      const std::string code = Code(i);
      // Every town's art carries its bubble icon, except the ones a test leaves without art.
      WriteIcon(tempDir() / "art" / code / "bubble.png");
      Town(code);
    }
    // The flight tests take Code(i) to sit at list index i, so an extra town belongs after the
    // numbered ones.
    Town("town_noart", false);
    ShowItems();
    list = MakeList(kStartIndex);
    ASSERT_TRUE(list);
    ASSERT_TRUE(RunUntil([&] { return list->IsStarted(); }));
    // Each draw takes the next value from `forced` and falls back to the lower bound once the
    // queue is empty. With forced = {1} the first draw gives 1 and the second gives its own
    // minimum. The upper bound is ignored, so a forced value is returned as it is, even if it lies
    // outside the range asked for.
    Model().SetRandomSource([this](std::int32_t min, std::int32_t) {
      if (forced.empty()) return min;
      const std::int32_t v = forced.front();
      forced.pop_front();
      return v;
    });
    std::string error;
    mixer = engine::AudioMixer::FromJson(kMixer, "LobbyMixer", error);
    ASSERT_TRUE(mixer) << error;
  }

  // Must leave things ready for another SetUp(), since the looping tests call the pair themselves.
  // The singletons are released before the base fixture takes its own part down.
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
    TownListTest::TearDown();
  }

  static void WriteIcon(const std::filesystem::path& path) {
    engine::Texture2D icon(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) icon.SetPixel(x, y, engine::Color{1, 0.5f, 0.2f, 1});
    const std::vector<std::uint8_t> png = icon.EncodeToPNG();
    // Building the string from two iterators keeps the zero bytes inside the PNG; a conversion
    // from a C string would stop at the first one.
    Write(path, std::string(png.begin(), png.end()));
  }

  CompanionManager& Model() { return CompanionManager::Instance(); }

  // The companion and its controller on the canvas, wired as the lobby screen wires them; the candidates
  // are the shown towns unless `candidates` names others.
  void MakeCompanion(std::vector<std::string> candidates = {}) {
    if (candidates.empty()) {
      Model().SetupTownItems(items);
    } else {
      // These items need not be on the shown list: a test passes town_gone to get a candidate the
      // list does not know.
      std::vector<std::shared_ptr<TownItem>> towns;
      for (const std::string& code : candidates) towns.push_back(companion_test::Town(code));
      Model().SetupTownItems(towns);
    }
    // A fresh rig drops the pointers of an earlier companion, so a test may call this again after
    // destroying the first root.
    rig = NukoRig{};
    rig.Build(canvas->transform());
    controller = rig.root->AddComponent<NukoCompanionController>();
    // All the fields and callbacks are filled in before the Step() that ends this method, so the
    // first stepped frame already finds them.
    controller->nuko = rig.nuko;
    controller->am = mixer;
    controller->townListMono = list;
    // A null item is recorded as "-", so it shows up in a comparison and does not crash the test.
    controller->EnterGameCallback = [this](std::shared_ptr<TownItem> item) {
      entered.push_back(item ? item->game_code : "-");
    };
    // Records the town's code and the flag as text, "town_03 0" for a town without a video. No
    // video plays here, so flagCanHideNuko is raised within the same call.
    controller->PlayVideoCallback = [this](std::shared_ptr<TownItem> item, bool hasVideo) {
      videos.push_back((item ? item->game_code : "-") + (hasVideo ? " 1" : " 0"));
      rig.nuko->flagCanHideNuko = true;
    };
    Step();
  }
  // The companion is out of the start wait and at home, with nothing greeted.
  void AtHome() {
    // Has to be set before MakeCompanion(): the start then takes the path of a later visit and
    // leaves the launch greeting out. Waiting for house_idle01 as well as for the state makes sure
    // that the idle clip has really begun.
    Model().IsAppLaunched = true;
    MakeCompanion();
    ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome && rig.Played("house_idle01"); }));
  }

  template <typename F>
  bool RunUntil(F done, double seconds = 30) {
    // Time is simulated: the default 30 seconds are at most 1800 frames of 1/60 s. The condition
    // is tested before each frame, so one that already holds costs no frame, and once more after
    // the loop, so one met on the last frame still counts. It is evaluated repeatedly and should
    // have no side effects.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step(1.0 / 60);
    return done();
  }
  // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number does
  // not lose one; 0.9 s gives 54 frames.
  void Run(double seconds) { StepFrames(static_cast<int>(seconds * 60 + 0.5), 1.0 / 60); }

  float EffectVolume() const {
    // 99 is none of the volumes the tests expect, so a failed read cannot pass for a real level.
    float v = 99;
    EXPECT_TRUE(mixer->GetFloat("EffectVolume", v));
    return v;
  }
  // The values keep the order in which the events were reported, so tests can compare whole
  // sequences of states.
  std::vector<int> NukoShows() {
    std::vector<int> states;
    for (const auto& e : AnalyticsEvents())
      if (e.name == "town_partner_nukoshow") states.push_back(e.attributes.at("nukoshow").get<int>());
    return states;
  }
  int EventCount(const std::string& name) {
    int n = 0;
    for (const auto& e : AnalyticsEvents()) n += e.name == name ? 1 : 0;
    return n;
  }
  // Makes a listed town count as downloaded. The list item's md5 is set to that of the very head
  // text written to disk, the one file in the reslist is written with its stated length (3, the
  // bytes of "dll"), and the download is recorded in the game cache. The town must already be on
  // the list, because its item is changed in place.
  void Install(const std::string& code) {
    const std::string head =
        R"({"name":")" + code + R"(","time":"2","game":{"scene":"Main","assembly":"Scripts/a.dll"},)" +
        R"("reslist":[["code/a.dll",3]],"reshash":{"Scripts/a.dll":0},"zip":["resfile.zip",10]})";
    auto item = NV::GameLobby::TownListDataSource::Instance().ItemForGameID(code);
    item->game_json_md5 = engine::Md5Hex(head);
    WriteHead(code, item->game_json_md5, head);
    WriteHead(code, "", head);
    Write(TownFolder(code) / "resfile" / "code" / "a.dll", "dll");
    NV::GameLobby::ClientAssetsManager::Instance().GameCache->SaveDownloaded(code);
    // Comes last, so that nothing the item worked out before the files existed is kept.
    item->ClearExtra();
  }

  TownListMono* list = nullptr;
  std::shared_ptr<engine::AudioMixer> mixer;
  NukoRig rig;
  // Not owned: the component belongs to rig.root, so this pointer is invalid once a test destroys
  // the root, until MakeCompanion() runs again.
  NukoCompanionController* controller = nullptr;
  // Answers for the coming random draws, taken from the front; set them right before the action
  // that draws.
  std::deque<std::int32_t> forced;
  std::vector<std::string> entered;
  std::vector<std::string> videos;
};

// --- The one-time start.

TEST_F(ControllerTest, TheFirstVisitGreetsAndCountsTheLaunch) {
  MakeCompanion();
  // 54 frames stay inside the wait; the 0.3 s allowed next bring the total to about 1.2 s, which
  // must be past it.
  Run(0.9);
  EXPECT_EQ(rig.nuko->state(), State::Init) << "the start waits a second";
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::AppLaunch; }, 0.3));
  // The launch is not counted when the greeting begins; the count has risen to 1 by the time the
  // companion is at home.
  EXPECT_EQ(Model().AppLaunchCount(), 0);
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome; }));
  Step();
  EXPECT_EQ(Model().AppLaunchCount(), 1);
  EXPECT_EQ(NukoShows(), (std::vector<int>{2, 9, 10, 11}));
  EXPECT_TRUE(Model().IsTimerRunning()) << "at home the idle timer runs";
}

// With IsAppLaunched set and no town to return from, the start goes straight to the box: one
// report, no leaving clip and no launch counted.
TEST_F(ControllerTest, ALaterVisitWithoutATownShowsTheBox) {
  AtHome();
  EXPECT_EQ(NukoShows(), (std::vector<int>{11}));
  EXPECT_FALSE(rig.Played("nuko_goout"));
  EXPECT_EQ(Model().AppLaunchCount(), 0);
}

// The three codes are a town with art, one without and one not on the list; all of them must end
// in the same shared greeting.
TEST_F(ControllerTest, BackFromATownWithoutItsOwnClipGreetsWithTheSharedOne) {
  for (const char* code : {"town_00", "town_noart", "town_gone"}) {
    SCOPED_TRACE(code);
    // The framework has already run SetUp() for the first round, so each round starts by undoing
    // it. The last SetUp() is matched by the framework's own TearDown().
    TearDown();
    SetUp();
    Model().IsAppLaunched = true;
    Model().SetGameCodeFromGameBack(code);
    testing_support::LogCapture log;
    MakeCompanion();
    ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::FromGameBack; }));
    ASSERT_EQ(rig.nuko->commonSayAudioClips.size(), 1u);
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(rig.nuko->commonSayAudioClips[0]->name().rfind("gameback_10", 0), 0u);
    // The code is used up by the greeting, so the next visit does not greet for the same town
    // again; a null and an empty value both count as gone.
    EXPECT_FALSE(Model().GameCodeFromGameBack() && !Model().GameCodeFromGameBack()->empty());
    ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::Waiting; }));
    EXPECT_TRUE(rig.Played("gameback_00"));
  }
}

// --- Ducking.

TEST_F(ControllerTest, InterruptDuringAGreetingGivesTheEffectsTheirVolumeBack) {
  MakeCompanion();
  ASSERT_TRUE(RunUntil([&] { return rig.Played("wellcome_01"); }));
  EXPECT_FLOAT_EQ(EffectVolume(), -10.0f);
  controller->Interrupt(true);
  // Checked without a frame in between: the interruption itself restores the volume, not a later
  // update.
  EXPECT_FLOAT_EQ(EffectVolume(), 0.0f);
  EXPECT_TRUE(controller->IsSilent());
  // Silence does not stop the states: the companion still walks on to its box, and only the idle
  // timer is held back.
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome; }));
  EXPECT_FALSE(Model().IsTimerRunning()) << "silent until recovered";
  controller->Recover();
  EXPECT_TRUE(Model().IsTimerRunning());
  EXPECT_EQ(NukoShows().back(), 11) << "a recovery reports the state again";
}

// --- Selections and the trigger.

TEST_F(ControllerTest, SettledSelectionsCountOnceAndTheTenthStartsARecommendation) {
  AtHome();
  // Ten changes 0.3 s apart settle once.
  for (int i = 0; i < 10; ++i) {
    // Each change comes before the previous one has settled, so only the last counts, and only
    // after the further 0.3 s below. The settling time thus lies between 0.3 s and 0.6 s.
    list->OnSelectIndexChanged(i % 3);
    Run(0.3);
  }
  Run(0.3);
  // Eight more settled ones: nine in all, nothing yet.
  for (int i = 0; i < 8; ++i) {
    list->OnSelectIndexChanged(i % 3);
    Run(0.6);
  }
  EXPECT_EQ(rig.nuko->state(), State::InHome);
  // The tenth settled selection. The loop above ended on 7 % 3 = 1 as well, so choosing the same
  // index again also counts.
  list->OnSelectIndexChanged(1);
  Run(0.6);
  // With `forced` empty every draw gives its minimum, which leads to this kind of recommendation
  // and to the first candidate.
  EXPECT_EQ(rig.nuko->state(), State::RecommendNotPlayed);
  ASSERT_EQ(rig.nuko->commonParams.size(), 1u);
  EXPECT_EQ(rig.nuko->commonParams[0]->game_code, "town_00");
  ASSERT_EQ(rig.nuko->bubbleTextures.size(), 1u);
  EXPECT_TRUE(rig.nuko->bubbleTextures[0]);
}

TEST_F(ControllerTest, ABoxTapWithFewerThanTwoCandidatesAndTheDrawOneDoesNothing) {
  Model().IsAppLaunched = true;
  MakeCompanion({"town_00"});
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome && rig.Played("house_idle01"); }));
  // A draw of 1 asks for two towns, and there is only one candidate. The tap is still reported,
  // although the companion stays where it is.
  forced = {1};
  rig.nuko->btnBox->onClick().Invoke();
  EXPECT_EQ(rig.nuko->state(), State::InHome);
  EXPECT_EQ(EventCount("town_partner_click_box"), 1);
}

TEST_F(ControllerTest, ATownWithoutArtOrGoneFromTheListIsNotRecommended) {
  for (const char* code : {"town_noart", "town_gone"}) {
    SCOPED_TRACE(code);
    TearDown();
    SetUp();
    Model().IsAppLaunched = true;
    MakeCompanion({code});
    ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome && rig.Played("house_idle01"); }));
    testing_support::LogCapture log;
    forced = {0};
    EXPECT_NO_THROW(controller->TriggerGuideAndRecommend());
    EXPECT_EQ(rig.nuko->state(), State::InHome);
    EXPECT_TRUE(log.Contains(code));
    // Gives anything started by the trigger a second to finish, so a late change of state would be
    // caught too.
    Run(1);
    EXPECT_EQ(rig.nuko->state(), State::InHome);
  }
}

TEST_F(ControllerTest, TwoTownsAreRecommendedWithBothIcons) {
  AtHome();
  forced = {1, 1, 1};  // two towns; the first entry of each draw
  controller->TriggerGuideAndRecommend();
  EXPECT_EQ(rig.nuko->state(), State::RecommendAll);
  ASSERT_EQ(rig.nuko->commonParams.size(), 2u);
  // Both draws take the first entry, yet the towns differ: the second pick is made among those
  // left after the first.
  EXPECT_EQ(rig.nuko->commonParams[0]->game_code, "town_00");
  EXPECT_EQ(rig.nuko->commonParams[1]->game_code, "town_01");
}

// --- Bubble taps.

TEST_F(ControllerTest, ABubbleTapEntersAnInstalledTownAndFliesToAMissingOne) {
  AtHome();
  Install("town_00");
  controller->TriggerGuideAndRecommend();
  // The bubble is not there at once after the trigger, so the tap has to wait for it.
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->flagIsBubbleShowing; }));
  rig.nuko->btnBubble1->onClick().Invoke();
  EXPECT_EQ(entered, (std::vector<std::string>{"town_00"}));
  EXPECT_TRUE(rig.nuko->flagIsBubbleShowing) << "the lobby leaves and interrupts the companion";
  Step();
  ASSERT_FALSE(AnalyticsEvents().empty());
  int icons = 0;
  for (const auto& e : AnalyticsEvents())
    if (e.name == "town_partner_click_icon") {
      ++icons;
      EXPECT_EQ(e.attributes.at("game_id"), "town_00");
    }
  EXPECT_EQ(icons, 1);

  // A town not yet downloaded: the companion flies there and the list follows.
  TearDown();
  SetUp();
  AtHome();
  forced = {0, 301};  // the little-played pick; 301 of 100 a candidate falls on the fourth, town_03
  controller->TriggerGuideAndRecommend();
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->flagIsBubbleShowing; }));
  rig.nuko->btnBubble1->onClick().Invoke();
  EXPECT_TRUE(entered.empty());
  EXPECT_FALSE(rig.nuko->flagIsBubbleShowing);
  ASSERT_TRUE(RunUntil([&] { return list->IsMoving(); }));
  ASSERT_TRUE(RunUntil([&] { return !rig.nuko->Flying(); }));
  // The forced draw chose town_03, so the list must come to rest at index 3.
  EXPECT_NEAR(list->ContentOffsetXForCurNormalizedPosition(), list->ContentOffsetXForIndex(3), 1.0f);
  ASSERT_TRUE(RunUntil([&] { return !videos.empty(); }));
  EXPECT_EQ(videos, (std::vector<std::string>{"town_03 0"}));
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::Waiting; }));
}

// --- Flights.

TEST_F(ControllerTest, AFlightSplitsItsWayByDistance) {
  AtHome();
  const float w = list->CellWidth();
  // Read once for all cases: PrepareMoveToItem() only works out the flight and leaves the list
  // where it is.
  const float curX = list->ContentOffsetXForCurNormalizedPosition();
  struct Case {
    int index;
    bool far;
    float speedCells;
  };
  // Four cells are still a near flight at 2 cells per second, ten are a far one at 4. The last
  // case goes left.
  for (const Case& c : {Case{kStartIndex + 4, false, 2}, Case{kStartIndex + 10, true, 4},
                        Case{kStartIndex + 1, false, 2}, Case{kStartIndex - 2, false, 2}}) {
    SCOPED_TRACE(c.index);
    const float distance = list->ContentOffsetXForIndex(c.index) - curX;
    ASSERT_NEAR(std::fabs(distance), std::fabs(static_cast<float>(c.index - kStartIndex)) * w, 0.5f);
    std::any param = controller->PrepareMoveToItem(Code(c.index));
    const auto* values = std::any_cast<std::vector<std::any>>(&param);
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 8u);
    // In the prepared values, [2] is the direction as -1 or 1, [5] the speed, [6] the way flown at
    // that speed and [7] the way covered while slowing down. A near flight has no slow-down.
    const float speed = std::any_cast<float>((*values)[5]);
    const float d1 = std::any_cast<float>((*values)[6]);
    const float d2 = std::any_cast<float>((*values)[7]);
    EXPECT_EQ(rig.nuko->far, c.far);
    EXPECT_EQ(rig.nuko->left, distance < 0);
    EXPECT_FLOAT_EQ(std::any_cast<float>((*values)[2]), distance < 0 ? -1.0f : 1.0f);
    EXPECT_FLOAT_EQ(speed, c.speedCells * w);
    EXPECT_NEAR(d1 + d2, std::fabs(distance), 1.0f);
    if (!c.far) {
      EXPECT_EQ(d2, 0.0f);
    }
    // The duration covers only the part at full speed. For four cells that is 4w at 2w per second,
    // so 2 s.
    EXPECT_NEAR(rig.nuko->flyDuration, d1 / speed, 1e-4f);
  }
}

// The list is put slightly past the target, so the way back is a tiny step left. At 0.05 it still
// counts as rightward, at 0.5 it is leftward.
TEST_F(ControllerTest, AHairToTheLeftStillCountsAsRightward) {
  AtHome();
  const int target = kStartIndex + 1;
  const float tarX = list->ContentOffsetXForIndex(target);
  for (float delta : {0.05f, 0.5f}) {
    SCOPED_TRACE(delta);
    list->ScrollView()->set_normalizedPosition(list->NormalizedPositionForContentOffsetX(tarX + delta));
    // Read back because the offset passes through a normalized position; the check below makes
    // sure that rounding has not moved the small case across the limit.
    const float curX = list->ContentOffsetXForCurNormalizedPosition();
    ASSERT_NEAR(tarX - curX, -delta, 0.01f);
    std::any param = controller->PrepareMoveToItem(Code(target));
    ASSERT_TRUE(param.has_value());
    EXPECT_EQ(rig.nuko->left, delta > 0.1f);
    EXPECT_FALSE(rig.nuko->far);
  }
}

TEST_F(ControllerTest, AFarFlightWhoseSlowDownOutrunsTheWayGoesTheNearWay) {
  AtHome();
  // A curve below zero makes the slow-down cover more than the whole way.
  controller->decelerationCurve = engine::AnimationCurve::Constant(0, 10, -1);
  const float w = list->CellWidth();
  std::any param = controller->PrepareMoveToItem(Code(kStartIndex + 5));
  const auto* values = std::any_cast<std::vector<std::any>>(&param);
  ASSERT_TRUE(values);
  EXPECT_FALSE(rig.nuko->far);
  EXPECT_FLOAT_EQ(std::any_cast<float>((*values)[5]), 2 * w);
  // The whole way is flown at the near speed: 5w at 2w per second gives the 2.5 s below.
  EXPECT_NEAR(std::any_cast<float>((*values)[6]), 5 * w, 1.0f);
  EXPECT_NEAR(rig.nuko->flyDuration, 2.5f, 1e-3f);
  // The list really gets there.
  controller->NukoCompanionStartFly(*rig.nuko, param);
  ASSERT_TRUE(RunUntil([&] { return !list->IsMoving(); }, 10));
  EXPECT_NEAR(list->ContentOffsetXForCurNormalizedPosition(), list->ContentOffsetXForIndex(kStartIndex + 5),
              1.0f);
}

TEST_F(ControllerTest, AFlightToNoTownOrWithWrongParametersMovesNothing) {
  AtHome();
  EXPECT_FALSE(controller->PrepareMoveToItem("").has_value());
  EXPECT_FALSE(controller->PrepareMoveToItem("town_gone").has_value());
  const float before = list->ContentOffsetXForCurNormalizedPosition();
  // In turn: no value, a wrong type, a list that is too short, and a list of the right length, 8,
  // whose entries have the wrong type.
  for (const std::any& param : {std::any{}, std::any(1), std::any(std::vector<std::any>{1.0f, 2.0f}),
                                std::any(std::vector<std::any>(8, std::any(std::string("x"))))}) {
    controller->NukoCompanionStartFly(*rig.nuko, param);
    Run(0.5);
    EXPECT_FALSE(list->IsMoving());
    EXPECT_FLOAT_EQ(list->ContentOffsetXForCurNormalizedPosition(), before);
  }
}

// --- The lobby's calls.

TEST_F(ControllerTest, AVideoButtonTapBeforeTheStartStillOpensTheVideo) {
  MakeCompanion();
  int completions = 0;
  // The companion cannot play its guide yet, so the completion runs within the call and the lobby
  // is not kept waiting.
  controller->ShowVideo([&] { ++completions; });
  EXPECT_EQ(completions, 1) << "during the start wait";
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::Waiting; }));
  controller->ShowVideo([&] { ++completions; });
  EXPECT_EQ(rig.nuko->state(), State::ShowVideo);
  controller->ShowVideo([&] { ++completions; });  // the guide already plays
  ASSERT_TRUE(RunUntil([&] { return completions == 2; }));
  // Of the two calls made around the guide only one completes, which gives 1 + 1 = 2; the extra
  // two seconds would reveal a late third.
  Run(2);
  EXPECT_EQ(completions, 2);
}

// The model lives longer than the screen. After the root is destroyed its trigger must do nothing,
// whether called directly or by the idle timer during the 20 s that follow.
TEST_F(ControllerTest, TheModelsTriggerDoesNotOutliveTheController) {
  AtHome();
  ASSERT_TRUE(Model().Trigger);
  engine::Object::DestroyImmediate(rig.root);
  // The idle timer fires the trigger later, from the process-wide agent.
  EXPECT_NO_THROW(Model().Trigger());
  Run(20);
  // A new screen's controller takes the trigger over.
  MakeCompanion();
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome && rig.Played("house_idle01"); }));
  // A draw of 2 leads to a skill, which shows that the trigger now reaches the new controller.
  forced = {2};
  Model().Trigger();
  EXPECT_EQ(rig.nuko->state(), State::ShowSkill);
}

TEST_F(ControllerTest, TapsOnTheCompanionAndTheBoxAreReported) {
  Model().IsAppLaunched = true;
  MakeCompanion();
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::InHome && rig.Played("house_idle01"); }));
  forced = {2};  // a skill
  rig.nuko->btnBox->onClick().Invoke();
  EXPECT_EQ(rig.nuko->state(), State::ShowSkill);
  ASSERT_TRUE(RunUntil([&] { return rig.nuko->state() == State::Waiting; }));
  rig.nuko->btnNuko->onClick().Invoke();  // the first draw answers with a face change
  EXPECT_EQ(rig.nuko->state(), State::ChangeFace);
  Step();
  EXPECT_EQ(EventCount("town_partner_click_box"), 1);
  EXPECT_EQ(EventCount("town_partner_click_nuko"), 1);
  // Unlike a tap on a bubble, which carries the town's game_id, these two events have no
  // attributes.
  for (const auto& e : AnalyticsEvents())
    if (e.name == "town_partner_click_nuko" || e.name == "town_partner_click_box") {
      EXPECT_TRUE(e.attributes.empty());
    }
  const std::vector<int> shows = NukoShows();
  EXPECT_EQ(std::vector<int>(shows.begin(), shows.begin() + 4), (std::vector<int>{11, 6, 9, 7}));
}

}  // namespace
}  // namespace companion_test
