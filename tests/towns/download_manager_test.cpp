// The download manager over the bridge: its 0.25 s real-time tick, town heads, the package plan, package
// tasks from transfer to installation, what observers hear (failures included), the request queries and
// the one queue shared by heads and packages. Host reports travel through the bridge's pump.
#include "towns/DownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZipHelper.h"
#include "platform/engine/game_object.h"
#include "platform/engine/md5.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/time.h"
#include "tests/common/log_capture.h"
#include "tests/towns/download_fixture.h"
#include "towns/GameCache.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/detail/download_plan.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::DownloadInfo;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::GameCache;
using NV::GameLobby::GameManifest;
using NV::GameLobby::TownItem;

// Town() finds town_a in this address and swaps in another code, so the address must keep that
// segment.
constexpr const char* kBase = "http://127.0.0.1:1/towns/town_a";

// Writes down every report, in order, as short texts.
class RecordingObserver : public DownloadManager::Observer {
 public:
  void DownloadTaskDidSuccess(DownloadTask& task) override { events.push_back("success:" + task.TaskName()); }
  void DownloadTaskDidFailed(DownloadTask& task) override {
    events.push_back("failed:" + task.TaskName());
    failures.push_back(task.ErrorMessage());
    // Sharing ownership keeps the task readable after the callback, when the manager may have let
    // go of it.
    failedTasks.push_back(task.shared_from_this());
  }
  void DownloadTaskDidUpdateProgress(DownloadTask& task) override {
    // Progress stays out of the events, so tests can compare those exactly however many updates
    // arrive.
    progress.push_back(task.DownloadProgress());
  }
  void DownloadTaskPostProcessingDidSuccess(DownloadTask& task) override {
    events.push_back("installed:" + task.TaskName());
  }
  void DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                   const std::string& gameResourceUrl,
                                   const std::string& gameJsonMd5) override {
    events.push_back(std::string(success ? "head:" : "head-failed:") + gameCode + "|" + gameResourceUrl +
                     "|" + gameJsonMd5);
  }
  std::vector<std::string> events;
  std::vector<std::string> failures;
  std::vector<std::shared_ptr<DownloadTask>> failedTasks;
  std::vector<float> progress;
};

// An observer that is a scene component, as the lobby's panels are.
class PanelObserver : public engine::MonoBehaviour, public RecordingObserver {
 public:
  std::string_view TypeName() const override { return "PanelObserver"; }
};

// Version 2 of a town with two files. The stated sizes 4 and 3 are the lengths of "main" and
// "dll", the contents that InstallFiles and PackageZip write, so the three must change together.
// The extra text is spliced in before the closing brace and must start with a comma, or be empty.
std::string HeadJson(const std::string& name, const std::string& extra) {
  return R"({"name":")" + name + R"(","time":"2","game":{"scene":"Main","assembly":"Scripts/a.dll"},)" +
         R"("reslist":[["bundles/main.bundle",4],["code/a.dll",3]],"reshash":{"Main":0,"Scripts/a.dll":1})" +
         extra + "}";
}

class DownloadManagerTest : public towns_testing::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    manager = DownloadManager::Instance();
    manager->Init();
    cache = std::make_shared<GameCache>();
    manager->SetGameCache(cache);
    manager->AddObserver(&observer);
  }
  void TearDown() override {
    // The manager was given the address of a member, so it has to be withdrawn before the fixture
    // is destroyed.
    manager->RemoveObserver(&observer);
    cache.reset();
    DownloadTest::TearDown();
  }

  // A town the catalogue holds, with its remote head written as downloaded.
  std::shared_ptr<TownItem> Town(const std::string& headJson, const std::string& code = "town_a") {
    // For town_b the last town_a of the address is replaced, 6 being its length, which gives an
    // address ending in towns/town_b.
    std::string base = kBase;
    base.replace(base.rfind("town_a"), 6, code);
    auto item = Item(code, engine::Md5Hex(headJson), base);
    // The file is named by the digest of the very text written, the same digest the item carries,
    // so the item leads to this head.
    WriteHead(code, item->game_json_md5, headJson);
    // The list grows with each call and is published whole, so towns made earlier in the test stay
    // in the catalogue.
    items.push_back(item);
    NV::GameLobby::TownListDataSource::Instance().SetTownItems(items, 1);
    return item;
  }
  void InstallFiles(const std::string& code = "town_a") {
    Write(TownFolder(code) / "resfile" / "bundles" / "main.bundle", "main");
    Write(TownFolder(code) / "resfile" / "code" / "a.dll", "dll");
  }
  // The package archive of the two files, as served.
  std::string PackageZip() {
    const fs::path staging = tempDir() / "staging";
    Write(staging / "bundles" / "main.bundle", "main");
    Write(staging / "code" / "a.dll", "dll");
    const fs::path zip = tempDir() / "resfile.zip";
    // The two folders are passed rather than the staging folder, and the archive is expected to
    // unpack to bundles/ and code/ directly under resfile.
    EXPECT_TRUE(NV::Game::Core::ZipHelper::Zip({(staging / "bundles").string(), (staging / "code").string()},
                                               zip.string()));
    return Read(zip);
  }
  // Lies outside the town's folder, so a delivered file found in that folder was brought there by
  // the manager.
  fs::path HostFile(const std::string& name) const { return tempDir() / "host" / name; }

  DownloadManager* manager = nullptr;
  std::shared_ptr<GameCache> cache;
  RecordingObserver observer;
  NV::GameLobby::TownListDataSource::Items items;
};

TEST_F(DownloadManagerTest, TheQueueMovesOnAQuarterSecondOfRealTime) {
  Step(0.01);                      // the engine's first frame has no delta; from here each frame counts
  engine::Time::set_timeScale(0);  // game time stands still; real time does not
  // Four files in one call, so that each tick below still has a transfer left to start.
  manager->DownloadGameRes(
      {DownloadInfo("http://127.0.0.1:1/art/a", "", (tempDir() / "a").string(), 1, false),
       DownloadInfo("http://127.0.0.1:1/art/b", "", (tempDir() / "b").string(), 1, false),
       DownloadInfo("http://127.0.0.1:1/art/c", "", (tempDir() / "c").string(), 1, false),
       DownloadInfo("http://127.0.0.1:1/art/d", "", (tempDir() / "d").string(), 1, false)});
  // Two frames make 0.2 s, short of the quarter second; the third brings 0.3 s and the tick.
  Step(0.1);
  Step(0.1);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 0);
  // The first tick starts the task (its first transfer) and advances it (one more).
  Step(0.1);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 2);
  // However long a frame takes, one tick runs and one more transfer starts.
  Step(3.0);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 3);
  // The 3.0 s held twelve quarters, yet the surplus is not saved up: 0.2 s later no tick is due.
  Step(0.2);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 3);
  // Asking for a tick brings it forward to the next frame.
  manager->SetNeedsUpdate();
  // Only 0.21 s have passed since the last tick, so this one comes from the request alone.
  Step(0.01);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 4);
  // The time scale is a static of the engine, so it is put back for whatever runs next.
  engine::Time::set_timeScale(1);
}

TEST_F(DownloadManagerTest, AHeadIsFetchedCheckedAndReportedWithItsArguments) {
  const std::string head = HeadJson("town_a", "");
  const std::string md5 = engine::Md5Hex(head);
  bool completed = false;
  manager->DownloadGameHead("town_a", kBase, md5, [&] { completed = true; });
  // The town counts as requesting from the call on, before any frame has run.
  EXPECT_TRUE(manager->IsGameRequesting("town_a"));
  Step();
  // The head is fetched under the town's code but kept under its MD5, so a head with other content
  // gets a file of its own.
  const std::string url = std::string(kBase) + "/sublist/town_a.json";
  ASSERT_EQ(FirstParams("add_download_task_for_url"),
            std::vector<std::string>{url});  // Android: full downloader
  Finish(url, HostFile("h"), head);
  Advance(0.5);
  EXPECT_EQ(observer.events, std::vector<std::string>{"head:town_a|" + std::string(kBase) + "|" + md5});
  EXPECT_TRUE(completed);
  EXPECT_EQ(Read(TownFolder("town_a") / "sublist" / md5), head);
  EXPECT_FALSE(manager->HasDownloadTask());
}

TEST_F(DownloadManagerTest, AFailedOrCorruptedHeadIsReportedAndLeavesNoFile) {
  const std::string url = std::string(kBase) + "/sublist/town_a.json";
  const std::string md5 = engine::Md5Hex("the real head");
  // Both rounds ask for the same head, so the second also shows that a failure does not block a
  // new request.
  for (const bool corrupt : {false, true}) {
    SCOPED_TRACE(corrupt);
    observer.events.clear();
    bool completed = false;
    manager->DownloadGameHead("town_a", kBase, md5, [&] { completed = true; });
    Step();
    if (corrupt) {
      // The host calls this transfer finished; the fixture answers the real digest of these bytes,
      // which differs from the one asked for, and that alone makes the head fail.
      Finish(url, HostFile("h"), "a head with flipped bytes");
    } else {
      Report(url, 6, 0, 0, -1009, "offline");
    }
    Advance(0.5);
    EXPECT_EQ(observer.events,
              std::vector<std::string>{"head-failed:town_a|" + std::string(kBase) + "|" + md5});
    EXPECT_FALSE(completed);
    EXPECT_FALSE(fs::exists(TownFolder("town_a") / "sublist" / md5));
  }
}

// A head that arrives queues its town's package in the manager itself, so the delivery goes on when the
// screen that asked has closed; a listener that still asks for the package after the head starts nothing
// twice, and an outcome known at once is told after the head.
TEST_F(DownloadManagerTest, AHeadThatArrivesCarriesOnToItsPackageOnce) {
  struct AskingAgain : RecordingObserver {
    DownloadManager* manager = nullptr;
    std::shared_ptr<TownItem> item;
    void DownloadGameHeadDidComplete(bool success, const std::string& gameCode, const std::string& url,
                                     const std::string& md5) override {
      RecordingObserver::DownloadGameHeadDidComplete(success, gameCode, url, md5);
      // The package is queued already when listeners hear of the head.
      queuedWhenTold = manager->IsGameRequesting(gameCode);
      // In the first round this must find the queued package and add nothing; in the second the
      // town is complete, yet only one success may be heard for the two requests.
      if (success) manager->DownloadGameV3(*item);
    }
    bool queuedWhenTold = false;
  };
  const std::string url = std::string(kBase) + "/sublist/town_a.json";
  // The order matters: the files InstallFiles writes stay on disk, so the round that needs them
  // absent comes first.
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    const std::string head = HeadJson("town_a", R"(,"zip":["resfile.zip",10])");
    auto item = Town(head);
    if (installed) InstallFiles();
    AskingAgain asking;
    asking.manager = manager;
    asking.item = item;
    manager->AddObserver(&asking);
    observer.events.clear();
    manager->DownloadGameHead("town_a", kBase, item->game_json_md5);
    Step();
    Finish(url, HostFile("h"), head);
    // One frame of 0.3 s holds a single tick, enough to settle the head while the package it
    // queued can still be examined.
    Advance(0.3, 0.3);
    // The manager holds a plain pointer to this local, which ends with the round.
    manager->RemoveObserver(&asking);
    const std::string headLine = "head:town_a|" + std::string(kBase) + "|" + item->game_json_md5;
    if (installed) {
      // Nothing to fetch: the success follows the head at once, and nothing is queued.
      EXPECT_EQ(observer.events, (std::vector<std::string>{headLine, "success:town_a"}));
      EXPECT_FALSE(manager->HasDownloadTask());
    } else {
      EXPECT_EQ(observer.events, std::vector<std::string>{headLine});
      EXPECT_TRUE(asking.queuedWhenTold);
      ASSERT_EQ(manager->Tasks().size(), 1u);
      EXPECT_EQ(manager->Tasks()[0]->TaskName(), "town_a");
      EXPECT_EQ(manager->Tasks()[0]->Tag, "Zip");
      manager->CancelAllTask();
    }
  }
}

TEST_F(DownloadManagerTest, AHeadNamedByAHostileCodeFailsAtOnce) {
  testing_support::LogCapture log;
  // Both the town code and the digest become parts of file paths, so each is tried with a value
  // that climbs out of the folder. No frame is stepped: the refusal is reported inside the call,
  // with the arguments unchanged.
  manager->DownloadGameHead("../../escape", kBase, "abc");
  manager->DownloadGameHead("town_a", kBase, "../abc");
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"head-failed:../../escape|" + std::string(kBase) + "|abc",
                                      "head-failed:town_a|" + std::string(kBase) + "|../abc"}));
  EXPECT_FALSE(manager->HasDownloadTask());
  EXPECT_GT(log.Count(engine::LogType::Error), 0);
}

// The package plan, case by case. The remote head (version 2) lists two files; the installed head
// (version 1) lists only the first. "zip" and the patch list vary, and so do the files present.
TEST_F(DownloadManagerTest, ThePackagePlan) {
  namespace detail = NV::GameLobby::detail;
  enum class Present { None, First, Both };
  struct Row {
    const char* what;
    std::string extra;  // delivery members of the remote head
    bool installed;     // an installed head exists
    Present present;
    // Three outcomes share this field: a text is the expected tag, an empty optional is a plan
    // without a tag, made of single files or of nothing, and "none" expects no plan.
    std::optional<std::string> tag;  // "none": no plan at all
    std::vector<std::string> urls;
  };
  const std::string zip = R"(,"zip":["resfile.zip",1000])";
  // Each entry is a version and the size of its patch. From version 1 the cost is 200 + 300 = 500,
  // with 3 dropped for its size of 0, which beats the zip at 1000.
  const std::string patches = R"(,"patch_list":[["1",100],["2",200],["3",0],["4",300]])";
  const std::string b = kBase;
  const std::vector<std::string> both = {b + "/resfile/bundles/main.bundle", b + "/resfile/code/a.dll"};
  // Patches are chosen only if the head has a zip, the installed files are complete, the list has
  // a row for the installed version, and the sum is above 0 and below the zip's size. At 500
  // against 500 the zip wins; with just ["2",0] after version 1 the sum is 0 and it wins too; rows
  // 7 and 8 give no starting point. The last row is cheap enough to patch, 1 against 1000, but its
  // name voids the whole plan instead of falling back to the zip.
  const std::vector<Row> rows = {
      {"incomplete with a zip", zip, false, Present::None, "Zip", {b + "/zip/resfile.zip"}},
      {"incomplete without a zip", "", false, Present::None, std::nullopt, both},
      {"only what is missing", "", false, Present::First, std::nullopt, {b + "/resfile/code/a.dll"}},
      {"complete", zip, false, Present::Both, std::nullopt, {}},
      {"patches after the installed version, sizes of 0 left out",
       zip + patches,
       true,
       Present::First,
       "Patch",
       {b + "/patch/2.zip", b + "/patch/4.zip"}},
      {"patches that cost nothing",
       zip + R"(,"patch_list":[["1",1],["2",0]])",
       true,
       Present::First,
       "Zip",
       {b + "/zip/resfile.zip"}},
      {"patches as dear as the zip",
       R"(,"zip":["resfile.zip",500])" + patches,
       true,
       Present::First,
       "Zip",
       {b + "/zip/resfile.zip"}},
      {"the installed files incomplete", zip + patches, true, Present::None, "Zip", {b + "/zip/resfile.zip"}},
      {"no row for the installed version",
       zip + R"(,"patch_list":[["7",1],["8",1]])",
       true,
       Present::First,
       "Zip",
       {b + "/zip/resfile.zip"}},
      {"a head without a zip is never patched",
       patches,
       true,
       Present::First,
       std::nullopt,
       {b + "/resfile/code/a.dll"}},
      {"a patch named to climb out",
       zip + R"(,"patch_list":[["1",1],["../../x",1]])",
       true,
       Present::First,
       "none",
       {}},
  };
  // Lists the bundle alone, so Present::First is a complete version 1, while Present::None leaves
  // that version broken.
  const auto installed = GameManifest::SerializeManifest(
      R"({"name":"town_a","time":"1","reslist":[["bundles/main.bundle",4]],"reshash":{}})");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Files of the previous row would count as present in this one.
    fs::remove_all(TownFolder("town_a"));
    if (row.present != Present::None)
      Write(TownFolder("town_a") / "resfile" / "bundles" / "main.bundle", "main");
    if (row.present == Present::Both) Write(TownFolder("town_a") / "resfile" / "code" / "a.dll", "dll");
    const std::optional<detail::DownloadPlan> plan =
        detail::MakeDownloadPlan({.code = "town_a",
                                  .base = kBase,
                                  .gameJsonMd5 = "h",
                                  .remote = GameManifest::SerializeManifest(HeadJson("town_a", row.extra)),
                                  .local = row.installed ? installed : nullptr});
    // An empty optional does not equal "none", so rows without a tag go on to the checks below.
    if (row.tag == "none") {
      EXPECT_FALSE(plan.has_value());
      continue;
    }
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->tag, row.tag);
    std::vector<std::string> urls;
    for (const DownloadInfo& info : plan->files) urls.push_back(info.URL());
    EXPECT_EQ(urls, row.urls);
    if (row.tag == "Patch") {
      EXPECT_EQ(plan->patchOrder, (std::vector<std::string>{"2", "4"}));
      EXPECT_EQ(plan->files[0].DestPath(), (TownFolder("town_a") / "patch" / "2.zip").string());
      EXPECT_TRUE(plan->files[0].FlagSDKDownload());
    }
  }
}

TEST_F(DownloadManagerTest, PlannedFilesGoWhereTheTownsFolderSays) {
  namespace detail = NV::GameLobby::detail;
  // One file is in the package already: only the other is fetched, with its stated size as a check.
  Write(fs::path(S()) / "GameDatas" / "town_a" / "android" / "resfile" / "code" / "a.dll", "dll");
  auto single = detail::MakeDownloadPlan(
      {.code = "town_a", .base = kBase, .remote = GameManifest::SerializeManifest(HeadJson("town_a", ""))});
  ASSERT_TRUE(single.has_value());
  ASSERT_EQ(single->files.size(), 1u);
  const DownloadInfo& file = single->files[0];
  EXPECT_EQ(file.DestPath(), (TownFolder("town_a") / "resfile" / "bundles" / "main.bundle").string());
  EXPECT_EQ(file.ResSize(), 4);
  EXPECT_EQ(file.ExactSize(), 4);
  EXPECT_TRUE(file.FlagSDKDownload());  // the full downloader on Android only
  EXPECT_TRUE(file.MD5().empty());

  auto zipped = detail::MakeDownloadPlan(
      {.code = "town_a",
       .base = kBase,
       .remote = GameManifest::SerializeManifest(HeadJson("town_a", R"(,"zip":["x.zip",9])"))});
  ASSERT_TRUE(zipped.has_value());
  // The local name is fixed: the head calls its archive x.zip, yet it is saved as resfile.zip.
  EXPECT_EQ(zipped->files[0].DestPath(), (TownFolder("town_a") / "zip" / "resfile.zip").string());
  EXPECT_EQ(zipped->files[0].ExactSize(), 9);

  // No usable head: nothing planned.
  for (const std::string& head : std::vector<std::string>{
           HeadJson("town_b", ""),                                       // another town's head
           R"({"name":"town_a","time":"1","reslist":[],"reshash":{}})",  // "not reslist"
           R"({"name":"town_a","time":"1","reslist":[["../../../x",1]],"reshash":{}})",
       }) {
    SCOPED_TRACE(head);
    EXPECT_FALSE(detail::MakeDownloadPlan(
                     {.code = "town_a", .base = kBase, .remote = GameManifest::SerializeManifest(head)})
                     .has_value());
  }
  EXPECT_FALSE(detail::MakeDownloadPlan({.code = "town_a", .base = kBase}).has_value());
}

TEST_F(DownloadManagerTest, ATownWithoutAPlanIsReportedFailedAtOnce) {
  // No head was written under this name, so there is nothing to plan from.
  auto item = Item("town_a", "missing-head");
  manager->DownloadGameV3(*item);
  EXPECT_EQ(observer.events, std::vector<std::string>{"failed:town_a"});
  ASSERT_EQ(observer.failedTasks.size(), 1u);
  // The queue stays empty, yet observers get a real task, already failed and carrying the head's
  // digest as its user info.
  EXPECT_TRUE(observer.failedTasks[0]->IsFailed());
  EXPECT_EQ(observer.failedTasks[0]->UserInfo, "missing-head");
  // The text is that of a cancelled task, with no name and no address filled in.
  EXPECT_EQ(observer.failures[0], "error_code:C19101,message:用户强制取消任务:,url:无");
  EXPECT_FALSE(manager->HasDownloadTask());
}

TEST_F(DownloadManagerTest, ATownWithEveryFileInPlaceSucceedsAtOnceWithoutInstalling) {
  auto item = Town(HeadJson("town_a", R"(,"zip":["resfile.zip",10])"));
  InstallFiles();
  // The head offers a zip, but nothing is missing, so success is reported within the call, before
  // any frame.
  manager->DownloadGameV3(*item);
  EXPECT_EQ(observer.events, std::vector<std::string>{"success:town_a"});
  EXPECT_FALSE(manager->HasDownloadTask());
  // Several ticks go by to show that no installed event and no second success follow.
  Advance(1.0);
  EXPECT_EQ(observer.events, std::vector<std::string>{"success:town_a"});
  EXPECT_TRUE(cache->IsDownloadedFromCache(*item));
}

TEST_F(DownloadManagerTest, APackageIsFetchedUnpackedAndInstalled) {
  // The archive comes first because the head has to state its exact size.
  const std::string archive = PackageZip();
  auto item = Town(HeadJson("town_a", R"(,"zip":["resfile.zip",)" + std::to_string(archive.size()) + "]"));
  // Made only to read its tag and user info; the delivery itself goes through DownloadGameV3.
  const auto task = DownloadManager::MakeDownloadTask(*item);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->Tag, "Zip");
  EXPECT_EQ(task->UserInfo, item->game_json_md5);

  manager->DownloadGameV3(*item);
  EXPECT_TRUE(manager->IsGameRequesting("town_a"));  // queued, not started
  Step();
  EXPECT_TRUE(manager->IsGameDownloading("town_a"));
  EXPECT_FALSE(manager->IsGameRequesting("town_a"));
  const std::string url = std::string(kBase) + "/zip/resfile.zip";
  ASSERT_EQ(FirstParams("add_download_task_for_url"), std::vector<std::string>{url});
  // A part-way report: 100 bytes of the whole archive have arrived, so the progress must rise
  // above 0.
  Report(url, 3, 100, static_cast<std::int32_t>(archive.size()));
  Advance(0.5);
  ASSERT_FALSE(observer.progress.empty());
  EXPECT_GT(observer.progress.back(), 0.0f);

  Finish(url, HostFile("p"), archive);
  // Unpacking runs on a worker thread, so the number of frames until the second event is not
  // fixed.
  EXPECT_TRUE(StepUntil([&] { return observer.events.size() >= 2; }));
  ASSERT_EQ(observer.events, (std::vector<std::string>{"success:town_a", "installed:town_a"}));
  EXPECT_FALSE(manager->IsGamePostProcessing("town_a"));
  EXPECT_EQ(Read(TownFolder("town_a") / "resfile" / "code" / "a.dll"), "dll");
  // Installing gives the downloaded head a second name, town_a.json, which marks it as the
  // installed one.
  EXPECT_EQ(Read(TownFolder("town_a") / "sublist" / "town_a.json"),
            Read(TownFolder("town_a") / "sublist" / item->game_json_md5));
  EXPECT_TRUE(cache->IsDownloadedFromCache(*item));
  const auto analytics = host().CallsTo("log_action");
  ASSERT_EQ(analytics.size(), 1u);
  const nlohmann::json params = nlohmann::json::parse(analytics[0].paramStr);
  EXPECT_EQ(params[0], "town_gm_result_downloadsuccess");
  EXPECT_EQ(params[1]["game_id"], "town_a");
  EXPECT_TRUE(params[1]["duration"].is_number_integer());
}

TEST_F(DownloadManagerTest, WhileAPackageUnpacksTheTownIsPostProcessing) {
  const std::string archive = PackageZip();
  auto item = Town(HeadJson("town_a", R"(,"zip":["resfile.zip",)" + std::to_string(archive.size()) + "]"));
  manager->DownloadGameV3(*item);
  Step();
  const std::string url = std::string(kBase) + "/zip/resfile.zip";
  Finish(url, HostFile("p"), archive);
  // The state lasts only from the first event to the second and is over when StepUntil returns, so
  // it is sampled between frames and remembered.
  bool sawPostProcessing = false;
  EXPECT_TRUE(StepUntil([&] {
    if (observer.events.size() == 1) {
      sawPostProcessing = sawPostProcessing || manager->IsGamePostProcessing("town_a");
      EXPECT_FALSE(manager->IsGameRequesting("town_a"));
    }
    return observer.events.size() >= 2;
  }));
  EXPECT_TRUE(sawPostProcessing);
  EXPECT_EQ(observer.events.back(), "installed:town_a");
}

TEST_F(DownloadManagerTest, APackageThatDoesNotUnpackInstallsNoHead) {
  testing_support::LogCapture log;
  // The head will state exactly this length, so the size check passes and success is told; only
  // the unpacking can then fail.
  const std::string archive = "bytes of the stated length that are no zip archive";
  auto item = Town(HeadJson("town_a", R"(,"zip":["resfile.zip",)" + std::to_string(archive.size()) + "]"));
  manager->DownloadGameV3(*item);
  Step();
  Finish(std::string(kBase) + "/zip/resfile.zip", HostFile("p"), archive);
  EXPECT_TRUE(StepUntil([&] { return observer.events.size() >= 2; }));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"success:town_a", "failed:town_a"}));
  // Its own code and text, naming the town and why: not the text of a task the child cancelled.
  ASSERT_EQ(observer.failures.size(), 1u);
  // rfind from position 0 matches only a prefix; what follows is the detail of the unpacking
  // error, which the test leaves open.
  EXPECT_EQ(
      observer.failures[0].rfind("error_code:C19401,message:安装包解压失败:town_a,原因:can't unpack ", 0), 0u)
      << observer.failures[0];
  EXPECT_FALSE(manager->IsGamePostProcessing("town_a"));
  EXPECT_FALSE(fs::exists(TownFolder("town_a") / "sublist" / "town_a.json"));
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));
  EXPECT_TRUE(log.Contains("DownloadManager: town_a could not be installed"));
}

TEST_F(DownloadManagerTest, APackageMissingAFileItsHeadNamesFailsNamingTheFile) {
  testing_support::LogCapture log;
  // The archive holds the bundle but not the assembly the head lists.
  const fs::path staging = tempDir() / "staging_partial";
  Write(staging / "bundles" / "main.bundle", "main");
  const fs::path zip = tempDir() / "partial.zip";
  // The archive is sound and its size will be stated truly, so neither the size nor the unpacking
  // stops it; only the comparison with the head's file list finds code/a.dll missing.
  ASSERT_TRUE(NV::Game::Core::ZipHelper::Zip({(staging / "bundles").string()}, zip.string()));
  const std::string archive = Read(zip);
  auto item = Town(HeadJson("town_a", R"(,"zip":["resfile.zip",)" + std::to_string(archive.size()) + "]"));
  manager->DownloadGameV3(*item);
  Step();
  Finish(std::string(kBase) + "/zip/resfile.zip", HostFile("p"), archive);
  EXPECT_TRUE(StepUntil([&] { return observer.events.size() >= 2; }));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"success:town_a", "failed:town_a"}));
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_NE(observer.failures[0].find("the town is not complete after its delivery: code/a.dll is missing"),
            std::string::npos)
      << observer.failures[0];
  EXPECT_TRUE(log.Contains("town_a: the town is not complete after its delivery: code/a.dll is missing"));
  EXPECT_FALSE(manager->IsGamePostProcessing("town_a"));
  EXPECT_FALSE(fs::exists(TownFolder("town_a") / "sublist" / "town_a.json"));
  EXPECT_FALSE(cache->IsDownloadedFromCache(*item));
}

TEST_F(DownloadManagerTest, AFailedPackageIsReportedWithItsTextAndInstallsNothing) {
  struct Row {
    const char* what;
    bool wrongSize;
  };
  for (const Row& row :
       {Row{"the host failed", false}, Row{"the zip is not the size its head states", true}}) {
    SCOPED_TRACE(row.what);
    observer.events.clear();
    observer.failures.clear();
    const std::string archive = PackageZip();
    auto item = Town(HeadJson("town_a", R"(,"zip":["resfile.zip",)" + std::to_string(archive.size()) + "]"));
    manager->DownloadGameV3(*item);
    Step();
    const std::string url = std::string(kBase) + "/zip/resfile.zip";
    // The extra text makes the file 14 bytes longer than the head states, although the host
    // reports success. Both rounds end before unpacking, so failed is the only event.
    if (row.wrongSize) {
      Finish(url, HostFile("p"), archive + "trailing bytes");
    } else {
      Report(url, 6, 0, 0, 500, "server error");
    }
    Advance(1.0);
    EXPECT_EQ(observer.events, std::vector<std::string>{"failed:town_a"});
    // The host's code 500 and its text do not reach the observer; either round ends with the text
    // of a cancelled task.
    EXPECT_EQ(observer.failures,
              std::vector<std::string>{"error_code:C19101,message:用户强制取消任务:,url:无"});
    EXPECT_FALSE(fs::exists(TownFolder("town_a") / "zip" / "resfile.zip"));
    EXPECT_FALSE(fs::exists(TownFolder("town_a") / "resfile"));
    EXPECT_FALSE(fs::exists(TownFolder("town_a") / "sublist" / "town_a.json"));
    EXPECT_FALSE(cache->IsDownloadedFromCache(*item));
    EXPECT_FALSE(manager->HasDownloadTask());
  }
}

TEST_F(DownloadManagerTest, SilenceFailsThePackageOnTheSameTick) {
  auto item = Town(HeadJson("town_a", ""));
  manager->DownloadGameV3(*item);
  Step();
  ASSERT_TRUE(manager->IsGameDownloading("town_a"));
  // Sixty frames without a report are still tolerated; the next two, up to 15.5 s, must bring the
  // failure.
  Advance(15.0, 0.25);
  EXPECT_TRUE(observer.events.empty());
  // Drops earlier calls, so the clear messages counted below were all sent on failing: one for
  // each of the two files.
  host().ClearCalls();
  Advance(0.5, 0.25);
  EXPECT_EQ(observer.events, std::vector<std::string>{"failed:town_a"});
  EXPECT_EQ(FirstParams("clear_download_task_for_url").size(), 2u);
  EXPECT_FALSE(manager->HasDownloadTask());
}

TEST_F(DownloadManagerTest, HeadsAndPackagesShareOneQueue) {
  auto a = Town(HeadJson("town_a", ""), "town_a");
  manager->DownloadGameV3(*a);
  manager->DownloadGameHead("town_b", "http://127.0.0.1:1/towns/town_b", "hb");
  EXPECT_TRUE(manager->IsGameRequesting("town_b"));
  Advance(1.0);
  // Town a's package runs; town b's head waits behind it.
  EXPECT_TRUE(manager->IsGameDownloading("town_a"));
  EXPECT_TRUE(manager->IsGameRequesting("town_b"));
  EXPECT_EQ(host().CallCount("add_download_task_for_url"), 2);  // a's two files only
  // A report for an address of no mission still keeps every queued task alive.
  Advance(10.0, 0.25);
  // Halfway through 20 s of waiting. Each half is below the 15 s that silence allows, while the
  // two together are above, so this report must have restarted the count.
  Report("http://127.0.0.1:1/unknown", 3);
  Advance(10.0, 0.25);
  EXPECT_TRUE(manager->IsGameDownloading("town_a"));
  // Unlike CancelAllTask, this tells the observers, as a failure, and lets the queue move on to
  // town b's head.
  manager->CancelTask("town_a");
  Advance(0.5, 0.25);
  EXPECT_EQ(observer.events, std::vector<std::string>{"failed:town_a"});
  EXPECT_EQ(FirstParams("add_download_task_for_url").back(),
            "http://127.0.0.1:1/towns/town_b/sublist/town_b.json");
}

TEST_F(DownloadManagerTest, ObserversAreToldInOrderAndOnlyWhileTheyListen) {
  RecordingObserver second;
  manager->AddObserver(&second);
  manager->AddObserver(&second);  // no duplicates
  auto* panel = engine::GameObject::Create("panel")->AddComponent<PanelObserver>();
  manager->AddObserver(panel);
  // A panel destroyed without removing itself is passed over, not called.
  engine::Object::DestroyImmediate(panel->gameObject());

  // An observer that removes itself while it is told is not told again.
  struct Leaving : RecordingObserver {
    DownloadManager* manager = nullptr;
    void DownloadTaskDidFailed(DownloadTask& task) override {
      RecordingObserver::DownloadTaskDidFailed(task);
      manager->RemoveObserver(this);
    }
  } leaving;
  leaving.manager = manager;
  manager->AddObserver(&leaving);

  auto item = Item("town_a", "none");
  // No head named none exists, so each call fails at once and makes one full round of reports
  // without a frame. Two rounds tell the observers apart: second has 2 events, not 4, so it was
  // added once, and leaving has 1.
  manager->DownloadGameV3(*item);
  manager->DownloadGameV3(*item);
  EXPECT_EQ(observer.events.size(), 2u);
  EXPECT_EQ(second.events.size(), 2u);
  EXPECT_EQ(leaving.events.size(), 1u);
  // The leaving observer has removed itself already; this local has to be removed before it goes
  // out of scope.
  manager->RemoveObserver(&second);
}

TEST_F(DownloadManagerTest, CancellingEverythingTellsNobody) {
  auto item = Town(HeadJson("town_a", ""));
  manager->DownloadGameV3(*item);
  manager->DownloadGameHead("town_b", "http://127.0.0.1:1/towns/town_b", "hb");
  // This frame starts the package while the head still waits, so the cancelling meets a task in
  // either state.
  Step();
  host().ClearCalls();
  manager->CancelAllTask();
  EXPECT_FALSE(manager->HasDownloadTask());
  EXPECT_EQ(FirstParams("clear_download_task_for_url").size(), 2u);  // the running package's transfers
  // Later ticks must not bring a late failure for the cancelled tasks.
  Advance(1.0);
  EXPECT_TRUE(observer.events.empty());
}

}  // namespace
