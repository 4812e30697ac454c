// The catalogue's holder and the art bundles its items share: the shown list, the code index, tags,
// synchronous and asynchronous asset loads, and releases deferred behind loads in flight.
#include "towns/TownListDataSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/LobbyTypes.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/text_asset.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownItem.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListDataSource;
using Tags = std::set<std::string>;

// The tests work on the one data source behind TownListDataSource::Instance(), and the items reach
// the same source for their tags, so a test can hold a bundle through an item and read or drop
// that hold through Source().
class DataSourceTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  engine::RuntimePlatform HostPlatform() const override { return engine::RuntimePlatform::IPhonePlayer; }
  // The hooks are static and outlive a test. One test installs a lambda that captures its own
  // locals by reference, so the hooks are emptied here, before the base fixture shuts down.
  void TearDown() override {
    RLFramework::FrameworkSlots::Clear();
    TownListDataSource::hasPromotion = nullptr;
    NV::GameLobby::GeneralToastUI::openToastUI = nullptr;
    BridgeAppTest::TearDown();
  }

  TownListDataSource& Source() { return TownListDataSource::Instance(); }

  // With no md5 given, the art name is derived from the code: "town_a" gives "town_a_art", the
  // file name WriteBundle uses. An item and a bundle made from the same code therefore find each
  // other.
  static std::shared_ptr<TownItem> Item(const std::string& code, int type = TownItem::kTown,
                                        const std::string& md5 = "") {
    auto item = std::make_shared<TownItem>();
    item->game_code = code;
    item->item_type = type;
    item->cartoon_resource_md5 = md5.empty() ? code + "_art" : md5;
    return item;
  }
  // An art bundle for `code` with the assets "a" and "b", in P or S.
  static void WriteBundle(const std::string& root, const std::string& code, const std::string& text = "art") {
    // A failing ASSERT returns from this helper only; the calling test goes on without the bundle.
    engine::BundleWriter writer;
    const std::string base = "Assets/App/res/game_list/" + code + "/";
    ASSERT_TRUE(writer.AddAsset(base + "a", {"TextAsset"}, text + " a"));
    ASSERT_TRUE(writer.AddAsset(base + "b", {"TextAsset"}, text + " b"));
    ASSERT_TRUE(writer.WriteToFile(fs::path(root) / "CartoonDatas" / (code + "_art")));
  }
  std::string P() const { return engine::Application::persistentDataPath(); }
  // Frames until every load is done (at most a few).
  void RunUntil(const std::vector<std::shared_ptr<TownItem::AssetLoad>>& loads) {
    // Loads that are already done cost no frame. The check comes before each step, so the last one
    // sees the state after nine frames.
    for (int i = 0; i < 10; ++i) {
      bool done = true;
      for (const auto& l : loads) done = done && l->isDone();
      if (done) return;
      Step();
    }
    FAIL() << "the loads did not finish";
  }
  static std::string Text(const std::shared_ptr<TownItem::AssetLoad>& load) {
    // A load without an asset yields "(none)", so it shows up as a text mismatch instead of a null
    // dereference.
    const auto asset = load->GetAsset<engine::TextAsset>();
    return asset ? asset->text() : "(none)";
  }
};

// --- Items and the shown list.

TEST_F(DataSourceTest, TheIndexCoversEveryLoadedItem) {
  auto a = Item("town_a");
  auto a2 = Item("town_a");
  auto b = Item("town_b");
  // The list keeps both items with the code "town_a", while the index has one entry per code. The
  // second argument is what PlusSwitch returns.
  Source().SetTownItems({a, b, a2}, 0);
  EXPECT_EQ(Source().PlusSwitch(), 0);
  EXPECT_EQ(Source().OriItems().size(), 3u);
  EXPECT_TRUE(Source().TownItems().empty());        // shown only once the screen builds it
  EXPECT_EQ(Source().ItemForGameID("town_a"), a2);  // a later duplicate wins
  EXPECT_EQ(Source().ItemForGameID("town_x"), nullptr);
  // This call only fills gaps. Passing `a` rather than `a2` is what proves it, since an overwrite
  // would change the lookup below.
  Source().SetItemForGameID(a);  // present: kept as it is
  EXPECT_EQ(Source().ItemForGameID("town_a"), a2);
  auto c = Item("town_c");
  Source().SetItemForGameID(c);
  EXPECT_EQ(Source().ItemForGameID("town_c"), c);
}

TEST_F(DataSourceTest, TheShownListHoldsTownsAndPromotedItems) {
  auto a = Item("town_a");
  auto p = Item("promo_p", TownItem::kPromotion);
  auto b = Item("town_b");
  // Type 7 is neither a town nor a promotion, so this item must stay out of the shown list in all
  // three rounds.
  auto x = Item("other_x", 7);
  Source().SetTownItems({a, p, b, x}, 1);
  // Formats each shown item as code@index/showIndex. The index counts from 0 and showIndex is one
  // more, so "town_b@1/2" is the second shown item.
  const auto shown = [&] {
    std::vector<std::string> out;
    for (const auto& i : Source().TownItems())
      out.push_back(i->game_code + "@" + std::to_string(i->index) + "/" + std::to_string(i->showIndex));
    return out;
  };

  Source().UpdateDivertStatus();  // no promotion rules: nothing is promoted
  // Positions are given after filtering: town_b is third in the loaded list but gets index 1
  // because promo_p is left out.
  EXPECT_EQ(shown(), (std::vector<std::string>{"town_a@0/1", "town_b@1/2"}));

  std::vector<std::string> asked;
  // The hook records who is asked about. Ordinary towns and the item of type 7 must not reach it,
  // and one update asks once for the promotion.
  TownListDataSource::hasPromotion = [&](const TownItem& item) {
    asked.push_back(item.game_code);
    return true;
  };
  Source().UpdateDivertStatus();
  EXPECT_EQ(shown(), (std::vector<std::string>{"town_a@0/1", "promo_p@1/2", "town_b@2/3"}));
  EXPECT_EQ(asked, std::vector<std::string>{"promo_p"});
  EXPECT_EQ(p->divert_res_ab, "");  // no A/B entry for the art variant

  // The hook now refuses, yet the promotion stays shown: with the slots connected and isSubpackage
  // set, the item gets "1" in divert_res_ab and is kept on that ground.
  TownListDataSource::hasPromotion = [](const TownItem&) { return false; };
  NV::GameLobby::ConnectFrameworkSlots();
  NV::GameLobby::RegisterLobbyTypes();
  ClientAssetsManager::Instance().isSubpackage = true;
  Source().UpdateDivertStatus();
  EXPECT_EQ(shown(), (std::vector<std::string>{"town_a@0/1", "promo_p@1/2", "town_b@2/3"}));
  EXPECT_EQ(p->divert_res_ab, "1");
}

TEST_F(DataSourceTest, TagSets) {
  Source().UseAb("town_a", "TownListMono");
  Source().UseAb("town_a", "Companion");
  // Tags form a set, not a count. This second use adds nothing, so the single release of
  // "Companion" further down is enough to drop it.
  Source().UseAb("town_a", "Companion");
  Source().UseAb("town_a", "");
  EXPECT_EQ(Source().TagsOf("town_a"), (Tags{"Companion", "TownListMono"}));
  EXPECT_FALSE(Source().CanReleaseAb("town_a"));
  EXPECT_TRUE(Source().CanReleaseAb("town_none"));
  // An empty tag, a tag the town does not hold and an unknown town are all ignored, so a release
  // needs no check beforehand.
  Source().ReleaseAb("town_a", "");
  Source().ReleaseAb("town_a", "ParentsCenter");
  Source().ReleaseAb("town_none", "Companion");
  Source().ReleaseAb("town_a", "Companion");
  EXPECT_EQ(Source().TagsOf("town_a"), Tags{"TownListMono"});
  Source().ClearAb("town_a");
  EXPECT_TRUE(Source().CanReleaseAb("town_a"));
}

TEST_F(DataSourceTest, NotDownloadingZeroesTheFigures) {
  auto a = Item("town_a");
  a->TotalBytes = 100;
  a->DownloadedBytes = 40;
  a->DownloadProgress = 0.4f;
  // The query has a side effect: with no download running it resets the byte counts and the
  // progress. It has to run before the figures are compared, and 100, 40 and 0.4 all become 0.
  EXPECT_FALSE(a->IsGameDownloading());
  EXPECT_EQ(a->TotalBytes, 0);
  EXPECT_EQ(a->DownloadedBytes, 0);
  EXPECT_EQ(a->DownloadProgress, 0);
  EXPECT_FALSE(a->IsGameHeadRequesting());
  EXPECT_FALSE(a->IsGameDownloadPostProcessing());
}

// --- Art bundles.

TEST_F(DataSourceTest, ABundleOpensOnlyFromAGoodFile) {
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  fs::create_directories(fs::path(P()) / "CartoonDatas");
  // The file has the right name but the wrong content, so the load fails on opening it rather than
  // on finding it.
  std::ofstream(fs::path(P()) / "CartoonDatas" / "town_a_art") << "not a bundle";
  {
    testing_support::LogCapture log;
    EXPECT_EQ(a->LoadCartoonAb("TownListMono"), nullptr);
    EXPECT_TRUE(Source().TagsOf("town_a").empty());  // nothing recorded
  }
  // The same path now holds a real bundle. The earlier failure is not remembered, so the next load
  // opens the file.
  WriteBundle(P(), "town_a", "cached");
  ASSERT_NE(a->LoadCartoonAb("TownListMono"), nullptr);
  EXPECT_EQ(a->LoadAsset<engine::TextAsset>("a", "Companion")->text(), "cached a");
  // An empty tag uses the open bundle without taking a hold, which is why only the two named tags
  // are left at the end.
  EXPECT_TRUE(a->ContainsAsset("b", ""));
  EXPECT_FALSE(a->ContainsAsset("c", ""));
  // An asset absent from an open bundle gives null; an absent bundle makes the synchronous calls
  // throw instead.
  EXPECT_EQ(a->LoadAsset<engine::TextAsset>("c", ""), nullptr);
  EXPECT_EQ(Source().TagsOf("town_a"), (Tags{"Companion", "TownListMono"}));
}

TEST_F(DataSourceTest, AMissingBundleIsAnErrorToTheCaller) {
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  EXPECT_FALSE(a->CheckCartoonAb());
  EXPECT_THROW(a->ContainsAsset("a", "TownListMono"), TownItem::MissingBundleError);
  EXPECT_THROW(a->LoadAsset<engine::TextAsset>("a", "TownListMono"), TownItem::MissingBundleError);
  // The asynchronous call does not throw for a missing bundle. The caller finds out from the
  // finished load, which has a null asset and an error text. No tag is left behind that would need
  // a release.
  auto load = a->LoadAssetAsync<engine::TextAsset>("a", "TownListMono");
  RunUntil({load});
  EXPECT_EQ(load->asset(), nullptr);
  EXPECT_NE(load->error().find("missing"), std::string::npos);
  EXPECT_TRUE(Source().TagsOf("town_a").empty());
  // A hostile art name opens nothing either.
  auto hostile = Item("town_h", TownItem::kTown, "../town_a_art");
  testing_support::LogCapture log;
  EXPECT_FALSE(hostile->CheckCartoonAb());
}

TEST_F(DataSourceTest, TheBundleGoesWithItsLastTag) {
  WriteBundle(P(), "town_a");
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  const std::shared_ptr<engine::TextAsset> art = a->LoadAsset<engine::TextAsset>("a", "TownListMono");
  ASSERT_NE(art, nullptr);
  // The reference is checked after the last tag goes. `art` still owns its shared pointer then, so
  // a false reference means the engine destroyed the asset, not that its last owner let go.
  engine::Ref<engine::TextAsset> artRef(art.get());
  ASSERT_NE(a->LoadCartoonAb("Companion"), nullptr);
  // One hold of two goes. The bundle closes only when the tag set becomes empty, which the next
  // Unload brings about.
  a->Unload("TownListMono");
  EXPECT_TRUE(a->IsCartoonAbLoaded());
  a->Unload("Companion");
  EXPECT_FALSE(a->IsCartoonAbLoaded());
  EXPECT_FALSE(artRef) << "the assets go with the bundle";
  // It opens again on the next use (the file is not held open by the engine any more).
  EXPECT_TRUE(a->CheckCartoonAb());
}

TEST_F(DataSourceTest, RemoveAbByTagReleasesThatTagEverywhere) {
  WriteBundle(P(), "town_a");
  WriteBundle(P(), "town_b");
  auto a = Item("town_a");
  auto b = Item("town_b");
  Source().SetTownItems({a, b}, 1);
  // Town a is held by two tags and town b by one, so removing "Companion" must close b and leave a
  // open.
  a->LoadCartoonAb("Companion");
  a->LoadCartoonAb("TownListMono");
  b->LoadCartoonAb("Companion");
  // An empty tag matches no hold, so nothing is released.
  Source().RemoveAbByTag("");
  EXPECT_TRUE(b->IsCartoonAbLoaded());
  Source().RemoveAbByTag("Companion");
  EXPECT_TRUE(a->IsCartoonAbLoaded());
  EXPECT_EQ(Source().TagsOf("town_a"), Tags{"TownListMono"});
  EXPECT_FALSE(b->IsCartoonAbLoaded());
}

TEST_F(DataSourceTest, ConcurrentLoadsOfOneAssetShareTheLoad) {
  WriteBundle(P(), "town_a");
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  // This call starts the load of "a" and the next one joins it. The load of "b" runs separately
  // and, with its empty tag, adds no hold.
  auto first = a->LoadAssetAsync<engine::TextAsset>("a", "TownListMono");
  auto second = a->LoadAssetAsync<engine::TextAsset>("a", "Companion");
  auto other = a->LoadAssetAsync<engine::TextAsset>("b", "");
  EXPECT_FALSE(first->isDone());
  // A synchronous load meanwhile is served at once from the open bundle, as the same asset.
  const auto now = a->LoadAsset<engine::TextAsset>("a", "");
  ASSERT_NE(now, nullptr);
  RunUntil({first, second, other});
  // These compare pointers: both callers and the synchronous load must get one and the same
  // object, not equal copies.
  EXPECT_EQ(first->asset(), second->asset());
  EXPECT_EQ(first->asset(), now);
  EXPECT_EQ(Text(first), "art a");
  EXPECT_EQ(Text(other), "art b");
  // The second caller joined the load that was running: only the tag that started it holds the bundle.
  EXPECT_EQ(Source().TagsOf("town_a"), (Tags{"TownListMono"}));
}

TEST_F(DataSourceTest, AReleaseWaitsForLoadsInFlight) {
  WriteBundle(P(), "town_a");
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  a->LoadCartoonAb("Companion");
  auto load = a->LoadAssetAsync<engine::TextAsset>("a", "TownListMono");
  // The load of "a" is still running, so the release is put off. Until it runs, the tag stays in
  // the set and the bundle stays open, even after the second Unload.
  a->Unload("TownListMono");
  EXPECT_TRUE(a->IsUnloadDeferred());
  a->Unload("Companion");  // queued behind the first release
  EXPECT_TRUE(a->IsCartoonAbLoaded());
  EXPECT_EQ(Source().TagsOf("town_a"), (Tags{"Companion", "TownListMono"}));
  RunUntil({load});
  // Released while it ran: the caller gets nothing, without an error.
  EXPECT_EQ(load->asset(), nullptr);
  // The empty error tells a load released on the way from one that failed, such as a missing
  // bundle, which sets a text.
  EXPECT_EQ(load->error(), "");
  // The queued releases run after the load has ended, so they get two more frames before the tags
  // are checked.
  StepFrames(2);
  EXPECT_FALSE(a->IsUnloadDeferred());
  EXPECT_TRUE(Source().TagsOf("town_a").empty());
  EXPECT_FALSE(a->IsCartoonAbLoaded());
}

TEST_F(DataSourceTest, ADeferredReleaseKeepsBundlesOtherTagsHold) {
  WriteBundle(P(), "town_a");
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  a->LoadCartoonAb("ParentsCenter");
  auto load = a->LoadAssetAsync<engine::TextAsset>("a", "TownListMono");
  // Removal by tag is deferred behind a running load just as Unload is. When it runs it takes away
  // its own tag only, so "ParentsCenter" keeps the bundle open.
  Source().RemoveAbByTag("TownListMono");
  EXPECT_TRUE(a->IsUnloadDeferred());
  RunUntil({load});
  StepFrames(2);
  EXPECT_EQ(Source().TagsOf("town_a"), Tags{"ParentsCenter"});
  EXPECT_TRUE(a->IsCartoonAbLoaded());
}

TEST_F(DataSourceTest, ANewLoadStopsAWaitingRelease) {
  WriteBundle(P(), "town_a");
  auto a = Item("town_a");
  Source().SetTownItems({a}, 1);
  auto first = a->LoadAssetAsync<engine::TextAsset>("a", "TownListMono");
  a->Unload("TownListMono");
  ASSERT_TRUE(a->IsUnloadDeferred());
  // A new load on the same item cancels the waiting release, even for another asset and another
  // tag. The first load then delivers its asset instead of coming back empty.
  auto second = a->LoadAssetAsync<engine::TextAsset>("b", "Companion");
  EXPECT_FALSE(a->IsUnloadDeferred());
  RunUntil({first, second});
  // Extra frames give a release that was still queued time to run, so the checks below would
  // notice it.
  StepFrames(3);
  EXPECT_EQ(Text(first), "art a");
  EXPECT_EQ(Text(second), "art b");
  // The stopped release's tag still holds the bundle.
  EXPECT_EQ(Source().TagsOf("town_a"), (Tags{"Companion", "TownListMono"}));
  EXPECT_TRUE(a->IsCartoonAbLoaded());
}

TEST_F(DataSourceTest, AnItemNobodySharesCannotLoadOverFrames) {
  WriteBundle(P(), "town_a");
  // This item lives on the stack with no shared_ptr owner, unlike those from Item(). Its
  // asynchronous load finishes with an error and no asset.
  TownItem plain;
  plain.game_code = "town_a";
  plain.cartoon_resource_md5 = "town_a_art";
  auto load = plain.LoadAssetAsync<engine::TextAsset>("a", "");
  RunUntil({load});
  EXPECT_EQ(load->asset(), nullptr);
  EXPECT_FALSE(load->error().empty());
  // Its synchronous loads and releases still work.
  EXPECT_NE(plain.LoadAsset<engine::TextAsset>("a", "TownListMono"), nullptr);
  // The tag just taken is the only hold, so this release closes the bundle at once, although the
  // item was never given to SetTownItems.
  plain.Unload("TownListMono");
  EXPECT_FALSE(plain.IsCartoonAbLoaded());
}

}  // namespace
