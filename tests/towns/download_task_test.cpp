// A task's transfers over the manager's ticks: the 15 s silence rule on the engine's real-time clock,
// the ramp to 15 running transfers, one mission per URL, finishing, reports for missions not yet started,
// and cancelling. The tests tick the task as the manager does: advance the clock, then `Update(0.25)`.
#include "towns/DownloadTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/common/log_capture.h"
#include "tests/towns/download_fixture.h"

namespace {

using NV::GameLobby::DownloadInfo;
using NV::GameLobby::DownloadTask;
using ESTATUS = NV::GameLobby::DownloadStatus::ESTATUS;

class DownloadTaskTest : public towns_testing::DownloadTest {
 protected:
  std::string Url(int i) const { return "http://127.0.0.1:1/towns/t/resfile/f" + std::to_string(i) + ".ab"; }
  std::string Dest(int i) const {
    return (TownFolder("town_a") / "resfile" / ("f" + std::to_string(i) + ".ab")).string();
  }
  std::vector<DownloadInfo> Files(int count) const {
    std::vector<DownloadInfo> files;
    for (int i = 0; i < count; ++i) files.emplace_back(Url(i), "", Dest(i), 10, false);
    return files;
  }
  std::shared_ptr<DownloadTask> Start(int files) {
    auto task = std::make_shared<DownloadTask>(Files(files), "town_a");
    task->StartTask();
    return task;
  }
  void Tick(DownloadTask& task, double seconds = 0.25) {
    Step(seconds);
    task.Update(0.25);
  }
  void Finish(DownloadTask& task, int i) {
    Write(Dest(i), "0123456789");
    EXPECT_TRUE(task.HandleURL(Url(i), ESTATUS::DOWNLOAD_TASK_FINISHED, 10, 10, 0, Dest(i)));
  }
};

TEST_F(DownloadTaskTest, FifteenSecondsOfSilenceAreAllowedAndNotOneMore) {
  testing_support::LogCapture log;
  auto task = Start(20);
  for (int i = 0; i < 4; ++i) Tick(*task);  // a few transfers running, the rest pending
  ASSERT_EQ(task->GetRunningMissionCount(), 5);
  // Exactly 15 s of real time since the start: still downloading.
  Tick(*task, 14.0);
  EXPECT_TRUE(task->IsDownloading());
  host().ClearCalls();
  // A moment later the task fails, and every transfer, started or not, is dropped at the host.
  Tick(*task, 0.001);
  EXPECT_TRUE(task->IsFailed());
  EXPECT_TRUE(log.Contains("请求回调超时,任务失败！town_a"));
  EXPECT_EQ(task->ErrorMessage(), "error_code:C19101,message:用户强制取消任务:,url:无");
  std::vector<std::string> cleared = FirstParams("clear_download_task_for_url");
  std::sort(cleared.begin(), cleared.end());
  std::vector<std::string> all;
  for (int i = 0; i < 20; ++i) all.push_back(Url(i));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(cleared, all);
  EXPECT_TRUE(task->IsAllMissionCompleted());
  // A failed task does nothing more.
  host().ClearCalls();
  Tick(*task);
  EXPECT_TRUE(host().calls().empty());
}

TEST_F(DownloadTaskTest, AnyReportRestartsTheSilenceClock) {
  auto task = Start(2);
  Tick(*task, 10.0);
  // A report for an address no mission has is still a sign of life.
  EXPECT_FALSE(
      task->HandleURL("http://127.0.0.1:1/elsewhere", ESTATUS::DOWNLOAD_TASK_DOWNLOADING, 0, 0, 0, ""));
  Tick(*task, 15.0);
  EXPECT_TRUE(task->IsDownloading());
  Tick(*task, 0.25);
  EXPECT_TRUE(task->IsFailed());
}

TEST_F(DownloadTaskTest, TransfersRampUpOnePerTickToFifteenAndRefill) {
  auto task = Start(20);
  std::vector<int> running;
  running.push_back(task->GetRunningMissionCount());
  for (int i = 0; i < 16; ++i) {
    Tick(*task);
    running.push_back(task->GetRunningMissionCount());
  }
  EXPECT_EQ(running, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15}));
  EXPECT_EQ(task->GetCurMissionCount(), 5);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 15);

  // Three finish in one frame: the running list refills by one per tick.
  for (int i = 0; i < 3; ++i) Finish(*task, i);
  EXPECT_EQ(task->GetRunningMissionCount(), 12);
  Tick(*task);
  EXPECT_EQ(task->GetRunningMissionCount(), 13);
  Tick(*task);
  Tick(*task);
  EXPECT_EQ(task->GetRunningMissionCount(), 15);
  EXPECT_EQ(task->GetCurMissionCount(), 2);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 18);
}

TEST_F(DownloadTaskTest, ReportsForMissionsNotYetStartedAreIgnored) {
  auto task = Start(3);
  Write(Dest(2), "0123456789");
  EXPECT_FALSE(task->HandleURL(Url(2), ESTATUS::DOWNLOAD_TASK_FINISHED, 10, 10, 0, Dest(2)));
  EXPECT_EQ(task->GetCurMissionCount(), 2);
  EXPECT_EQ(task->DownloadedBytes(), 0);
}

TEST_F(DownloadTaskTest, OneMissionPerAddressAndFinishedOnTheNextTick) {
  std::vector<DownloadInfo> files = Files(2);
  files.push_back(files[0]);  // the same address twice
  auto task = std::make_shared<DownloadTask>(files, "town_a");
  task->StartTask();
  EXPECT_EQ(task->TotalBytes(), 20);
  Tick(*task);
  EXPECT_EQ(task->GetRunningMissionCount(), 2);
  EXPECT_EQ(task->GetCurMissionCount(), 0);
  // Both finish within one frame; the task finishes at the next tick, at full progress.
  Finish(*task, 0);
  Finish(*task, 1);
  EXPECT_TRUE(task->IsDownloading());
  Tick(*task);
  EXPECT_TRUE(task->IsSuccessed());
  EXPECT_EQ(task->DownloadProgress(), 1.0f);
  EXPECT_EQ(host().CallCount("add_simple_download_task"), 2);
}

TEST_F(DownloadTaskTest, ProgressIsProgressEvenWhenNoFileStatesASize) {
  auto task = std::make_shared<DownloadTask>(DownloadInfo(Url(0), "", Dest(0), 0, false), "town_a");
  task->StartTask();
  EXPECT_TRUE(task->HandleURL(Url(0), ESTATUS::DOWNLOAD_TASK_DOWNLOADING, 5, 10, 0, ""));
  EXPECT_EQ(task->DownloadProgress(), 0.0f);
}

TEST_F(DownloadTaskTest, CancellingFailsOnceAndDropsTheTransfers) {
  auto task = Start(3);
  host().ClearCalls();
  task->Cancel();
  EXPECT_TRUE(task->IsFailed());
  EXPECT_TRUE(task->IsUserCancel());
  EXPECT_EQ(FirstParams("clear_download_task_for_url").size(), 3u);
  host().ClearCalls();
  task->Cancel();
  EXPECT_TRUE(host().calls().empty());
}

}  // namespace
