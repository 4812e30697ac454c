// One file over the host's downloader: the start request of each downloader, the finish checks
// (presence, digest, stated size), the move into place, host failures, pauses and byte counts. Reports
// are handed to the owning task as the manager would.
#include "towns/DownloadMission.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/md5.h"
#include "tests/common/log_capture.h"
#include "tests/towns/download_fixture.h"
#include "towns/DownloadTask.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::DownloadInfo;
using NV::GameLobby::DownloadTask;
using ESTATUS = NV::GameLobby::DownloadStatus::ESTATUS;

// Nothing listens here for the tests. The address is only compared as text with what the simulated
// host was asked and with what the reports name.
constexpr const char* kUrl = "http://127.0.0.1:1/towns/t/sublist/town_a.json";

// Plays both neighbours of a task: `Finished` stands for the host, which leaves a file on disk and
// reports it, and `Tick` for the manager. The fifth argument of `DownloadInfo` picks the
// downloader: false asks for `add_simple_download_task`, true for `add_download_task_for_url`.
class DownloadMissionTest : public towns_testing::DownloadTest {
 protected:
  // `StartTask` sends the first request before it returns, so a test can look at the host's calls,
  // or at an immediate failure, without a tick.
  std::shared_ptr<DownloadTask> Start(std::vector<DownloadInfo> files) {
    auto task = std::make_shared<DownloadTask>(std::move(files), "town_a");
    task->StartTask();
    return task;
  }
  std::string Dest(const std::string& name = "h1") const {
    return (TownFolder("town_a") / "sublist" / name).string();
  }
  // Lies outside the town's folder, so a file found at `Dest()` after a full download can only
  // have come through the move.
  fs::path HostFile(const std::string& name = "f") const { return tempDir() / "host" / name; }
  // The host finished `url` with `bytes` at `path`.
  bool Finished(DownloadTask& task, const std::string& url, const fs::path& path, const std::string& bytes) {
    // The bytes must be on disk before the report: `HandleURL` runs the finish checks at once, and
    // the tests read `IsFailed()` straight after it.
    Write(path, bytes);
    const auto size = static_cast<std::int64_t>(bytes.size());
    return task.HandleURL(url, ESTATUS::DOWNLOAD_TASK_FINISHED, size, size, 0, path.string());
  }
  // One manager tick later.
  void Tick(DownloadTask& task) {
    // The clock moves before the update. Success shows only at such a tick, whereas a failed check
    // shows already in the report.
    Step(0.25);
    task.Update(0.25);
  }
};

TEST_F(DownloadMissionTest, EachDownloaderIsStartedItsOwnWay) {
  // The literal spells `a\b\c.ab`. Dropping the backslashes joins the parts, so the host is asked
  // for `abc.ab`.
  auto simple = Start({DownloadInfo("http://127.0.0.1:1/a\\b\\c.ab", "", Dest(), 1, false)});
  EXPECT_EQ(host().CallsTo("add_simple_download_task").size(), 1u);
  EXPECT_EQ(host().CallsTo("add_simple_download_task")[0].paramStr,
            nlohmann::json::array({"http://127.0.0.1:1/abc.ab", Dest()}).dump());
  EXPECT_EQ(host().CallCount("add_download_task_for_url"), 0);
  // The report quotes the URL as the host received it, without the backslashes.
  EXPECT_TRUE(
      simple->HandleURL("http://127.0.0.1:1/abc.ab", ESTATUS::DOWNLOAD_TASK_DOWNLOADING, 0, 1, 0, ""));

  host().ClearCalls();
  auto full = Start({DownloadInfo(kUrl, "", Dest(), 1, true)});
  // Any earlier transfer of the URL is dropped first.
  EXPECT_EQ(FirstParams("clear_download_task_for_url"), std::vector<std::string>{kUrl});
  EXPECT_EQ(FirstParams("add_download_task_for_url"), std::vector<std::string>{kUrl});
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 0);
  const auto calls = host().calls();
  // Stops the test here if there are fewer than two calls, as `size() - 2` is unsigned and would
  // wrap round to a huge index. The order matters too: a clear sent after the add would drop the
  // new transfer.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].message, "clear_download_task_for_url");
  EXPECT_EQ(calls.back().message, "add_download_task_for_url");
}

TEST_F(DownloadMissionTest, ASimpleDownloadIsAcceptedWhereTheHostWroteIt) {
  auto task = Start({DownloadInfo(kUrl, "", Dest(), 1, false)});
  // "head" is four bytes although the info states 1. That size only feeds the progress; the size
  // that is enforced is the sixth argument, left out here.
  EXPECT_TRUE(Finished(*task, kUrl, Dest(), "head"));
  // The mission leaves the running list within the report itself, but the task counts as
  // successful only after the tick below.
  EXPECT_EQ(task->GetRunningMissionCount(), 0);
  EXPECT_EQ(host().CallCount("move_file_to"), 0);
  Tick(*task);
  EXPECT_TRUE(task->IsSuccessed());
  EXPECT_EQ(task->DownloadProgress(), 1.0f);
  EXPECT_EQ(Read(Dest()), "head");
}

TEST_F(DownloadMissionTest, AFullDownloadReachesItsPlaceOnlyThroughTheHostsMove) {
  auto task = Start({DownloadInfo(kUrl, "", Dest(), 1, true)});
  EXPECT_TRUE(Finished(*task, kUrl, HostFile(), "head"));
  ASSERT_EQ(host().CallCount("move_file_to"), 1);
  EXPECT_EQ(host().CallsTo("move_file_to")[0].paramStr,
            nlohmann::json::array({HostFile().string(), Dest()}).dump());
  EXPECT_EQ(Read(Dest()), "head");  // its folder was made for it
  Tick(*task);
  EXPECT_TRUE(task->IsSuccessed());
}

TEST_F(DownloadMissionTest, ARefusedMoveFailsTheTask) {
  testing_support::LogCapture log;
  refuseMoves = true;
  auto task = Start({DownloadInfo(kUrl, "", Dest(), 1, true)});
  // True means that a running mission took the report, not that the download succeeded. The
  // refused move shows in the task's state.
  EXPECT_TRUE(Finished(*task, kUrl, HostFile(), "head"));
  EXPECT_TRUE(task->IsFailed());
  EXPECT_TRUE(log.Contains("error_code:C19304,message:从" + HostFile().string() + "到" + Dest() +
                           "移动失败,url:文件操作"));
  // The task's own message is that of the cancellation which ends it, C19101. The cause, C19304,
  // has to be looked up in the log.
  EXPECT_EQ(task->ErrorMessage(), "error_code:C19101,message:用户强制取消任务:,url:无");
  EXPECT_FALSE(fs::exists(Dest()));
}

TEST_F(DownloadMissionTest, AHostFailureCarriesTheHostsTextAndDropsTheTransfer) {
  testing_support::LogCapture log;
  auto task = Start({DownloadInfo(kUrl, "", Dest(), 1, false)});
  // Forgets the calls made by the start, so that the clears checked below are those caused by the
  // failure.
  host().ClearCalls();
  EXPECT_TRUE(task->HandleURL(kUrl, ESTATUS::DOWNLOAD_TASK_FAILED, 0, 0, 404, "not found"));
  EXPECT_TRUE(task->IsFailed());
  EXPECT_TRUE(log.Contains(std::string("error_code:404,message:not found,url:") + kUrl));
  // Needed beside the loop, which would pass without checking anything if no clear had been sent.
  EXPECT_FALSE(FirstParams("clear_download_task_for_url").empty());
  for (const std::string& url : FirstParams("clear_download_task_for_url")) EXPECT_EQ(url, kUrl);
}

TEST_F(DownloadMissionTest, AFinishedFileThatIsNotThereFails) {
  testing_support::LogCapture log;
  auto task = Start({DownloadInfo(kUrl, "", Dest(), 1, false)});
  const std::string nowhere = (tempDir() / "host" / "never-written").string();
  // The report claims 1 of 1 bytes and no error, yet the missing file decides: the host's word
  // alone does not finish a mission.
  EXPECT_TRUE(task->HandleURL(kUrl, ESTATUS::DOWNLOAD_TASK_FINISHED, 1, 1, 0, nowhere));
  EXPECT_TRUE(task->IsFailed());
  EXPECT_TRUE(log.Contains("error_code:C19301,message:下载路径:" + nowhere + ",url:" + kUrl));
}

TEST_F(DownloadMissionTest, ACorruptedFileIsRemovedSoItIsFetchedAgain) {
  const std::string good = "the head as published";
  // Taken from the good bytes, so the corrupted ones written below cannot match it.
  const std::string expected = engine::Md5Hex(good);
  {
    // The simple download wrote the bad bytes at the destination itself: they must not stay there,
    // where the head would count as present and be read.
    testing_support::LogCapture log;
    auto task = Start({DownloadInfo(kUrl, expected, Dest(), 1, false)});
    EXPECT_TRUE(Finished(*task, kUrl, Dest(), "the head, corrupted"));
    EXPECT_TRUE(task->IsFailed());
    EXPECT_FALSE(fs::exists(Dest()));
    EXPECT_TRUE(log.Contains("error_code:C19315,message:下载路径:" + Dest() + ",需要:" + expected +
                             ",实际:" + engine::Md5Hex("the head, corrupted") + ",url:" + kUrl));
    EXPECT_TRUE(log.Contains("文件MD5不匹配，尝试重新去下载:" + Dest()));
  }
  {
    // The full downloader's file is never moved into place.
    auto task = Start({DownloadInfo(kUrl, expected, Dest(), 1, true)});
    EXPECT_TRUE(Finished(*task, kUrl, HostFile(), "the head, corrupted"));
    EXPECT_TRUE(task->IsFailed());
    // The digest is checked before the move is asked for, so bad bytes stay in the host's folder
    // and never reach the town's.
    EXPECT_EQ(host().CallCount("move_file_to"), 0);
    EXPECT_FALSE(fs::exists(Dest()));
  }
  {
    // Digests compare without regard to letter case.
    md5Override = "";
    // The fixture then reports this upper-case copy as the file's digest, while the task still
    // expects `expected` as it was computed. The cast is needed because `std::toupper` is
    // undefined for negative `char` values.
    for (char c : expected)
      md5Override->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    auto task = Start({DownloadInfo(kUrl, expected, Dest(), 1, false)});
    EXPECT_TRUE(Finished(*task, kUrl, Dest(), good));
    EXPECT_FALSE(task->IsFailed());
    EXPECT_EQ(Read(Dest()), good);
  }
}

TEST_F(DownloadMissionTest, AFileOfAnotherSizeThanItsHeadStatesIsRefused) {
  const std::string dest = (TownFolder("town_a") / "resfile" / "a.ab").string();
  struct Row {
    std::string bytes;
    bool accepted;
  };
  // One byte short, one byte over and exact against a stated 10. Having both wrong sides shows
  // that the size must be equal, not merely reached.
  for (const Row& row :
       std::vector<Row>{{"123456789", false}, {"12345678901", false}, {"1234567890", true}}) {
    SCOPED_TRACE(row.bytes);
    testing_support::LogCapture log;
    // The first 10 counts towards the task's total bytes; the last 10 is the size the finished
    // file must have.
    auto task = Start({DownloadInfo(kUrl, "", dest, 10, false, 10)});
    EXPECT_TRUE(Finished(*task, kUrl, dest, row.bytes));
    EXPECT_EQ(task->IsFailed(), !row.accepted);
    // A file refused for its size is removed from the destination, just like one with a wrong
    // digest.
    EXPECT_EQ(fs::exists(dest), row.accepted);
    EXPECT_EQ(log.Contains("error_code:C19316,message:下载路径:" + dest +
                           ",需要大小:10,实际大小:" + std::to_string(row.bytes.size())),
              !row.accepted);
    // Clears the accepted file away. For refused rows the file is already gone, which `fs::remove`
    // does not treat as an error.
    fs::remove(dest);
  }
}

TEST_F(DownloadMissionTest, APauseAndItsEndNeedNoSecondStart) {
  testing_support::LogCapture log;
  auto task = Start({DownloadInfo(kUrl, "", Dest(), 100, false)});
  EXPECT_TRUE(task->HandleURL(kUrl, ESTATUS::DOWNLOAD_TASK_PAUSE_AUTO, 10, 100, 0, ""));
  EXPECT_TRUE(log.Contains("下载被暂停"));
  EXPECT_TRUE(task->HandleURL(kUrl, ESTATUS::DOWNLOAD_TASK_DOWNLOADING, 40, 100, 0, ""));
  // Still the one request from the start: the report that follows the pause continues the same
  // mission, at 40 of 100 bytes.
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 1);
  EXPECT_FLOAT_EQ(task->DownloadProgress(), 0.4f);
  // Still downloading: it finishes normally.
  EXPECT_TRUE(Finished(*task, kUrl, Dest(), "x"));
  Tick(*task);
  EXPECT_TRUE(task->IsSuccessed());
}

TEST_F(DownloadMissionTest, ReceivedBytesFollowTheHostAgainstTheTasksOwnTotal) {
  const std::string other = "http://127.0.0.1:1/towns/t/resfile/b.ab";
  auto task =
      Start({DownloadInfo(kUrl, "", Dest(), 100, false), DownloadInfo(other, "", Dest("b"), 300, false)});
  // 100 + 300: a mission counts towards the total before its transfer has started.
  EXPECT_EQ(task->TotalBytes(), 400);
  // The host's own total (here 1000) does not change the task's.
  EXPECT_TRUE(task->HandleURL(kUrl, ESTATUS::DOWNLOAD_TASK_DOWNLOADING, 50, 1000, 0, ""));
  // Reports carry running totals, so 100 replaces the earlier 50 instead of adding to it. Progress
  // is then 100 / 400 = 0.25.
  EXPECT_TRUE(task->HandleURL(kUrl, ESTATUS::DOWNLOAD_TASK_DOWNLOADING, 100, 1000, 0, ""));
  EXPECT_EQ(task->DownloadedBytes(), 100);
  EXPECT_FLOAT_EQ(task->DownloadProgress(), 0.25f);
  EXPECT_EQ(task->TotalBytes(), 400);
}

TEST_F(DownloadMissionTest, AFileWithoutAnAddressFailsWithoutAskingTheHost) {
  testing_support::LogCapture log;
  auto task = Start({DownloadInfo("", "", Dest(), 1, false)});
  // Fails inside `StartTask`, with no report and no tick.
  EXPECT_TRUE(task->IsFailed());
  EXPECT_TRUE(log.Contains("error_code:C19203,message:任务没有设置URL无法开始:,url:"));
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 0);
}

}  // namespace
