// The installed-town flags: computed from the town's files, answered from the record once there is one,
// kept in memory and written only when the app quits; heads in the download folder or the package; a
// town's removal.
#include "towns/GameCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/savestore/save_store.h"
#include "tests/common/log_capture.h"
#include "tests/towns/download_fixture.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::GameCache;
using NV::GameLobby::TownItem;

constexpr const char* kHead =
    R"({"name":"town_a","time":"1","reslist":[["bundles/main.bundle",1],["code/a.dll",1]],"reshash":{}})";

class GameCacheTest : public towns_testing::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    cache = std::make_unique<GameCache>();
    item = Item("town_a", "h1");
  }
  void TearDown() override {
    cache.reset();
    DownloadTest::TearDown();
  }
  void InstallFiles(const std::string& code = "town_a") {
    Write(TownFolder(code) / "resfile" / "bundles" / "main.bundle", "m");
    Write(TownFolder(code) / "resfile" / "code" / "a.dll", "d");
  }
  // What a new process would read: the memory copy goes, the disk file stays.
  void Restart() {
    cache.reset();
    savestore::DiscardAllCachedFiles();
    cache = std::make_unique<GameCache>();
  }

  std::unique_ptr<GameCache> cache;
  std::shared_ptr<TownItem> item;
};

TEST_F(GameCacheTest, TheFileIsNamedByTheDigestOfItsWord) {
  EXPECT_EQ(fs::path(cache->settings().path),
            fs::path(P()) / "AppData" / "GameCache" / "e731a22d7aa904bd15567b281a5b6b47");
  EXPECT_TRUE(fs::is_directory(fs::path(P()) / "AppData" / "GameCache"));
}

TEST_F(GameCacheTest, AnInstalledTownIsRecordedAndThenAnsweredFromTheRecord) {
  EXPECT_EQ(cache->IsDownloaded(*item), nullptr);  // no head at all
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));

  WriteHead("town_a", "h1", kHead);
  item->ResetManifest();
  InstallFiles();
  const auto head = cache->IsDownloaded(*item);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->manifest.name, "town_a");

  // Once recorded, the files are not looked at again.
  fs::remove_all(TownFolder("town_a") / "resfile");
  EXPECT_TRUE(cache->IsDownloadedFromCache(*item));
  // A fresh computation sees the loss and records it.
  EXPECT_EQ(cache->IsDownloaded(*item), nullptr);
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));
}

TEST_F(GameCacheTest, AHeadThatNamesAnotherTownIsNotThisTownsInstall) {
  // Every file the head lists is present under the town it names, but it is not this town's head.
  WriteHead("town_a", "h1", R"({"name":"town_b","time":"1","reslist":[["x.ab",1]],"reshash":{}})");
  Write(TownFolder("town_b") / "resfile" / "x.ab", "x");
  EXPECT_EQ(cache->IsDownloaded(*item), nullptr);
  EXPECT_EQ(cache->CanEnterGame(*item), nullptr);
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));
}

TEST_F(GameCacheTest, RecordsReachTheDiskOnlyWhenTheAppQuits) {
  cache->SaveDownloaded("town_a");
  EXPECT_FALSE(fs::exists(cache->settings().path));
  Restart();
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));  // lost with the run that never quit

  cache->SaveDownloaded("town_a");
  engine::Engine::Get().SendApplicationQuit();
  EXPECT_TRUE(fs::exists(cache->settings().path));
  Restart();
  EXPECT_TRUE(cache->IsDownloadedFromCache(*item));
}

TEST_F(GameCacheTest, ADamagedFileGivesWayToFreshRecords) {
  const std::string path = cache->settings().path;
  cache.reset();
  savestore::DiscardAllCachedFiles();
  Write(path, "not a save file");
  testing_support::LogCapture log;
  cache = std::make_unique<GameCache>();
  EXPECT_GT(log.Count(engine::LogType::Error), 0);  // the store says what was wrong
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));
  cache->SaveDownloaded("town_a");
  engine::Engine::Get().SendApplicationQuit();
  Restart();
  EXPECT_TRUE(cache->IsDownloadedFromCache(*item));
}

TEST_F(GameCacheTest, EnteringPrefersTheRemoteHeadThenTheInstalledOne) {
  EXPECT_EQ(cache->CanEnterGame(*item), nullptr);
  WriteHead("town_a", "", R"({"name":"town_a","time":"1","reslist":[["old.ab",1]],"reshash":{}})");
  WriteHead("town_a", "h1", kHead);
  Write(TownFolder("town_a") / "resfile" / "old.ab", "o");
  auto entered = cache->CanEnterGame(*item);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->manifest.reslist->front().name, "old.ab");  // the remote head is not complete yet

  // Files of the remote head's names are not its install until the install records them as such.
  InstallFiles();
  entered = cache->CanEnterGame(*item);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->manifest.reslist->size(), 1u);
  RecordInstall("town_a", kHead);
  entered = cache->CanEnterGame(*item);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->manifest.reslist->size(), 2u);
}

TEST_F(GameCacheTest, SavedFilesCountOnlyInSubFolders) {
  EXPECT_FALSE(cache->HasAnySavedGameRes("town_a"));
  Write(TownFolder("town_a") / "resfile" / "loose.ab", "x");
  EXPECT_FALSE(cache->HasAnySavedGameRes("town_a"));
  fs::create_directories(TownFolder("town_a") / "resfile" / "bundles");
  EXPECT_TRUE(cache->HasAnySavedGameRes("town_a"));
  EXPECT_FALSE(cache->HasAnySavedGameRes(".."));
}

TEST_F(GameCacheTest, HeadsAreFoundInTheDownloadFolderOrThePackage) {
  EXPECT_FALSE(cache->IsGameHeadExists("town_a", "h1"));
  WriteHead("town_a", "h1", kHead);
  EXPECT_TRUE(cache->IsGameHeadExists("town_a", "h1"));
  EXPECT_FALSE(cache->IsGameHeadExists("town_a", "h2"));
  Write(fs::path(S()) / "GameDatas" / "town_a" / "android" / "sublist" / "h2", kHead);
  EXPECT_TRUE(cache->IsGameHeadExists("town_a", "h2"));
  // A digest that would climb out of the folder names no file.
  Write(TownFolder("town_a") / "h3", kHead);
  EXPECT_FALSE(cache->IsGameHeadExists("town_a", "../h3"));
}

TEST_F(GameCacheTest, DeletingATownRemovesItsFilesAndRecordButKeepsItsHeads) {
  WriteHead("town_a", "h1", kHead);
  InstallFiles();
  ASSERT_NE(cache->IsDownloaded(*item), nullptr);
  cache->DeleteGame("town_a");
  EXPECT_FALSE(fs::exists(TownFolder("town_a") / "resfile"));
  EXPECT_TRUE(fs::exists(TownFolder("town_a") / "sublist" / "h1"));
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));  // computed again: the files are gone
  cache->DeleteGame("town_missing");                  // nothing to delete is no error
}

}  // namespace
