// Installing towns from zip archives built here: the full package replacing "resfile", patches laid over
// it in the head's order, all-or-nothing installs that leave the older files after a damaged or hostile
// archive, recovery from an install cut short; removing a town inside its own folder only; its size.
#include "towns/GameInstaller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/towns/package_files.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::GameCache;
using NV::GameLobby::GameInstaller;
using NV::GameLobby::IOException;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListDataSource;
using testing_support::LogCapture;
using towns_testing::MakeZip;
using towns_testing::Tree;

using Files = std::map<std::string, std::string>;  // relative path -> content

// The head texts below carry this same name in their "name" field. A head that names another town
// doesn't count as this town's install, so the two must change together.
constexpr const char* kCode = "town_sample";

// The parent folders are made first because an ofstream creates only the file. Binary mode keeps
// the bytes as given, which matters for the archive fragments and for tests that count bytes.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// A file that can't be opened reads as an empty string, because the stream iterators are at their
// end at once.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Files already under the root that the map doesn't name stay there. A test that needs exactly
// this tree removes the folder first.
void WriteTree(const fs::path& root, const Files& files) {
  for (const auto& [name, content] : files) Write(root / name, content);
}

class GameInstallTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  void SetUp() override {
    BridgeAppTest::SetUp();
    town_ = *AppRunningEnvironment::GetThirdGameRootPath(kCode);
  }
  void TearDown() override {
    // The cache goes while the environment of the base fixture still stands, since it works with
    // the engine and with files there.
    cache_.reset();
    BridgeAppTest::TearDown();
  }

  fs::path town() const { return town_; }
  fs::path resfile() const { return town_ / "resfile"; }
  fs::path zipFolder() const { return town_ / "zip"; }
  fs::path patchFolder() const { return town_ / "patch"; }

  // Steps frames until the operation is done: the work runs on a worker thread. Bounded by real time,
  // yielding between frames; never sleeps.
  bool Await(const std::shared_ptr<GameInstaller::UnpackOperation>& op) {
    // The steady clock isn't moved by changes to the system time. After 20 seconds the loop gives
    // up and the function returns false, so a stuck operation fails its test instead of hanging
    // the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!op->isDone() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::yield();
    }
    return op->isDone();
  }

  // What a full or patch install leaves: the installed files and whether the pending folder is gone.
  struct Result {
    // Two flags, because success doesn't imply a change: with nothing pending an install succeeds
    // and installed stays false. A failed one leaves both false.
    bool succeeded = false;
    bool installed = false;
    Files files{};
  };
  // Runs one install to its end and reads the outcome back from disk. The pending folder must be
  // gone after failures too, so this check holds for every caller. patchList matters only when
  // full is false.
  Result Install(bool full, std::vector<std::string> patchList = {}) {
    auto op = full ? GameInstaller::UnzipGameZip(kCode) : GameInstaller::UnzipGamePatch(kCode, patchList);
    EXPECT_TRUE(Await(op));
    EXPECT_FALSE(fs::exists(full ? zipFolder() : patchFolder())) << "the pending folder is removed";
    return {op->succeeded(), op->installed(), Tree(resfile())};
  }

  // The installed-town flags, made on first use.
  GameCache& cache() {
    // One instance serves the whole test, so a record saved through it is still in memory when a
    // later check asks for it.
    if (!cache_) cache_ = std::make_unique<GameCache>();
    return *cache_;
  }
  // A catalogue holding these towns.
  static void Catalogue(const std::vector<std::string>& codes, const std::string& md5) {
    // The catalogue is shared, so without this a town listed by one case could still be found in
    // the next, and the case that needs it absent would prove nothing.
    TownListDataSource::Instance().Dispose();  // a fresh catalogue
    TownListDataSource::Items items;
    for (const std::string& code : codes)
      items.push_back(TownItem::FromListElement({{"game_code", code}, {"game_json_md5", md5}}).item);
    TownListDataSource::Instance().SetTownItems(items, 1);
  }
  // Builds a new item on each call, so a manifest loaded for one check isn't carried into the
  // next.
  std::shared_ptr<TownItem> Item(const std::string& md5) {
    return TownItem::FromListElement({{"game_code", kCode}, {"game_json_md5", md5}}).item;
  }

  // "old/stale.bundle" is in none of the archives built here. It tells the two kinds of install
  // apart: a full package makes it disappear, a patch leaves it in place.
  const Files kOld{
      {"bundles/main.bundle", "old main"}, {"code/town.dll", "old dll"}, {"old/stale.bundle", "x"}};

  std::unique_ptr<GameCache> cache_;

 private:
  fs::path town_;
};

TEST_F(GameInstallTest, AFullPackageReplacesTheInstalledFilesWithoutFinderFiles) {
  WriteTree(resfile(), kOld);
  // Entries without folder entries, a Finder file at two depths, and a stray file beside the archive.
  MakeZip(zipFolder() / "resfile.zip", {{"bundles/main.bundle", "new main"},
                                        {"bundles/deep/extra.bundle", "extra"},
                                        {"code/town.dll", "new dll"},
                                        {".DS_Store", "finder"},
                                        {"bundles/.DS_Store", "finder"}});
  Write(zipFolder() / "notes.txt", "stray");

  const Result r = Install(true);
  EXPECT_TRUE(r.succeeded);
  EXPECT_TRUE(r.installed);
  // The whole tree is compared, so leftovers count as failures: "old/stale.bundle" has to be gone,
  // which shows that the folder is replaced and not merged. "bundles/deep" has to appear although
  // the archive has no entry for that folder.
  EXPECT_EQ(r.files, (Files{{"bundles/main.bundle", "new main"},
                            {"bundles/deep/extra.bundle", "extra"},
                            {"code/town.dll", "new dll"}}));
}

TEST_F(GameInstallTest, NothingPendingChangesNothing) {
  WriteTree(resfile(), kOld);
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"no pending folder", [] {}},
      {"a pending folder without archives", [&] { Write(zipFolder() / "resfile.txt", "not an archive"); }},
      {"a folder named like an archive", [&] { fs::create_directories(zipFolder() / "resfile.zip"); }},
  };
  // The cases share one installed tree without resetting it. That works because each must leave it
  // unchanged, and Install has checked that the pending folder is gone before the next case
  // prepares its own.
  for (const Case& c : cases) {
    c.prepare();
    LogCapture log;
    const Result r = Install(true);
    EXPECT_TRUE(r.succeeded) << c.what;
    EXPECT_FALSE(r.installed) << c.what;
    EXPECT_EQ(r.files, kOld) << c.what;
    // Having nothing to install is a normal outcome: it must not be logged as an error, even when
    // a pending folder holds something unusable.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << c.what;
  }
}

TEST_F(GameInstallTest, PatchesApplyInTheHeadsOrderOverTheInstalledFiles) {
  // The folder lists "10.zip" before "9.zip" by name; the head decides.
  struct Case {
    std::vector<std::string> patchList;
    const char* shared;
  };
  // Both archives hold "shared.txt", so its content shows which was applied last. In the first
  // case "8" has no archive and is passed over, then 10 follows 9. With an empty list 9 comes
  // before 10 as a number, where sorting by name would end with 9. With only "10" listed, the
  // named patch goes first and the unnamed 9 lands on top.
  const Case cases[] = {
      {{"8", "9", "10"}, "from 10"},
      {{"10", "9"}, "from 9"},
      // Patches the head does not name go by version, not by name.
      {{}, "from 10"},
      {{"10"}, "from 9"},
  };
  for (const Case& c : cases) {
    // Without this, "shared.txt" and "bundles/new.bundle" from the case before would still be
    // there and could hide a patch that was not applied.
    fs::remove_all(resfile());
    WriteTree(resfile(), kOld);
    MakeZip(patchFolder() / "9.zip", {{"shared.txt", "from 9"}, {"code/town.dll", "dll 9"}});
    MakeZip(patchFolder() / "10.zip", {{"shared.txt", "from 10"}, {"bundles/new.bundle", "new 10"}});

    const Result r = Install(false, c.patchList);
    ASSERT_TRUE(r.succeeded);
    EXPECT_TRUE(r.installed);
    // Apart from "shared.txt", each patched file comes from one archive only, so it is the same in
    // any order. The old files that no patch names must survive.
    Files expected = kOld;
    expected["shared.txt"] = c.shared;
    expected["code/town.dll"] = "dll 9";
    expected["bundles/new.bundle"] = "new 10";
    EXPECT_EQ(r.files, expected) << "list of " << c.patchList.size();
  }
}

TEST_F(GameInstallTest, AnArchiveThatCantBeInstalledLeavesTheOlderFilesAndFails) {
  const fs::path outside = tempDir() / "escaped.txt";
  struct Case {
    const char* what;
    bool full;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"a damaged full package", true, [&] { Write(zipFolder() / "resfile.zip", "PK\3\4 but not a zip"); }},
      {"a full package cut off mid-way", true,
       [&] {
         std::string noise(8192, '\0');
         unsigned state = 7;
         // Fills the entry with pseudo-random bytes from a fixed seed, the same on every run. Such
         // data hardly compresses, so the archive stays large, and halving it cuts into the entry
         // and loses the zip directory at the end. The unsigned arithmetic wraps by definition.
         for (char& ch : noise) ch = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
         MakeZip(zipFolder() / "resfile.zip", {{"bundles/main.bundle", noise}});
         fs::resize_file(zipFolder() / "resfile.zip", fs::file_size(zipFolder() / "resfile.zip") / 2);
       }},
      {"a full package whose entry leaves the folder", true,
       [&] {
         // The first entry is valid, so an installer that wrote straight into "resfile" could have
         // replaced the main bundle before it met the second one.
         MakeZip(zipFolder() / "resfile.zip",
                 {{"bundles/main.bundle", "new main"}, {"../../../../escaped.txt", "outside"}});
       }},
      {"an absolute entry", true,
       [&] {
         // Joining a folder with an absolute path yields the absolute path alone, so this entry
         // would ignore the target folder altogether.
         MakeZip(zipFolder() / "resfile.zip", {{"code/town.dll", "new"}, {outside.string(), "x"}});
       }},
      {"a damaged second patch", false,
       [&] {
         // The first patch is sound and changes "code/town.dll". The old dll must still be there
         // afterwards, so patches can take effect only once all of them have unpacked.
         MakeZip(patchFolder() / "9.zip", {{"code/town.dll", "dll 9"}});
         Write(patchFolder() / "10.zip", "garbage");
       }},
      {"a patch entry that leaves the folder", false,
       [&] {
         // The name starts with an ordinary folder, so looking at its beginning isn't enough.
         // "code/.." cancels out, and the rest climbs two levels above the folder being unpacked
         // into.
         MakeZip(patchFolder() / "9.zip", {{"code/../../../escaped.txt", "outside"}});
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(resfile());
    WriteTree(resfile(), kOld);
    c.prepare();
    LogCapture log;
    const Result r = Install(c.full, {"9", "10"});
    EXPECT_FALSE(r.succeeded) << c.what;
    EXPECT_FALSE(r.installed) << c.what;
    EXPECT_EQ(r.files, kOld) << c.what;
    EXPECT_TRUE(
        log.Contains(std::string(c.full ? "UnzipGameZip " : "UnzipGamePatch ") + kCode + ": can't unpack"))
        << c.what;
    // Where a climbing name would land depends on the folder it is resolved against, so several
    // levels are searched.
    for (const fs::path& escaped :
         {outside, tempDir() / "persistent" / "escaped.txt", town() / "escaped.txt"})
      EXPECT_FALSE(fs::exists(escaped)) << c.what << ": " << escaped;
  }
}

TEST_F(GameInstallTest, AnInstallCutShortIsRecoveredBeforeTheNextOne) {
  // Killed between the two renames of a swap: the older files wait aside, half-built folders remain, and
  // the archive is still pending.
  WriteTree(zipFolder() / ".__resfile.old", kOld);
  WriteTree(zipFolder() / ".__resfile", {{"half.bundle", "half"}});
  WriteTree(zipFolder() / ".__tmp", {{"stale.bundle", "stale"}});
  MakeZip(zipFolder() / "resfile.zip", {{"bundles/main.bundle", "new main"}});
  // The archive is still pending, so the install goes forward. Neither the older files set aside
  // nor the half-built ones may show up in the result.
  const Result full = Install(true);
  EXPECT_TRUE(full.succeeded);
  EXPECT_EQ(full.files, (Files{{"bundles/main.bundle", "new main"}})) << "nothing stale is installed";

  // Nothing pending any more, but the older files were set aside: they come back.
  fs::remove_all(resfile());
  WriteTree(patchFolder() / ".__resfile.old", kOld);
  // The copy set aside is the only one left, and it lies inside the pending folder that the
  // install removes at its end. It has to be moved back before that removal, or the town would be
  // lost.
  const Result patch = Install(false);
  EXPECT_TRUE(patch.succeeded);
  EXPECT_EQ(patch.files, kOld);
}

TEST_F(GameInstallTest, UnpackingCompletesOnTheMainThreadWithTheResultInPlace) {
  MakeZip(zipFolder() / "resfile.zip", {{"code/town.dll", "dll"}});
  auto op = GameInstaller::UnzipGameZip(kCode);
  EXPECT_FALSE(op->isDone()) << "the work is awaited, never done inline";
  // A default-constructed id matches no running thread, so the comparison below also fails if the
  // listener was never called.
  std::thread::id ran;
  bool succeededThen = false;
  op->AddCompletedListener([&](engine::AsyncOperation&) {
    ran = std::this_thread::get_id();
    succeededThen = op->succeeded() && op->installed();
  });
  ASSERT_TRUE(Await(op));
  Step();
  EXPECT_EQ(ran, std::this_thread::get_id());
  EXPECT_TRUE(succeededThen);

  // A code that names no folder fails without touching anything.
  LogCapture log;
  // The refusal arrives through the operation, not as an exception or a null pointer, so a caller
  // can await it like any other install.
  auto refused = GameInstaller::UnzipGamePatch("../town_sample");
  ASSERT_TRUE(Await(refused));
  EXPECT_FALSE(refused->succeeded());
  EXPECT_TRUE(log.Contains("UnzipGamePatch: the town code is not a safe folder name"));
}

TEST_F(GameInstallTest, AnUnpackStartedBeforeAnEngineResetNeverReachesTheNextEngine) {
  // Large enough that the worker is still extracting when the engine starts again.
  MakeZip(zipFolder() / "resfile.zip",
          {{"bundles/a.bundle", std::string(8 << 20, 'a')}, {"bundles/b.bundle", std::string(8 << 20, 'b')}});
  // The two entries come to 16 MiB (8 << 20 is 8,388,608 bytes each). The test keeps its own
  // reference to the operation and can still ask for its state after the reset.
  auto op = GameInstaller::UnzipGameZip(kCode);
  engine::Engine::Reset(engine::Engine::Get().settings());
  LogCapture log;

  // The worker ends by removing the pending folder; give its outcome every chance to arrive.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fs::exists(zipFolder()) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_FALSE(fs::exists(zipFolder()));
  // Removing the folder is the worker's last step on disk, but its completion would need a frame
  // to arrive. These frames would let a late one through, so the check after them means something.
  for (int i = 0; i < 200; ++i) {
    Step();
    std::this_thread::yield();
  }
  EXPECT_FALSE(op->isDone()) << "an operation of the engine before the reset completed in the new one";
  // The reset drops only the notification. The file work doesn't depend on the engine and runs to
  // its end.
  EXPECT_TRUE(fs::exists(resfile() / "bundles/b.bundle")) << "the install itself still finished";

  // Installs started in the new engine complete there.
  MakeZip(zipFolder() / "resfile.zip", {{"code/town.dll", "dll"}});
  auto next = GameInstaller::UnzipGameZip(kCode);
  ASSERT_TRUE(Await(next));
  EXPECT_TRUE(next->succeeded());
}

TEST_F(GameInstallTest, TheSizeCountsTheWholeTownFolderInWholeMebibytes) {
  WriteTree(town() / "sublist", {{"town_sample.json", "{}"}});  // 2 bytes
  fs::create_directories(resfile() / "bundles");
  { std::ofstream(resfile() / "bundles" / "big.bundle"); }
  struct Case {
    std::uintmax_t big;
    const char* text;
    const char* log;
  };
  // The 2 bytes of the json file count too, hence the subtractions. 13107200 bytes are 12.5 MiB
  // and show as "12.0MB": the value is cut down to whole mebibytes, not rounded. One byte short of
  // 1048576 therefore gives "0.0MB". The log carries the exact byte count.
  const Case cases[] = {
      {0, "0.0MB", "size:2"},
      {13107200 - 2, "12.0MB", "size:13107200"},  // 12.5 MiB in all
      {1048576 - 2, "1.0MB", "size:1048576"},
      {1048576 - 3, "0.0MB", "size:1048575"},
  };
  for (const Case& c : cases) {
    // Sets the length without writing the content. The file must exist already, which is why an
    // empty one is created above.
    fs::resize_file(resfile() / "bundles" / "big.bundle", c.big);
    LogCapture log;
    EXPECT_EQ(GameInstaller::GetThirdGameSize(kCode), c.text);
    EXPECT_TRUE(log.Contains(c.log)) << c.log;
  }
  // A town without a folder has no size: the call throws instead of answering "0.0MB", which a
  // very small town also gets. A code that leads out of the town folders is refused the same way.
  EXPECT_THROW(GameInstaller::GetThirdGameSize("town_absent"), IOException);
  EXPECT_THROW(GameInstaller::GetThirdGameSize("../persistent"), IOException);
}

TEST_F(GameInstallTest, PostProcessingInstallsTheDownloadedHeadAndRecordsTheTown) {
  const std::string head =
      R"({"name": "town_sample", "time": "2024-06-01 12:30:45", "reslist": [["code/town.dll", 1]], "reshash": {}})";
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  Write(town() / "sublist" / md5, head);
  struct Case {
    const char* what;
    std::vector<std::string> catalogue;
    std::string md5;
    const char* installedHead;  // nullptr: none written
    bool recorded;
    int errorReports;
  };
  // A town outside the catalogue is left alone: no head, no record, no report. In the last case
  // the town is listed but its head file is missing, so one exception is reported, and the town is
  // recorded all the same.
  const Case cases[] = {
      {"a town of the catalogue", {kCode}, md5, head.c_str(), true, 0},
      {"a town the catalogue does not hold", {"town_other"}, md5, nullptr, false, 0},
      {"a head that is not there", {kCode}, "fedcba9876543210fedcba9876543210", nullptr, true, 1},
  };
  for (const Case& c : cases) {
    fs::remove(town() / "sublist" / "town_sample.json");
    // This removes the record and the town files but keeps the heads, so the head written once
    // before the loop is still there for each case.
    cache().DeleteGame(kCode);  // no record left by the case before
    Catalogue(c.catalogue, c.md5);
    // The host's counter runs on through the whole test, so each case compares the difference.
    const int reportsBefore = host().CallCount("bugly_report_exception");
    GameInstaller::SaveLocalThirdGameConfig(cache(), kCode, c.md5);
    const fs::path installed = town() / "sublist" / "town_sample.json";
    if (c.installedHead) {
      EXPECT_EQ(Read(installed), c.installedHead) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(installed)) << c.what;
    }
    // No town files exist: only a record can make the town count as installed.
    EXPECT_EQ(cache().IsDownloadedFromCache(*Item(c.md5)), c.recorded) << c.what;
    EXPECT_EQ(host().CallCount("bugly_report_exception") - reportsBefore, c.errorReports) << c.what;
  }
}

TEST_F(GameInstallTest, DeletingATownRemovesItsFilesAndRecordAndNothingElse) {
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  const std::string head =
      R"({"name": "town_sample", "time": "2024-06-01 12:30:45", "reslist": [["code/town.dll", 1]], "reshash": {}})";
  Write(town() / "sublist" / md5, head);
  WriteTree(resfile(), {{"code/town.dll", "dll"}});
  const fs::path other = *AppRunningEnvironment::GetThirdGameRootPath("town_other");
  WriteTree(other / "resfile", {{"code/other.dll", "other"}});
  // Proves the starting point: the head is readable and the file it lists is present. Without
  // this, the negative answers after the deletion could have another cause.
  ASSERT_TRUE(cache().IsDownloaded(*Item(md5)));
  cache().SaveDownloaded(kCode);

  GameInstaller::DeleteThirdGame(cache(), kCode);
  EXPECT_FALSE(fs::exists(resfile()));
  EXPECT_TRUE(fs::exists(town() / "sublist" / md5)) << "the head stays for the next tap";
  // With no record the answer is worked out from the files again. A record left behind would still
  // say installed, so this check covers both removals.
  EXPECT_FALSE(cache().IsDownloadedFromCache(*Item(md5))) << "no record, and the files are gone";
  EXPECT_FALSE(cache().CanEnterGame(*Item(md5)));
  EXPECT_EQ(Tree(other / "resfile"), (Files{{"code/other.dll", "other"}}));

  // Codes that would reach outside the town's own folder delete nothing.
  LogCapture log;
  // As paths, these lead to a neighbouring town, to a folder above the towns, or to the folder
  // that holds them all. The other town's files show whether anything was followed.
  for (const char* code : {"../town_other", "..", "town_other/..", ""})
    GameInstaller::DeleteThirdGame(cache(), code);
  EXPECT_EQ(Tree(other / "resfile"), (Files{{"code/other.dll", "other"}}));

  // A town folder that is a link to elsewhere: followed, it would delete the files it leads to.
  const fs::path elsewhere = tempDir() / "elsewhere";
  WriteTree(elsewhere / "resfile", {{"keep.txt", "keep"}});
  const fs::path linked = *AppRunningEnvironment::GetThirdGameRootPath("town_linked");
  // The code itself is a plain folder name, so checking the name can't catch this. "resfile" below
  // the link resolves to the folder elsewhere, and only looking at the town folder itself reveals
  // it.
  fs::create_directory_symlink(elsewhere, linked);
  cache().SaveDownloaded("town_linked");
  GameInstaller::DeleteThirdGame(cache(), "town_linked");
  EXPECT_EQ(Tree(elsewhere / "resfile"), (Files{{"keep.txt", "keep"}}));
  EXPECT_TRUE(log.Contains("DeleteThirdGame: "));
}

}  // namespace
