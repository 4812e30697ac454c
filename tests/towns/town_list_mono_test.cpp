// The town list view over packed town art: which pages are loaded and released as the view scrolls,
// the selection rule, scripted moves, positions when the towns fit the view, bundle holds, and a drag
// begun on a page driven through the event system.
#include "towns/TownListMono.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/math/animation_curve.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "tests/towns/town_list_fixture.h"

namespace {

using NV::GameLobby::TownCell;
using NV::GameLobby::TownListDataSource;
using NV::GameLobby::TownListMono;
using Indices = std::vector<int>;

// Records the view's reports, in order.
class RecordingDelegate : public NV::GameLobby::TownListMonoDelegate {
 public:
  void TownListMonoDidSelectCell(TownListMono&, TownCell& cell) override {
    events.push_back("select:" + cell.Item()->game_code);
  }
  void TownListMonoDidClickCell(TownListMono&, TownCell& cell) override {
    events.push_back("click:" + cell.Item()->game_code);
  }
  void TownListMonoDidClickCellBtnVideo(TownListMono&, TownCell& cell) override {
    events.push_back("video:" + cell.Item()->game_code);
  }
  void TownListMonoDidSetupUI(TownListMono&) override { events.push_back("setup"); }
  void TownListMonoScrolled(TownListMono&) override { ++scrolled; }
  bool Has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  std::vector<std::string> events;
  int scrolled = 0;
};

class TownListMonoTest : public towns_testing::TownListTest {
 protected:
  void MakeTowns(int count) {
    for (int i = 0; i < count; ++i) Town(Code(i));
    ShowItems();
  }
  // Puts the view's left edge at `c` from the first page's left edge and lets the list react (the
  // scroll view reports the move after LateUpdate; asynchronous loads land in the following frames).
  void ScrollToC(TownListMono* list, float c, int frames = 10) {
    list->ScrollView()->set_normalizedPosition(list->NormalizedPositionForContentOffsetX(c + 1576));
    StepFrames(frames);
  }
  static Indices Sorted(Indices v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  static Indices Loaded(TownListMono* list) {
    Indices out;
    for (std::size_t i = 0; i < list->Cells().size(); ++i)
      if (list->Cells()[i]->Content() != nullptr) out.push_back(static_cast<int>(i));
    return out;
  }
  float ContentX(TownListMono* list) { return -list->ScrollView()->content()->anchoredPosition().x; }

  RecordingDelegate delegate;
};

TEST_F(TownListMonoTest, SetUpLaysOutTheLandscapeAndLoadsTheFirstScreenAtOnce) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsStarted());
  EXPECT_EQ(list->Cells().size(), 10u);
  // Header 1576 + 10 pages + footer 1000; the footers follow the last page.
  EXPECT_FLOAT_EQ(list->ScrollView()->content()->sizeDelta().x, 1576 + 14490 + 1000);
  EXPECT_EQ(delegate.events.front(), "select:town_00");
  EXPECT_TRUE(delegate.Has("setup"));
  // Page 0 centred: c = -522.5, so pages 0 .. 3 are in the enter window, all loaded synchronously.
  EXPECT_EQ(Sorted(list->ScrollWindow()), (Indices{0, 1, 2, 3}));
  EXPECT_EQ(Loaded(list), (Indices{0, 1, 2, 3}));
  EXPECT_NE(list->BackCells()[3]->Content(), nullptr);
  EXPECT_EQ(list->CurCell(), list->Cells()[0].get());
  EXPECT_EQ(list->GetMainItem(), items[0]);
  EXPECT_EQ(list->CellForGameId("town_04"), list->Cells()[4].get());
  EXPECT_EQ(list->CellForGameId("town_xx"), nullptr);
  EXPECT_NEAR(ContentX(list), list->ContentOffsetXForIndex(0), 0.01);
}

TEST_F(TownListMonoTest, PagesEnterAndLeaveByTheirWindows) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  struct Row {
    float c;
    Indices window;  // indices whose cells are loaded afterwards
  };
  // Enter radius 2494, leave radius 3741, pages 1449 wide, view 2494.
  const std::vector<Row> rows = {
      {0, {0, 1, 2, 3}},              // enter 0..3, leave 0..4
      {1449, {0, 1, 2, 3, 4}},        // enter 0..4
      {0, {0, 1, 2, 3, 4}},           // back again: 4 is still inside the leave window
      {1449, {0, 1, 2, 3, 4}},        // and forth: nothing new
      {5796, {1, 2, 3, 4, 5, 6, 7}},  // enter 2..7, leave 1..8: page 0 goes
      {11592, {5, 6, 7, 8, 9}},       // the end: enter 6..9 (capped), leave 5..9
      {0, {0, 1, 2, 3}},              // far back: everything beyond 4 goes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("c = " + std::to_string(row.c));
    ScrollToC(list, row.c);
    EXPECT_EQ(Sorted(list->ScrollWindow()), row.window);
    EXPECT_EQ(Loaded(list), row.window);
  }
}

TEST_F(TownListMonoTest, SmallScrollsBackAndForthLoadAndClearNothing) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  ScrollToC(list, 1449);
  std::vector<engine::GameObject*> contents;
  for (const auto& cell : list->Cells()) contents.push_back(cell->Content());
  for (int i = 0; i < 6; ++i) ScrollToC(list, i % 2 == 0 ? 1449 + 1000 : 1449 - 1000);
  ScrollToC(list, 1449);
  for (std::size_t i = 0; i < contents.size(); ++i)
    EXPECT_EQ(list->Cells()[i]->Content(), contents[i]) << "page " << i << " was loaded or cleared again";
}

TEST_F(TownListMonoTest, TheCentreSelectsAPageOnlyOverItsLeftEightyPercent) {
  for (int i = 0; i < 10; ++i) Town(Code(i), true, {.night = i == 2});
  ShowItems();
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  std::vector<int> raised;
  list->OnSelectIndexChanged = [&](int index) { raised.push_back(index); };
  struct Row {
    float centre;  // the view's centre, from the first page's left edge
    int selected;
  };
  const std::vector<Row> rows = {
      {1449 + 100, 1},   // inside page 1
      {1449 + 1159, 1},  // just inside its 80 %
      {1449 + 1300, 1},  // its last 20 %: nothing selected, the selection stays
      {2898 - 1, 1},     // still there
      {100, 0},          // page 0 again
      {1449 + 1300, 0},  // the last 20 % of page 1 keep page 0
      {2898, 2},         // the left edge of page 2
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("centre = " + std::to_string(row.centre));
    ScrollToC(list, row.centre - 1247);
    EXPECT_EQ(list->CurIndex(), row.selected);
  }
  EXPECT_EQ(raised, (std::vector<int>{1, 0, 2}));
  EXPECT_TRUE(list->DayNightManager().isNight());  // page 2 is a night town
  EXPECT_TRUE(delegate.Has("select:town_02"));
}

TEST_F(TownListMonoTest, AStoredIndexBeyondAShrunkListSelectsTheLastTown) {
  MakeTowns(3);
  TownListMono* list = MakeList(7, &delegate);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CurIndex(), 2);
  ASSERT_NE(list->CurCell(), nullptr);
  EXPECT_EQ(list->CurCell()->Item()->game_code, "town_02");
  EXPECT_TRUE(std::isfinite(ContentX(list)));
}

TEST_F(TownListMonoTest, AMoveEndsExactlyOnItsTargetAndASecondMoveWaits) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  const float from = list->ContentOffsetXForCurNormalizedPosition();
  const float target = list->ContentOffsetXForIndex(5);
  float d1 = 0, d2 = 0;
  list->GetDistanceFromCurXToTarX(from, target, 3000, 1, curve, d1, d2);
  EXPECT_NEAR(d2, 3000 * 1 / 2, 2.0);  // a linear slow-down covers half the distance at full speed
  EXPECT_NEAR(d1 + d2, target - from, 0.01);

  list->MoveTo(from, target, 1, 1, curve, 3000, d1, d2);
  EXPECT_TRUE(list->IsMoving());
  EXPECT_FALSE(list->ScrollView()->enabled());
  list->MoveTo(from, list->ContentOffsetXForIndex(0), -1, 0.5f, curve, 3000, d1, d2);  // ignored
  for (int i = 0; i < 600 && list->IsMoving(); ++i) Step();
  EXPECT_FALSE(list->IsMoving());
  EXPECT_NEAR(list->ContentOffsetXForCurNormalizedPosition(), target, 0.05);
  EXPECT_EQ(list->CurIndex(), 5);
  EXPECT_FALSE(list->ScrollView()->enabled());  // the caller enables it again
  list->SetScrollEnabled(true);
  EXPECT_TRUE(list->ScrollView()->enabled());
}

TEST_F(TownListMonoTest, TheCompanionsTimeScaleHoldsAMove) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  float scale = 0;
  TownListMono::companionTimeScale = [&] { return scale; };
  const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  const float from = list->ContentOffsetXForCurNormalizedPosition();
  list->MoveTo(from, from + 2000, 1, 0, curve, 1000, 2000, 0);
  StepFrames(30);
  EXPECT_TRUE(list->IsMoving());
  EXPECT_NEAR(list->ContentOffsetXForCurNormalizedPosition(), from, 0.05);
  scale = 1;
  for (int i = 0; i < 600 && list->IsMoving(); ++i) Step();
  EXPECT_FALSE(list->IsMoving());
  EXPECT_GT(list->ContentOffsetXForCurNormalizedPosition(), from + 1990);
}

TEST_F(TownListMonoTest, AMoveWithoutSpeedEndsAtOnceOnItsTarget) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  const float target = list->ContentOffsetXForIndex(3);
  list->MoveTo(list->ContentOffsetXForCurNormalizedPosition(), target, 1, 0.5f, curve, 0, 100, 0);
  EXPECT_FALSE(list->IsMoving());
  EXPECT_NEAR(list->ContentOffsetXForCurNormalizedPosition(), target, 0.05);
}

TEST(TownListMonoDistances, ASlowDownLongerThanTheWayGivesNoSplit) {
  const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  TownListMono list;
  float d1 = -1, d2 = -1;
  list.GetDistanceFromCurXToTarX(0, 100, 1000, 1, curve, d1, d2);  // slowing down takes ~500
  EXPECT_EQ(d1, 0);
  EXPECT_EQ(d2, 0);
  EXPECT_EQ(TownListMono::NumericalIntegration(curve, 0, 1000, 1000), 0);
  EXPECT_EQ(TownListMono::NumericalIntegration(curve, 1, 1000, 0), 0);
  // A curve that stays at 0 never slows down: the whole duration at full speed.
  EXPECT_NEAR(TownListMono::NumericalIntegration(engine::AnimationCurve::Constant(0, 1, 0), 2, 10, 1000), 20,
              1e-3);
}

// A screen so wide that the whole landscape fits the view.
class TownListFitsTheViewTest : public TownListMonoTest {
 protected:
  engine::Vector2 ScreenSize() const override { return {9000, 1536}; }
};

TEST_F(TownListFitsTheViewTest, PositionsStayFiniteAndEveryPageLoads) {
  MakeTowns(2);  // content 1576 + 2898 + 1000 = 5474, view 9000
  TownListMono* list = MakeList(1, &delegate);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->NormalizedPositionForContentOffsetX(1000), (engine::Vector2{0, 0}));
  EXPECT_EQ(list->ContentOffsetXForCurNormalizedPosition(), 0);
  const engine::Vector2 p = list->ScrollView()->normalizedPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_TRUE(std::isfinite(list->ScrollView()->content()->anchoredPosition().x));
  EXPECT_EQ(Loaded(list), (Indices{0, 1}));
  StepFrames(3);
  EXPECT_EQ(Loaded(list), (Indices{0, 1}));
  // The centre (4500 from the left, 2924 from the first page) lies beyond both pages: the stored
  // selection stays.
  EXPECT_EQ(list->CurIndex(), 1);
}

TEST_F(TownListMonoTest, BundleHoldsBalanceWhenPagesLeaveAndComeBack) {
  MakeTowns(10);
  auto& source = TownListDataSource::Instance();
  source.UseAb("town_01", "Companion");  // another feature holds one of the bundles
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  const std::set<std::string> both{"Companion", "TownListMono"};
  EXPECT_EQ(source.TagsOf("town_00"), std::set<std::string>{"TownListMono"});
  EXPECT_EQ(source.TagsOf("town_01"), both);

  ScrollToC(list, 11592, 5);  // pages 0 .. 4 leave
  EXPECT_TRUE(source.TagsOf("town_00").empty());
  EXPECT_FALSE(items[0]->IsCartoonAbLoaded());
  EXPECT_EQ(source.TagsOf("town_01"), std::set<std::string>{"Companion"});
  EXPECT_TRUE(items[1]->IsCartoonAbLoaded());

  for (int round = 0; round < 2; ++round) {
    ScrollToC(list, 0, 5);
    EXPECT_EQ(source.TagsOf("town_00"), std::set<std::string>{"TownListMono"});
    EXPECT_TRUE(items[0]->IsCartoonAbLoaded());
    EXPECT_EQ(source.TagsOf("town_01"), both);
    ScrollToC(list, 11592, 5);
    EXPECT_FALSE(items[0]->IsCartoonAbLoaded());
    EXPECT_EQ(source.TagsOf("town_01"), std::set<std::string>{"Companion"});
  }

  // Leaving the lobby releases the view's tag everywhere, and only that tag.
  engine::Object::Destroy(list->gameObject());
  StepFrames(3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(source.TagsOf(Code(i)).count("TownListMono"), 0u) << Code(i);
  EXPECT_EQ(source.TagsOf("town_01"), std::set<std::string>{"Companion"});
  EXPECT_TRUE(items[1]->IsCartoonAbLoaded());
}

TEST_F(TownListMonoTest, ATownWithoutItsArtBundleKeepsAnEmptyPage) {
  Town(Code(0));
  Town(Code(1), false);
  Town(Code(2));
  ShowItems();
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Loaded(list), (Indices{0, 2}));
  EXPECT_EQ(list->BackCells()[1]->Content(), nullptr);
  // It cannot be selected; paging over it is harmless.
  ScrollToC(list, 1449 + 100 - 1247);
  EXPECT_EQ(list->CurIndex(), 0);
  ScrollToC(list, 2898 + 100 - 1247);
  EXPECT_EQ(list->CurIndex(), 2);
  list->UpdateCellsUI();
}

TEST_F(TownListMonoTest, ADragBegunOnAPageScrollsTheListWithoutClickingIt) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  Step();
  delegate.events.clear();
  // Screen y grows upwards; the page's middle is on screen at the view's centre.
  const engine::Vector2 onPage{1247, 768};
  const float before = ContentX(list);
  engine::Input::BeginTouch(0, onPage);
  Step();
  for (int i = 1; i <= 10; ++i) {
    engine::Input::MoveTouch(0, {onPage.x - 60.0f * static_cast<float>(i), onPage.y});
    Step();
  }
  engine::Input::EndTouch(0);
  Step();
  // The drag begins with the first move past the threshold and follows the finger from there.
  EXPECT_NEAR(ContentX(list) - before, 600 - 60, 1.0);
  EXPECT_FALSE(delegate.Has("click:town_00"));

  // A tap on the same spot clicks the page under it.
  engine::Input::BeginTouch(0, onPage);
  Step();
  engine::Input::EndTouch(0);
  Step();
  EXPECT_TRUE(delegate.Has("click:town_00") || delegate.Has("click:town_01"));
}

TEST_F(TownListMonoTest, VoicesFollowTheSelection) {
  MakeTowns(10);
  TownListMono* list = MakeList(0, &delegate);
  ASSERT_NE(list, nullptr);
  StepFrames(20);
  engine::AudioSource* first = list->Cells()[0]->Audio();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->volume(), 1);
  ScrollToC(list, 1449 + 100 - 1247, 30);  // half a second: the 0.2 s fades have ended
  EXPECT_FLOAT_EQ(first->volume(), 0);
  EXPECT_FLOAT_EQ(list->Cells()[1]->Audio()->volume(), 1);
  list->MuteCurrentCellVoice();
  StepFrames(30);
  EXPECT_FLOAT_EQ(list->Cells()[1]->Audio()->volume(), 0);
  list->RestoreCurrentCellVoice();
  StepFrames(30);
  EXPECT_FLOAT_EQ(list->Cells()[1]->Audio()->volume(), 1);
}

}  // namespace
