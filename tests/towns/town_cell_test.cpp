// Town cells over packed town art: the button's states from the download manager and the install
// record, the progress figures, the video button and its guide shake, the promotion art variant, and
// towns whose art bundle is missing.
#include "towns/TownCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "extensions/UIButtonExtension.h"
#include "platform/engine/md5.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/skeleton/track_entry.h"
#include "platform/tween/control.h"
#include "tests/towns/town_list_fixture.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/GameCache.h"

namespace {

using NV::GameLobby::DownloadManager;
using NV::GameLobby::TownCell;
using NV::GameLobby::TownItem;
using State = TownCell::ButtonState;

// Counts the cell's callbacks, so a test can check that one fired exactly once. A null screen
// means the delegate offers no area, which IsBtnInScreen has to answer with false.
class RecordingCellDelegate : public NV::GameLobby::TownCellDelegate {
 public:
  void TownCellDidClickButton(TownCell&, NV::Third::Extension::UIButtonExtension*) override { ++clicks; }
  void TownCellContentDidLoad(TownCell&, engine::GameObject*) override { ++loads; }
  void TownCellContentWillClear(TownCell&, engine::GameObject*) override { ++clears; }
  void TownCellDidClickBtnVideo(TownCell&) override { ++videoClicks; }
  engine::RectTransform* TownCellGetScreenRectTransform(TownCell&) override { return screen; }
  int clicks = 0, loads = 0, clears = 0, videoClicks = 0;
  engine::RectTransform* screen = nullptr;
};

// A head whose package is one zip of one file.
std::string HeadJson(const std::string& code) {
  // The exact text matters here: TownWithHead digests this string, so any change to it also
  // changes the game_json_md5 the town carries.
  return R"({"name":")" + code + R"(","time":"2","game":{"scene":"Main","assembly":"Scripts/a.dll"},)" +
         R"("reslist":[["code/a.dll",3]],"reshash":{"Scripts/a.dll":0},"zip":["resfile.zip",10]})";
}

class TownCellTest : public towns_testing::TownListTest {
 protected:
  // The base set-up has to run first, because the page is hung under the inherited canvas, which
  // is dereferenced here.
  void SetUp() override {
    TownListTest::SetUp();
    DownloadManager::Instance()->Init();
    page = engine::GameObject::Create("Pages", std::make_unique<engine::RectTransform>());
    page->transform()->SetParent(canvas->transform(), false);
  }

  // A town whose remote head is written (so it is not missing), not installed.
  std::shared_ptr<TownItem> TownWithHead(const std::string& code) {
    // The digest is taken from the same string that is written, so the item's game_json_md5 and
    // the stored head agree. Nothing is installed, so a cell loaded from this item starts in
    // CanDownload.
    auto item = Town(code);
    const std::string head = HeadJson(code);
    item->game_json_md5 = engine::Md5Hex(head);
    WriteHead(code, item->game_json_md5, head);
    ShowItems();
    return item;
  }
  // The town's files in place and recorded as installed, as the end of a download leaves them.
  void Install(const std::string& code) {
    // Both the file and the record are put in place. No cell hears of it, so a test has to call
    // UpdateUI afterwards to see the button change to Play.
    Write(TownFolder(code) / "resfile" / "code" / "a.dll", "dll");
    NV::GameLobby::ClientAssetsManager::Instance().GameCache->SaveDownloaded(code);
  }

  // The page offset is the town's index times the page width: index 0 gives x = 0, index 1 gives x
  // = 1449. The delegate is set after construction, so the counters only see what the cell reports
  // from then on. It points at a member of the fixture, which outlives the cells local to a test
  // body.
  std::unique_ptr<TownCell> MakeCell(const std::shared_ptr<TownItem>& item,
                                     std::shared_ptr<const engine::Prefab> videoTemplate = nullptr) {
    auto cell =
        std::make_unique<TownCell>(item, engine::Vector2{1449.0f * static_cast<float>(item->index), 0},
                                   engine::Vector2{1449, 1536}, page->transform(), videoTemplate);
    cell->Delegate = &delegate;
    return cell;
  }
  // Needs loaded content. The result is null when the art has no button spine, and Current and
  // Next dereference it without a check, so tests assert the content or the state before using
  // them.
  static skeleton::AnimationState* ButtonAnimation(TownCell& cell) {
    auto* spine = engine::Ref<engine::GameObject>(cell.Content())->transform()->Find("btn_town/btn_spine");
    return spine ? spine->gameObject()->GetComponent<skeleton::SkeletonGraphic>()->animationState() : nullptr;
  }
  static std::string Current(TownCell& cell) {
    auto entry = ButtonAnimation(cell)->GetCurrent(0);
    return entry ? entry->animation().name : "(none)";
  }
  // Gives the animation queued behind the playing one. "(none)" stands both for an empty track and
  // for nothing queued, so it is read together with Current.
  static std::string Next(TownCell& cell) {
    auto entry = ButtonAnimation(cell)->GetCurrent(0);
    return entry && entry->next() ? entry->next()->animation().name : "(none)";
  }
  static engine::Text* TextAt(TownCell& cell, const std::string& name) {
    auto* t = cell.Content()->transform()->Find("btn_town/btn_spine/" + name);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  }
  // The horizontal place of the main button tells whether room was made for a video button: 0 when
  // it stands alone, 100 when it shares the row.
  static float BtnX(TownCell& cell) {
    return static_cast<engine::RectTransform*>(cell.Btn()->transform())->anchoredPosition().x;
  }

  // Parent of the pages the cells create. It has to exist before MakeCell, which takes its
  // transform.
  engine::GameObject* page = nullptr;
  RecordingCellDelegate delegate;
};

// The first town only takes index 0, so that the second one gets index 1 and with it the name
// Page_1 and the offset 1449 * 1.
TEST_F(TownCellTest, ThePageSitsAtItsIndexAndTheArtFillsIt) {
  auto item = TownWithHead(Code(0));
  auto second = TownWithHead(Code(1));
  auto cell = MakeCell(second);
  auto* rect = static_cast<engine::RectTransform*>(cell->PageObject()->transform());
  EXPECT_EQ(cell->PageObject()->name(), "Page_1");
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{1449, 0}));
  // With the pivot at (0, 1), the anchored position places the page's top left corner, so
  // neighbouring pages join without a gap.
  EXPECT_EQ(rect->pivot(), (engine::Vector2{0, 1}));
  EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{1449, 1536}));
  cell->LoadData();
  ASSERT_NE(cell->Content(), nullptr);
  EXPECT_EQ(delegate.loads, 1);
  cell->LoadData();  // loaded already: nothing
  EXPECT_EQ(delegate.loads, 1);
  EXPECT_EQ(cell->BtnState(), State::CanDownload);
  EXPECT_EQ(Current(*cell), "idle_download");
  cell->Clear();
  EXPECT_EQ(cell->Content(), nullptr);
  EXPECT_EQ(delegate.clears, 1);
  cell->UpdateUI();  // nothing without art
}

TEST_F(TownCellTest, APromotionItemAlwaysShowsPlay) {
  auto item = Town(Code(0));
  item->item_type = TownItem::kPromotion;
  // Half of 1000 bytes looks like a download under way. The item type has to win over these
  // figures, so the button is Play and the progress text stays hidden.
  item->DownloadProgress = 0.5f;
  item->TotalBytes = 1000;
  NV::GameLobby::TownListDataSource::hasPromotion = [](const TownItem&) { return true; };
  ShowItems();
  auto cell = MakeCell(item);
  cell->LoadData();
  ASSERT_NE(cell->Content(), nullptr);
  EXPECT_EQ(cell->BtnState(), State::Play);
  EXPECT_EQ(Current(*cell), "idle_play");
  EXPECT_FALSE(TextAt(*cell, "text_progress")->gameObject()->activeSelf());
}

TEST_F(TownCellTest, APromotionItemAsksForItsBArtWhenTheBundleHasIt) {
  struct Row {
    const char* divert;
    bool bundleHasB;
    bool showsB;
  };
  // The _b art needs both the flag "1" and a bundle that holds it. With the flag but no such art
  // the cell falls back to the default art, and with "0" the _b art is ignored even though it is
  // there.
  const Row rows[] = {{"1", true, true}, {"1", false, false}, {"0", true, false}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.divert) + (row.bundleHasB ? " with _b" : " without _b"));
    // A fresh code per row keeps the bundle of one row from serving the next.
    auto item = Town(Code(n++), true, {.variantB = row.bundleHasB});
    item->item_type = TownItem::kPromotion;
    item->divert_res_ab = row.divert;
    auto cell = MakeCell(item);
    cell->LoadData();
    ASSERT_NE(cell->Content(), nullptr);
    EXPECT_EQ(cell->Content()->transform()->Find("variant_b") != nullptr, row.showsB);
  }
}

TEST_F(TownCellTest, DownloadingShowsTheProgressThenPlayAnnouncesItself) {
  auto item = TownWithHead(Code(0));
  auto cell = MakeCell(item);
  cell->LoadData();
  ASSERT_NE(cell->Content(), nullptr);
  EXPECT_EQ(cell->BtnState(), State::CanDownload);

  // The request alone gives Requesting. It takes a frame for the manager to report the game as
  // downloading, so the two states are checked on either side of Step.
  DownloadManager::Instance()->DownloadGameV3(*item);
  cell->UpdateUI();
  EXPECT_EQ(cell->BtnState(), State::Requesting);
  EXPECT_EQ(Current(*cell), "loading2");
  Step();
  ASSERT_TRUE(DownloadManager::Instance()->IsGameDownloading(Code(0)));
  cell->UpdateUI();
  EXPECT_EQ(cell->BtnState(), State::Downloading);
  EXPECT_EQ(Current(*cell), "loading1");
  ASSERT_NE(cell->ProgressUpdater(), nullptr);
  EXPECT_TRUE(cell->ProgressUpdater()->enabled());
  EXPECT_TRUE(TextAt(*cell, "text_progress")->gameObject()->activeSelf());

  // The test writes the figures a transfer would report. 0.456 is shown as 45, cut rather than
  // rounded to 46, and the size is 0.456 * 50.0 = 22.8, counted in units of 1048576 bytes.
  item->DownloadProgress = 0.456f;
  item->TotalBytes = 50.0 * 1048576;
  Step(0.1);
  Step(1.0);  // a frame of a second catches the shown value up at once
  EXPECT_FLOAT_EQ(cell->ProgressUpdater()->PresentProgress(), 0.456f);
  EXPECT_EQ(TextAt(*cell, "text_progress")->text(), "<size=36>45</size><size=20>%</size>");
  EXPECT_EQ(TextAt(*cell, "text_size")->text(), "22.8M/50.0M");
  cell->UpdateUI();  // again while downloading: the bar is not restarted
  EXPECT_EQ(Current(*cell), "loading1");

  Install(Code(0));
  // Cancelling ends the downloading state, so the next UpdateUI goes by the install record and
  // finds Play.
  DownloadManager::Instance()->CancelAllTask();
  cell->UpdateUI();
  EXPECT_EQ(cell->BtnState(), State::Play);
  // Coming from Downloading, show_play runs first and idle_play waits behind it on the same track.
  EXPECT_EQ(Current(*cell), "show_play");
  EXPECT_EQ(Next(*cell), "idle_play");
  EXPECT_FALSE(TextAt(*cell, "text_progress")->gameObject()->activeSelf());
  EXPECT_FALSE(cell->ProgressUpdater()->enabled());
}

// The cell's previous state decides the animation. Without a download seen in between, idle_play
// starts at once and nothing is queued.
TEST_F(TownCellTest, PlayAfterCanDownloadGoesStraightToIdle) {
  auto item = TownWithHead(Code(0));
  auto cell = MakeCell(item);
  cell->LoadData();
  ASSERT_EQ(cell->BtnState(), State::CanDownload);
  Install(Code(0));
  cell->UpdateUI();
  EXPECT_EQ(cell->BtnState(), State::Play);
  EXPECT_EQ(Current(*cell), "idle_play");
  EXPECT_EQ(Next(*cell), "(none)");
}

TEST_F(TownCellTest, TheVideoButtonNeedsAnIntroVideoAndATemplate) {
  const auto videoTemplate = engine::Prefab::FromText(BtnVideoTemplateText(), "TownBtnVideo");
  ASSERT_NE(videoTemplate, nullptr);
  struct Row {
    bool video;
    bool withTemplate;
    float btnX;
  };
  // Only the row with both a video and a template gets the second button and moves the main one by
  // 100. Either one missing leaves it at 0.
  const Row rows[] = {{true, true, 100}, {true, false, 0}, {false, true, 0}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.video ? "video" : "no video") + (row.withTemplate ? ", template" : ""));
    auto item = TownWithHead(Code(n++));
    if (row.video)
      item->introduction_video = TownItem::IntroductionVideo{.show = 1, .url = "http://127.0.0.1/v.mp4"};
    auto cell = MakeCell(item, row.withTemplate ? videoTemplate : nullptr);
    cell->LoadData();
    ASSERT_NE(cell->Btn(), nullptr);
    EXPECT_FLOAT_EQ(BtnX(*cell), row.btnX);
    EXPECT_EQ(cell->BtnVideo() != nullptr, row.video && row.withTemplate);
    if (cell->BtnVideo() == nullptr) continue;
    auto* videoRect = static_cast<engine::RectTransform*>(cell->BtnVideo()->transform());
    EXPECT_EQ(videoRect->anchoredPosition(), (engine::Vector2{-100, -520}));
    // Sharing one parent puts both buttons in the same coordinates, so -100 and 100 lie evenly
    // around the middle.
    EXPECT_EQ(cell->BtnVideo()->transform()->parent(), cell->Btn()->transform()->parent());
    cell->UpdateUI();  // an existing button stays
    // Still 100 after a second update: the shift is not added again.
    EXPECT_FLOAT_EQ(BtnX(*cell), 100);
  }
}

TEST_F(TownCellTest, TheGuideShakeRunsOnceAndStopsWithTheCell) {
  const auto videoTemplate = engine::Prefab::FromText(BtnVideoTemplateText(), "TownBtnVideo");
  auto item = TownWithHead(Code(0));
  item->introduction_video = TownItem::IntroductionVideo{.show = 1, .url = "http://127.0.0.1/v.mp4"};
  auto cell = MakeCell(item, videoTemplate);
  cell->StopVideoGuideAnimation();  // nothing runs: nothing happens
  cell->PlayVideoGuideAnimation();  // no art yet, no button: nothing
  EXPECT_FALSE(cell->IsVideoGuidePlaying());
  cell->LoadData();
  ASSERT_NE(cell->BtnVideo(), nullptr);
  // Counted after loading, so tweens the art itself may have started belong to the baseline.
  const int before = tween::TotalActiveTweens();
  cell->PlayVideoGuideAnimation();
  cell->PlayVideoGuideAnimation();
  // Two calls add one tween, because a call made while the shake runs starts no other.
  EXPECT_EQ(tween::TotalActiveTweens(), before + 1);
  EXPECT_TRUE(cell->IsVideoGuidePlaying());
  EXPECT_TRUE(cell->BtnVideoGuide()->activeSelf());
  StepFrames(10);
  cell->StopVideoGuideAnimation();
  EXPECT_FALSE(cell->IsVideoGuidePlaying());
  EXPECT_FALSE(cell->BtnVideoGuide()->activeSelf());

  // Clearing the page stops a running shake with it, so none runs on a destroyed button.
  cell->PlayVideoGuideAnimation();
  ASSERT_TRUE(cell->IsVideoGuidePlaying());
  cell->Clear();
  EXPECT_FALSE(cell->IsVideoGuidePlaying());
  // A few frames pass before the count is compared with the baseline, so a shake left running by
  // Clear would still show up in it.
  StepFrames(5);
  EXPECT_EQ(tween::TotalActiveTweens(), before);
}

TEST_F(TownCellTest, ATownWithoutItsArtBundleKeepsAnEmptyPage) {
  // The false leaves the town without its art bundle. Neither way of loading may throw or report a
  // load, and Clear has to cope with a page that never got content.
  auto item = Town(Code(0), false);
  item->item_type = TownItem::kPromotion;
  item->divert_res_ab = "1";  // the "_b" test asks the missing bundle first
  ShowItems();
  auto cell = MakeCell(item);
  EXPECT_NO_THROW(cell->LoadData());
  EXPECT_NO_THROW(cell->LoadDataAsync());
  StepFrames(3);
  EXPECT_EQ(cell->Content(), nullptr);
  EXPECT_EQ(delegate.loads, 0);
  EXPECT_FALSE(cell->IsBtnInScreen());
  cell->Clear();

  // The back cell gets no delegate here and must also stay empty on both ways of loading.
  NV::GameLobby::TownBackCell back(item, {0, 0}, {1449, 1536}, page->transform());
  EXPECT_NO_THROW(back.LoadData());
  back.LoadDataAsync();
  StepFrames(3);
  EXPECT_EQ(back.Content(), nullptr);
}

TEST_F(TownCellTest, AnAsynchronousLoadClearedBeforeItArrivesIsDropped) {
  auto item = TownWithHead(Code(0));
  auto cell = MakeCell(item);
  cell->LoadDataAsync();
  // Clear comes before any frame has run, so the pending load must neither fill the page nor reach
  // the delegate when it completes.
  cell->Clear();
  StepFrames(5);
  EXPECT_EQ(cell->Content(), nullptr);
  EXPECT_EQ(delegate.loads, 0);
  // The dropped load must not block a later one. The loop ends as soon as the content arrives and
  // gives up after 10 frames, so a load that fails shows as a failed check, not as a hang.
  cell->LoadDataAsync();
  for (int i = 0; i < 10 && cell->Content() == nullptr; ++i) Step();
  EXPECT_NE(cell->Content(), nullptr);
  EXPECT_EQ(delegate.loads, 1);
  EXPECT_TRUE(item->IsCartoonAbLoaded());
  // The bundle is held while the page shows it. Clear gives it up, and the item reports it
  // unloaded within the next frames.
  cell->Clear();
  StepFrames(3);
  EXPECT_FALSE(item->IsCartoonAbLoaded());
}

TEST_F(TownCellTest, TheButtonIsOnScreenWhenItOverlapsTheDelegatesArea) {
  auto item = TownWithHead(Code(0));
  auto cell = MakeCell(item);
  cell->LoadData();
  auto* area = engine::GameObject::Create("Area", std::make_unique<engine::RectTransform>());
  auto* areaRect = static_cast<engine::RectTransform*>(area->transform());
  areaRect->SetParent(canvas->transform(), false);
  areaRect->set_sizeDelta({2494, 1536});
  // Laid over the button itself, so the two overlap whatever the layout of the art.
  areaRect->set_position(cell->Btn()->transform()->position());
  EXPECT_FALSE(cell->IsBtnInScreen());  // no area given
  delegate.screen = areaRect;
  EXPECT_TRUE(cell->IsBtnInScreen());
  // A move of 10000 is about four times the area's width of 2494, which takes it clear of the
  // button.
  areaRect->set_anchoredPosition({10000, 0});
  EXPECT_FALSE(cell->IsBtnInScreen());
}

}  // namespace
