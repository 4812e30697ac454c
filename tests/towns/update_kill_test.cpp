// An update killed at any moment: the install is stopped after each of its steps (as a kill there would
// leave the folders) and the process "restarts". Whatever the town reports must be what is on disk: the
// old head with the old files, or the new head with the new files, never the new head over old files;
// and while the old town stands, a tap fetches the update again. The names of the files are the same in
// both versions, as they are for real towns, so presence alone tells nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/md5.h"
#include "tests/towns/download_fixture.h"
#include "tests/towns/package_files.h"
#include "towns/DownloadManager.h"
#include "towns/GameCache.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"
#include "towns/detail/download_plan.h"
#include "towns/detail/install_record.h"
#include "towns/detail/town_unpack.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::GameCache;
using NV::GameLobby::GameManifest;
using NV::GameLobby::TownItem;
using NV::GameLobby::detail::UnpackStep;
using towns_testing::MakeZip;
using Files = std::map<std::string, std::string>;

constexpr const char* kCode = "town_a";

std::string Head(const char* time) {
  return std::string(R"({"name":"town_a","time":")") + time +
         R"(","reslist":[["bundles/main.bundle",9],["code/a.dll",8]],"zip":["resfile.zip",400],"reshash":{}})";
}
const std::string kOldHead = Head("2024-01-01 00:00:00");
const std::string kNewHead = Head("2024-02-01 00:00:00");
const Files kOldFiles{{"bundles/main.bundle", "old main!"}, {"code/a.dll", "old dll!"}};
const Files kNewFiles{{"bundles/main.bundle", "new main!"}, {"code/a.dll", "new dll!"}};

class UpdateKillTest : public towns_testing::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    cache = std::make_unique<GameCache>();
  }
  void TearDown() override {
    cache.reset();
    DownloadTest::TearDown();
  }

  fs::path Resfile() const { return TownFolder(kCode) / "resfile"; }
  fs::path Pending() const { return TownFolder(kCode) / "zip"; }

  // The package fetched for `head`: what the download manager leaves in the pending folder.
  void FetchPackage(const std::string& head, const Files& files) {
    fs::remove_all(Pending());
    Write(Pending() / NV::GameLobby::detail::kPendingHeadName, engine::Md5Hex(head));
    MakeZip(Pending() / "resfile.zip", files);
  }
  NV::GameLobby::detail::UnpackOutcome Unpack(UnpackStep stopAfter = UnpackStep::None) {
    return NV::GameLobby::detail::RunUnpack({.pendingFolder = Pending().string(),
                                             .resfileFolder = Resfile().string(),
                                             .replace = true,
                                             .order = {},
                                             .declaredBytes = 0,
                                             .stopAfter = stopAfter});
  }
  // The old town, installed the whole way, with its head installed.
  void InstallOld() {
    WriteHead(kCode, engine::Md5Hex(kOldHead), kOldHead);
    FetchPackage(kOldHead, kOldFiles);
    ASSERT_TRUE(Unpack().ok);
    WriteHead(kCode, "", kOldHead);
  }
  Files InstalledFiles() const {
    Files files;
    for (const auto& [name, content] : kOldFiles) {
      (void)content;
      if (fs::exists(Resfile() / name)) files[name] = Read(Resfile() / name);
    }
    return files;
  }

  // What a fresh process makes of the town, as the list names the new head: the head it would enter
  // with (checked against the files on disk), and whether a tap plans the package again.
  struct Seen {
    std::string entered;  // "old", "new" or "none"
    bool newReportedInstalled = false;
    bool tapFetchesPackage = false;
  };
  Seen Look() {
    cache = std::make_unique<GameCache>();  // no record of this run's memory
    std::shared_ptr<TownItem> item = Item(kCode, engine::Md5Hex(kNewHead));
    Seen seen;
    seen.newReportedInstalled = cache->IsDownloaded(*item) != nullptr;
    const std::shared_ptr<const GameManifest> entered = cache->CanEnterGame(*item);
    seen.entered = !entered ? "none" : entered->digest == engine::Md5Hex(kNewHead) ? "new" : "old";
    if (seen.entered == "new") {
      EXPECT_EQ(InstalledFiles(), kNewFiles) << "the new head over other files";
    }
    if (seen.entered == "old") {
      EXPECT_EQ(InstalledFiles(), kOldFiles) << "the old head over other files";
    }
    const std::optional<NV::GameLobby::detail::DownloadPlan> plan =
        NV::GameLobby::detail::MakeDownloadPlan({.code = kCode,
                                                 .base = "http://127.0.0.1:1/t",
                                                 .gameJsonMd5 = engine::Md5Hex(kNewHead),
                                                 .remote = item->Manifest(),
                                                 .local = item->LocalManifest()});
    seen.tapFetchesPackage = plan && plan->tag == NV::GameLobby::DownloadManager::TaskTagZip;
    return seen;
  }

  std::unique_ptr<GameCache> cache;
};

// The kill before any install step: only the new head arrived. This was the fault: the old files under
// the new head's names made the new town look installed, and it was never fetched.
TEST_F(UpdateKillTest, ANewHeadAloneLeavesTheOldTownAndTheUpdateIsFetchedAgain) {
  InstallOld();
  WriteHead(kCode, engine::Md5Hex(kNewHead), kNewHead);
  const Seen seen = Look();
  EXPECT_FALSE(seen.newReportedInstalled);
  EXPECT_EQ(seen.entered, "old");
  EXPECT_TRUE(seen.tapFetchesPackage);
}

// A kill after each step of the install, then the next start (which finishes pending installs first).
TEST_F(UpdateKillTest, AKillAfterAnyStepLeavesOldOrNewNeverAMix) {
  struct Case {
    const char* name;
    std::optional<UnpackStep> stopAfter;  // nothing: killed before the unpack began
    const char* beforeStart;              // what the restarted process enters with
  };
  const Case cases[] = {
      {"package fetched, not unpacked", std::nullopt, "old"},
      {"leftovers cleared", UnpackStep::Cleared, "old"},
      {"archives extracted", UnpackStep::Extracted, "old"},
      {"new files staged", UnpackStep::Staged, "old"},
      {"old files aside", UnpackStep::OldFilesAside, "none"},
      {"new files in place", UnpackStep::Swapped, "new"},
      {"installed, head not yet copied", UnpackStep::None, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(TownFolder(kCode));
    InstallOld();
    WriteHead(kCode, engine::Md5Hex(kNewHead), kNewHead);
    FetchPackage(kNewHead, kNewFiles);
    if (c.stopAfter) Unpack(*c.stopAfter);

    const Seen before = Look();
    EXPECT_EQ(before.entered, c.beforeStart);
    EXPECT_EQ(before.newReportedInstalled, std::string(c.beforeStart) == "new");
    if (std::string(c.beforeStart) != "new") {
      EXPECT_TRUE(before.tapFetchesPackage);
    }

    // The next start finishes what is pending: the whole new town, with its files.
    EXPECT_TRUE(Unpack().ok);
    const Seen after = Look();
    EXPECT_EQ(after.entered, "new");
    EXPECT_TRUE(after.newReportedInstalled);
    EXPECT_FALSE(after.tapFetchesPackage);
    EXPECT_FALSE(fs::exists(Pending()));
  }
}

// Killed with the old files aside, the town is fetched again: planning that delivery puts the old files
// back before it empties the pending folder, so they are not lost with it.
TEST_F(UpdateKillTest, ANewDeliveryAfterAKillWithTheOldFilesAsidePutsThemBackFirst) {
  InstallOld();
  WriteHead(kCode, engine::Md5Hex(kNewHead), kNewHead);
  FetchPackage(kNewHead, kNewFiles);
  Unpack(UnpackStep::OldFilesAside);
  ASSERT_FALSE(fs::exists(Resfile()));

  std::shared_ptr<TownItem> item = Item(kCode, engine::Md5Hex(kNewHead));
  const auto task = NV::GameLobby::DownloadManager::MakeDownloadTask(*item);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->Tag, NV::GameLobby::DownloadManager::TaskTagZip);
  EXPECT_EQ(InstalledFiles(), kOldFiles);
  EXPECT_EQ(Read(Pending() / NV::GameLobby::detail::kPendingHeadName), engine::Md5Hex(kNewHead));
  EXPECT_EQ(std::distance(fs::directory_iterator(Pending()), fs::directory_iterator()), 1)
      << "only the head the delivery is for is left pending";
}

// A package fetched before installs were recorded (no head named beside it) still installs, and the
// town is judged by its installed head file as such towns always were.
TEST_F(UpdateKillTest, AnArchiveFromBeforeRecordsInstallsAsAnOlderInstall) {
  WriteHead(kCode, engine::Md5Hex(kOldHead), kOldHead);
  MakeZip(Pending() / "resfile.zip", kOldFiles);
  ASSERT_TRUE(Unpack().ok);
  EXPECT_FALSE(fs::exists(Resfile() / NV::GameLobby::detail::kInstallRecordName));
  WriteHead(kCode, "", kOldHead);
  std::shared_ptr<TownItem> item = Item(kCode, engine::Md5Hex(kOldHead));
  EXPECT_NE(cache->IsDownloaded(*item), nullptr);

  // The list then names a newer head: the older install is not taken for it.
  WriteHead(kCode, engine::Md5Hex(kNewHead), kNewHead);
  item = Item(kCode, engine::Md5Hex(kNewHead));
  EXPECT_EQ(cache->IsDownloaded(*item), nullptr);
  ASSERT_NE(cache->CanEnterGame(*item), nullptr);
  EXPECT_EQ(cache->CanEnterGame(*item)->digest, engine::Md5Hex(kOldHead));
}

// A town shipped with the app counts as installed for the package's own head only: a newer head in the
// list is not taken for the older files of the same names, and it is delivered.
TEST_F(UpdateKillTest, AShippedTownIsNotTakenForANewerHead) {
  using NV::GameLobby::AppRunningEnvironment;
  Write(*AppRunningEnvironment::GetThirdGameConfigBundlePath(kCode, ""), kOldHead);
  Write(*AppRunningEnvironment::GetThirdGameConfigBundlePath(kCode, engine::Md5Hex(kOldHead)), kOldHead);
  for (const auto& [name, content] : kOldFiles)
    Write(*AppRunningEnvironment::GetThirdGameResBundlePath(kCode, name), content);
  EXPECT_NE(cache->IsDownloaded(*Item(kCode, engine::Md5Hex(kOldHead))), nullptr);

  WriteHead(kCode, engine::Md5Hex(kNewHead), kNewHead);
  const std::shared_ptr<TownItem> item = Item(kCode, engine::Md5Hex(kNewHead));
  EXPECT_EQ(cache->IsDownloaded(*item), nullptr);
  ASSERT_NE(cache->CanEnterGame(*item), nullptr);
  EXPECT_EQ(cache->CanEnterGame(*item)->digest, engine::Md5Hex(kOldHead));
}

// The record is read as outside data: anything but what an install writes counts as an install of no
// head, so the town is delivered again rather than trusted.
TEST_F(UpdateKillTest, ADamagedRecordMakesTheTownDeliveredAgain) {
  InstallOld();
  const fs::path record = Resfile() / NV::GameLobby::detail::kInstallRecordName;
  const std::string good = Read(record);
  static constexpr char kNulTail[] = "\"\0,\"files\":[]}";
  const std::string bad[] = {
      "",
      "{",
      good.substr(0, good.size() / 2),
      good + "x",
      std::string("{\"head\":\"") + std::string(40000, '[') + "\"}",
      R"({"head":"not a digest","files":[]})",
      R"({"head":")" + engine::Md5Hex(kOldHead) + R"(","files":[["a",-1,"00"]]})",
      std::string(R"({"head":")") + engine::Md5Hex(kOldHead) + std::string(kNulTail, sizeof(kNulTail) - 1),
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
      "[",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 60));
    Write(record, text);
    std::shared_ptr<TownItem> item = Item(kCode, engine::Md5Hex(kOldHead));
    EXPECT_EQ(cache->CanEnterGame(*item), nullptr);
  }
  Write(record, good);
  EXPECT_NE(cache->CanEnterGame(*Item(kCode, engine::Md5Hex(kOldHead))), nullptr);
}

// A package big enough that its files are inflated on worker threads: every file lands whole and the
// record knows each one's size and digest; the archive's own record entry and its Finder files never
// land, and the install's record is the one in place.
TEST_F(UpdateKillTest, ALargePackageLandsWholeWithEveryFileRecorded) {
  Files files;
  for (int i = 0; i < 48; ++i) {
    std::string content(100000 + 1013 * i, static_cast<char>('a' + i % 26));
    for (std::size_t k = 0; k < content.size(); k += 5) content[k] = static_cast<char>(k * 13 + i);
    files["bundles/g" + std::to_string(i % 6) + "/file" + std::to_string(i) + ".bundle"] = content;
  }
  Files archived = files;
  archived[NV::GameLobby::detail::kInstallRecordName] = R"({"head":"0123","files":[]})";
  archived[".DS_Store"] = "finder";
  archived["bundles/.DS_Store"] = "finder";
  WriteHead(kCode, engine::Md5Hex(kNewHead), kNewHead);
  FetchPackage(kNewHead, archived);
  ASSERT_TRUE(Unpack().ok);

  Files landed;
  for (const auto& e : fs::recursive_directory_iterator(Resfile()))
    if (e.is_regular_file()) landed[e.path().lexically_relative(Resfile()).generic_string()] = Read(e.path());
  const std::optional<NV::GameLobby::detail::InstallRecord> record =
      NV::GameLobby::detail::ReadInstallRecord(Resfile());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->head, engine::Md5Hex(kNewHead));
  landed.erase(NV::GameLobby::detail::kInstallRecordName);
  EXPECT_EQ(landed, files);
  ASSERT_EQ(record->files.size(), files.size());
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    ASSERT_EQ(record->files.count(name), 1u);
    EXPECT_EQ(record->files.at(name).size, content.size());
    EXPECT_EQ(record->files.at(name).md5, engine::Md5Hex(content));
  }
  EXPECT_FALSE(fs::exists(Pending()));
}

}  // namespace
