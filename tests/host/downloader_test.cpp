// The host's downloader over real transfers from the local content server: both downloaders, the reports
// they send and from where, transfer errors, every fault switch, clearing, and many tasks at once.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/content_server.h"
#include "platform/host/detail/downloader.h"
#include "platform/host/download_faults.h"
#include "platform/host/simulated_host.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"
#include "tests/host/report_recorder.h"

namespace {

namespace fs = std::filesystem;
using host::DownloadFaults;
using host::DownloadReport;
using nlohmann::json;

// Drives the host's downloads the way the lobby does, through on_message calls with JSON
// arguments, and judges them by the reports that reach a recorder and by the files left on disk.
// DownloaderTest serves files from a ContentServer and has reports delivered on host threads, so a
// test can block in WaitForEnd without running frames. Where a transfer has to be caught halfway,
// a LocalHttpServer route holds it until it is released. Reports are looked up by URL, so
// transfers that a test tells apart need different URLs. One test uses the Downloader class
// directly, to act from inside its report callback.
constexpr std::int32_t kPauseManual = 1;
constexpr std::int32_t kDownloading = 3;
// This and kFailed are the two statuses that end a task. Several tests count them together to show
// that a task ends exactly once.
constexpr std::int32_t kFinished = 4;
constexpr std::int32_t kFailed = 6;

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same seed gives the same bytes in every run. Files that could be mixed up within a test get
// different seeds.
std::string Payload(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 random(seed);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Files left in a folder tree, for checking that no partial file stays behind.
int FileCount(const fs::path& folder) {
  int n = 0;
  std::error_code ec;
  // With the error_code overload a missing folder gives the end iterator, so the count is 0 and
  // the checks also hold where no folder was ever created.
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
    n += it->is_regular_file();
  return n;
}

class DownloaderTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    fs::create_directories(tempDir() / "package");
    // Puts the package inside the test's own tree, so a test can aim a download at it and expect a
    // refusal.
    settings.packaged_path = (tempDir() / "package").string();
  }
  void SetUp() override {
    // The base set-up comes first and its tear-down last, because the server's content and the
    // host's files live in the base's temporary folder.
    EngineTest::SetUp();
    fs::create_directories(content());
    server_ = std::make_unique<host::ContentServer>(host::ContentServerOptions{.folder = content()});
    ASSERT_TRUE(server_->Start());
    // Delivery on the host's own threads is what lets the test thread wait for reports. The
    // listener is registered before any task exists, so no report is missed.
    host_ = std::make_unique<host::SimulatedHost>(
        host::SimulatedHostOptions{.delivery = host::DeliveryThread::kHost});
    host_->register_listener(recorder_);
  }
  void TearDown() override {
    // The host goes first, ending its transfers while the server they read from still runs.
    host_.reset();
    server_.reset();
    EngineTest::TearDown();
  }

  fs::path content() const { return tempDir() / "content"; }
  fs::path persistent() const { return tempDir() / "persistent"; }
  fs::path temporary() const { return tempDir() / "cache"; }

  // A file on the content server; its URL.
  std::string Serve(const std::string& path, const std::string& bytes) {
    Write(content() / path, bytes);
    return server_->Url("/" + path);
  }
  void AddSimple(const std::string& url, const fs::path& dest) {
    host_->on_message("add_simple_download_task", json{url, dest.string()}.dump(), "");
  }
  // As the lobby starts the full downloader: clear, then add.
  void AddFull(const std::string& url) {
    // No destination is passed: the full downloader chooses a place in the cache folder and names
    // it in errmsg of the FINISHED report.
    host_->on_message("clear_download_task_for_url", json{url}.dump(), "");
    host_->on_message("add_download_task_for_url", json{url}.dump(), "");
  }
  void Clear(const std::string& url) {
    host_->on_message("clear_download_task_for_url", json{url}.dump(), "");
  }
  // True only for the exact answer {"value":true}; any other text counts as a refused move.
  bool Move(const std::string& from, const fs::path& to) {
    return host_->on_message("move_file_to", json{from, to.string()}.dump(), "") == R"({"value":true})";
  }

  std::shared_ptr<host_testing::ReportRecorder> recorder_ = std::make_shared<host_testing::ReportRecorder>();
  std::unique_ptr<host::ContentServer> server_;
  std::unique_ptr<host::SimulatedHost> host_;
};

TEST_F(DownloaderTest, SimpleDownloadWritesItsDestinationAndReportsFromHostThreads) {
  const std::string head = Payload(70 * 1024, 1);
  const std::string url = Serve("towns/town_castle/sublist/town_castle.json", head);
  const fs::path dest = persistent() / "GameDataV2/town_castle/sublist/0123abcd";

  AddSimple(url, dest);
  const DownloadReport end = recorder_->WaitForEnd(url);
  ASSERT_EQ(end.status, kFinished) << end.errmsg;
  // On success errmsg is not an error but the path where the file lies. Both downloaders use it
  // this way.
  EXPECT_EQ(end.errmsg, dest.string());
  EXPECT_EQ(end.cbyte, static_cast<std::int32_t>(head.size()));
  EXPECT_EQ(end.tbytes, static_cast<std::int32_t>(head.size()));
  EXPECT_EQ(end.ecode, 0);
  EXPECT_EQ(Read(dest), head);
  // Only the file itself: the partial file became it.
  EXPECT_EQ(FileCount(persistent()), 1);

  // The first report tells the lobby the transfer runs; every report comes from a host thread; the
  // finished task is gone.
  const std::vector<DownloadReport> reports = recorder_->ReportsFor(url);
  // Guards front() and back() and demands at least a start and an end report.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front().status, kDownloading);
  EXPECT_EQ(reports.back().status, kFinished);
  for (const auto& r : recorder_->reports()) EXPECT_NE(r.thread, std::this_thread::get_id());
  // The count is read after this wait, so it does not race with the host thread that sent the last
  // report.
  EXPECT_TRUE(host_->WaitForDownloads());
  EXPECT_EQ(host_->downloadTaskCount(), 0);
}

TEST_F(DownloaderTest, FullDownloadKeepsItsFileUntilTheLobbyMovesIt) {
  const std::string zip = Payload(200 * 1024, 2);
  const std::string url = Serve("towns/town_castle/zip/resfile.zip", zip);
  AddFull(url);
  const DownloadReport end = recorder_->WaitForEnd(url);
  ASSERT_EQ(end.status, kFinished) << end.errmsg;
  const fs::path placed = end.errmsg;
  // The finished file waits in the download folder under the cache, not at its final place, until
  // the lobby moves it.
  EXPECT_EQ(placed.parent_path(), temporary() / host::SimulatedHost::kDownloadFolder);
  EXPECT_EQ(Read(placed), zip);

  const fs::path dest = persistent() / "GameDataV2/town_castle/zip/resfile.zip";
  ASSERT_TRUE(Move(end.errmsg, dest));
  EXPECT_EQ(Read(dest), zip);
  // It was a move, not a copy: nothing may stay in the cache.
  EXPECT_FALSE(fs::exists(placed));
}

// A file the lobby refused (a wrong digest) is cleared with its task rather than left behind.
TEST_F(DownloaderTest, ClearingAFinishedFullDownloadRemovesItsUnmovedFile) {
  const std::string url = Serve("towns/t/sublist/t.json", "{}");
  AddFull(url);
  const DownloadReport end = recorder_->WaitForEnd(url);
  ASSERT_EQ(end.status, kFinished);
  // Makes sure the file was there, so its absence afterwards is the work of Clear.
  ASSERT_TRUE(fs::exists(end.errmsg));
  Clear(url);
  EXPECT_FALSE(fs::exists(end.errmsg));
  EXPECT_EQ(FileCount(temporary()), 0);
}

// Every transfer that cannot succeed ends in one FAILED report and leaves no file.
TEST_F(DownloaderTest, TransferErrorsEndInOneFailedReport) {
  testing_support::LogCapture log;
  Write(tempDir() / "elsewhere/local.txt", "a local file");
  struct Case {
    const char* name;
    std::string url;
    fs::path dest;
    // Takes its value from three sources: an HTTP status such as 404, a libcurl result code, or
    // one of the host's own kDownloadError codes.
    std::int32_t ecode;
  };
  const Case cases[] = {
      {"missing file", server_->Url("/towns/none.zip"), persistent() / "a", 404},
      {"refused connection", testing_support::LocalHttpServer::RefusingUrl("/x.zip"), persistent() / "b",
       CURLE_COULDNT_CONNECT},
      {"not a network URL", "file://" + (tempDir() / "elsewhere/local.txt").string(), persistent() / "c",
       CURLE_UNSUPPORTED_PROTOCOL},
      {"destination outside the app", Serve("ok.bin", "ok"), tempDir() / "elsewhere/d",
       host::kDownloadErrorRefusedPath},
      {"destination in the package", Serve("ok2.bin", "ok"),
       fs::path(engine::Application::streamingAssetsPath()) / "e", host::kDownloadErrorRefusedPath},
      // The partial file would go beside the folder, outside the app.
      {"destination is an app folder itself", Serve("ok3.bin", "ok"), persistent(),
       host::kDownloadErrorRefusedPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddSimple(c.url, c.dest);
    const DownloadReport end = recorder_->WaitForEnd(c.url);
    EXPECT_EQ(end.status, kFailed);
    EXPECT_EQ(end.ecode, c.ecode);
    EXPECT_FALSE(end.errmsg.empty());
    // Here the destination is the persistent folder itself, which must survive the refusal; in the
    // other cases nothing may exist at the destination.
    if (c.dest == persistent())
      EXPECT_TRUE(fs::is_directory(c.dest));
    else
      EXPECT_FALSE(fs::exists(c.dest));
  }
  // A partial file for that folder would be its sibling, with a name that begins with
  // "persistent.", and FileCount(persistent()) would not see it.
  for (const fs::directory_entry& entry : fs::directory_iterator(tempDir()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("persistent.")) << entry.path();
  EXPECT_TRUE(host_->WaitForDownloads());
  // Looks again once everything has settled, so a report sent after the failure would show.
  for (const Case& c : cases) EXPECT_EQ(recorder_->ReportsFor(c.url).back().status, kFailed);
  EXPECT_EQ(FileCount(persistent()), 0);
  // The last three cases are refused for their destination. The first three fail in the transfer
  // and do not log this.
  EXPECT_EQ(log.Count("download refused"), 3);
}

TEST_F(DownloaderTest, FailAndRefuseMoveFaults) {
  const std::string bytes = Payload(5000, 3);
  const std::string failing = Serve("f.bin", bytes);
  const std::string unmovable = Serve("m.bin", bytes);
  const std::string unmovableFull = Serve("mf.bin", bytes);
  // Each fault is tied to one URL, so the three tasks run side by side without affecting each
  // other.
  host_->SetDownloadFaults(failing, {.fail = true});
  host_->SetDownloadFaults(unmovable, {.refuse_move = true});
  host_->SetDownloadFaults(unmovableFull, {.refuse_move = true});

  AddSimple(failing, persistent() / "f.bin");
  AddSimple(unmovable, persistent() / "m.bin");
  AddFull(unmovableFull);
  DownloadReport end = recorder_->WaitForEnd(failing);
  EXPECT_EQ(end.status, kFailed);
  EXPECT_EQ(end.ecode, host::kDownloadErrorSimulated);
  EXPECT_EQ(end.errmsg, "simulated download failure");
  EXPECT_FALSE(fs::exists(persistent() / "f.bin"));

  end = recorder_->WaitForEnd(unmovable);
  EXPECT_EQ(end.status, kFailed);
  // The simple downloader places its file itself, so a refused move fails the task. The full
  // downloader has finished by the time the lobby asks for its move, so there the same fault shows
  // up in the answer to move_file_to.
  EXPECT_EQ(end.ecode, host::kDownloadErrorMove);
  EXPECT_FALSE(fs::exists(persistent() / "m.bin"));

  // The full downloader finishes; the lobby's move of its file is refused and the file stays put.
  end = recorder_->WaitForEnd(unmovableFull);
  ASSERT_EQ(end.status, kFinished);
  EXPECT_FALSE(Move(end.errmsg, persistent() / "mf.bin"));
  EXPECT_TRUE(fs::exists(end.errmsg));
  // The fault is looked up when the move is asked for, so clearing it lets the same finished file
  // through without a new download.
  host_->ClearDownloadFaults();
  EXPECT_TRUE(Move(end.errmsg, persistent() / "mf.bin"));
  // Just mf.bin: neither the failed nor the unmovable simple download left anything behind.
  EXPECT_EQ(FileCount(persistent()), 1);
}

TEST_F(DownloaderTest, CorruptFaultDamagesTheFirstByteOfEveryKiB) {
  const std::string bytes = Payload(10 * 1024 + 100, 4);
  const std::string url = Serve("c.bin", bytes);
  host_->SetDownloadFaultsForAll({.corrupt = true});
  const fs::path dest = persistent() / "c.bin";
  AddSimple(url, dest);
  const DownloadReport end = recorder_->WaitForEnd(url);
  ASSERT_EQ(end.status, kFinished);
  const std::string got = Read(dest);
  // The loop below indexes both strings with one counter, so the sizes must agree. It also shows
  // that the fault damages bytes without adding or dropping any.
  ASSERT_EQ(got.size(), bytes.size());
  int changed = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (got[i] == bytes[i]) continue;
    ++changed;
    EXPECT_EQ(i % 1024, 0u) << i;
    // The damaged byte is the bitwise complement, which differs from the original whatever its
    // value, so every damaged position is counted.
    EXPECT_EQ(static_cast<char>(~got[i]), bytes[i]);
  }
  // The payload has 10340 bytes. Damage falls at 0, 1024 and so on up to 10240, which makes 11
  // places, the last one in the short block at the end.
  EXPECT_EQ(changed, 11);
  // The damaged file still yields a digest of 32 hex digits. With size and status both in order,
  // comparing digests is how the damage would be found.
  const std::string md5 = host_->on_message("get_file_md5", json{dest.string()}.dump(), "");
  EXPECT_EQ(md5.size(), 32u);
}

// The URL's own faults come before the faults for all.
TEST_F(DownloaderTest, PerUrlFaultsTakePrecedence) {
  const std::string plain = Serve("p.bin", "plain");
  const std::string failing = Serve("q.bin", "failing");
  host_->SetDownloadFaultsForAll({.fail = true});
  // An empty entry is still an entry: it shields this URL from the faults set for all, where
  // having no entry would let them apply.
  host_->SetDownloadFaults(plain, {});
  EXPECT_TRUE(host_->downloadTaskCount() == 0);
  AddSimple(plain, persistent() / "p.bin");
  AddSimple(failing, persistent() / "q.bin");
  EXPECT_EQ(recorder_->WaitForEnd(plain).status, kFinished);
  EXPECT_EQ(recorder_->WaitForEnd(failing).status, kFailed);
}

TEST_F(DownloaderTest, ReportsUnderAnUnknownUrl) {
  const std::string url = Serve("u.bin", Payload(3000, 5));
  const std::string stray = "http://127.0.0.1:1/nobody-asked-for-this";
  host_->SetDownloadFaults(url, {.report_url = stray});
  AddSimple(url, persistent() / "u.bin");
  // Waits under the stray URL, since nothing is ever reported under the real one.
  const DownloadReport end = recorder_->WaitForEnd(stray);
  EXPECT_EQ(end.status, kFinished);
  EXPECT_TRUE(host_->WaitForDownloads());
  EXPECT_TRUE(recorder_->ReportsFor(url).empty());
  // Both the running and the final report carry the stray URL, not just the last one.
  EXPECT_GE(recorder_->ReportsFor(stray).size(), 2u);
}

// A silent host takes the task and says nothing, until the task is cleared.
TEST_F(DownloaderTest, SilenceHoldsTheTaskWithoutAWord) {
  const std::string url = Serve("s.bin", "silent");
  host_->SetDownloadFaults(url, {.silence = true});
  AddSimple(url, persistent() / "s.bin");
  // The query makes this a different URL for the downloader, while the server finds the same file.
  AddFull(url + "?full");  // no faults of its own: finishes
  EXPECT_EQ(recorder_->WaitForEnd(url + "?full").status, kFinished);
  // A silent task counts as settled; otherwise this wait could not succeed while the task is held.
  // The count of 1 below shows that it is still there.
  EXPECT_TRUE(host_->WaitForDownloads());
  EXPECT_EQ(host_->downloadTaskCount(), 1);
  EXPECT_TRUE(recorder_->ReportsFor(url).empty());
  EXPECT_EQ(server_->RequestCount("/s.bin"), 1);  // only the "?full" one

  Clear(url);
  EXPECT_EQ(host_->downloadTaskCount(), 0);
  // Comes before the last check, so that a report still on its way would be seen.
  host_->Flush();
  EXPECT_TRUE(recorder_->ReportsFor(url).empty());
  EXPECT_FALSE(fs::exists(persistent() / "s.bin"));
}

TEST_F(DownloaderTest, PauseAndResumeFollowTheSwitch) {
  const std::string bytes = Payload(50 * 1024, 6);
  const std::string url = Serve("pause.bin", bytes);
  // Set before the task is added, so that a small file cannot finish before the switch takes
  // effect.
  host_->SetDownloadFaults(url, {.pause = true});
  AddSimple(url, persistent() / "pause.bin");
  ASSERT_TRUE(recorder_->WaitForStatus(url, kPauseManual));
  EXPECT_TRUE(host_->WaitForDownloads());  // a paused task counts as settled
  EXPECT_EQ(host_->downloadTaskCount(), 1);
  EXPECT_FALSE(fs::exists(persistent() / "pause.bin"));

  // Taking the fault away is enough to resume. The task is not added again, and the file must
  // still come out whole.
  host_->SetDownloadFaults(url, {});
  const DownloadReport end = recorder_->WaitForEnd(url);
  ASSERT_EQ(end.status, kFinished);
  EXPECT_EQ(Read(persistent() / "pause.bin"), bytes);
  // Paused, then downloading again, then finished.
  const std::vector<DownloadReport> reports = recorder_->ReportsFor(url);
  // Finds the first pause in the list. The assertion after the loop requires at least one report
  // behind it before that one is read.
  std::size_t pause = 0;
  while (pause < reports.size() && reports[pause].status != kPauseManual) ++pause;
  ASSERT_LT(pause + 1, reports.size());
  EXPECT_EQ(reports[pause + 1].status, kDownloading);
}

// The pause holds the transfer until it is lifted, whatever the file's size: a file small enough to
// arrive in one piece does not finish behind the pause.
TEST_F(DownloaderTest, APauseHoldsTheTransferUntilItIsLifted) {
  for (const std::size_t size : {std::size_t{16}, std::size_t{50 * 1024}}) {
    SCOPED_TRACE(size);
    const std::string name = "held" + std::to_string(size) + ".bin";
    const std::string bytes = Payload(size, 9);
    const std::string url = Serve(name, bytes);
    host_->SetDownloadFaults(url, {.pause = true});
    AddFull(url);
    ASSERT_TRUE(recorder_->WaitForStatus(url, kPauseManual));
    // Half a second of the host's own threads running: no end may come while the pause stands.
    EXPECT_EQ(recorder_->WaitForEnd(url, 0.5).status, -1);
    host_->SetDownloadFaults(url, {});
    const DownloadReport end = recorder_->WaitForEnd(url);
    EXPECT_EQ(end.status, kFinished);
    EXPECT_EQ(end.cbyte, static_cast<std::int32_t>(size));
  }
}

// A killed run leaves the partial file of its transfer (and files it never moved) in the host's download
// folder; the next run's first full download clears them, and only them.
TEST_F(DownloaderTest, LeftoversOfAKilledRunAreRemovedAtTheFirstDownload) {
  const fs::path folder = temporary() / "SimulatedHostDownloads";
  Write(folder / "3-resfile.zip.part7", "half a package");
  Write(folder / "4-town.json", "never moved");
  const std::string url = Serve("fresh.bin", Payload(100, 3));
  AddFull(url);
  const DownloadReport end = recorder_->WaitForEnd(url);
  ASSERT_EQ(end.status, kFinished);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{fs::path(end.errmsg).filename().string()});
}

// After the clear call returns, the task says nothing more, its server connection goes, and its
// partial file is removed.
TEST_F(DownloaderTest, ClearDuringTheTransferEndsItSilently) {
  testing_support::LocalHttpServer slow;
  // Sends 64 KiB of 400 and then holds, so the clear is certain to arrive in the middle of the
  // transfer.
  slow.RouteStalled("/big.zip", {.body = Payload(400 * 1024, 7)}, /*send_first=*/64 * 1024);
  const std::string url = slow.Url("/big.zip");
  const fs::path dest = persistent() / "GameDataV2/t/zip/resfile.zip";
  AddSimple(url, dest);
  // Waits for at least one received byte, so there is a running transfer and a partial file to
  // clean up.
  ASSERT_TRUE(recorder_->WaitForBytes(url, 1));
  Clear(url);
  // Taken after Clear has returned. From here on the number must not change, even when the server
  // sends the rest.
  const std::size_t heard = recorder_->ReportsFor(url).size();
  EXPECT_EQ(host_->downloadTaskCount(), 0);
  slow.Release("/big.zip");
  EXPECT_TRUE(host_->WaitForDownloads());
  EXPECT_EQ(recorder_->ReportsFor(url).size(), heard);
  for (const auto& r : recorder_->ReportsFor(url)) EXPECT_EQ(r.status, kDownloading);
  EXPECT_EQ(FileCount(persistent()), 0);
}

TEST_F(DownloaderTest, ClearAllStopsEveryTask) {
  testing_support::LocalHttpServer slow;
  std::vector<std::string> urls;
  for (int i = 0; i < 3; ++i) {
    const std::string path = "/held" + std::to_string(i);
    slow.RouteStalled(path, {.body = Payload(1000, 8)});
    urls.push_back(slow.Url(path));
    AddFull(urls.back());
  }
  // Waits for the request of the last task added, so the clear does not come before that transfer
  // has reached the server.
  ASSERT_TRUE(slow.WaitForRequests("/held2", 1));
  EXPECT_EQ(host_->downloadTaskCount(), 3);
  host_->on_message("clear_all_download_tasks", "[]", "");
  EXPECT_EQ(host_->downloadTaskCount(), 0);
  // Lets the server finish its held answers. Were a task still alive, it would now complete and
  // show up in the checks below.
  for (int i = 0; i < 3; ++i) slow.Release("/held" + std::to_string(i));
  EXPECT_TRUE(host_->WaitForDownloads());
  for (const std::string& url : urls)
    for (const auto& r : recorder_->ReportsFor(url)) EXPECT_EQ(r.status, kDownloading);
  EXPECT_EQ(FileCount(temporary()), 0);
}

// Adding a URL that already has a task replaces it: one transfer ends, one FINISHED.
TEST_F(DownloaderTest, AddingAUrlAgainReplacesItsTask) {
  testing_support::LocalHttpServer slow;
  const std::string body = Payload(2000, 9);
  slow.RouteStalled("/twice.bin", {.body = body});
  const std::string url = slow.Url("/twice.bin");
  AddSimple(url, persistent() / "first.bin");
  // The first transfer has to be under way before it is replaced; otherwise the test would merely
  // replace a waiting task.
  ASSERT_TRUE(slow.WaitForRequests("/twice.bin", 1));
  AddSimple(url, persistent() / "second.bin");
  // Both requests have reached the server before the release, so the first would finish as well if
  // it had not been dropped.
  ASSERT_TRUE(slow.WaitForRequests("/twice.bin", 2));
  slow.Release("/twice.bin");
  const DownloadReport end = recorder_->WaitForEnd(url);
  EXPECT_EQ(end.status, kFinished);
  // Both tasks share one URL, so the path is what tells which of them finished.
  EXPECT_EQ(end.errmsg, (persistent() / "second.bin").string());
  EXPECT_TRUE(host_->WaitForDownloads());
  int ends = 0;
  // Adds 1 for a report that is an end and 0 for any other.
  for (const auto& r : recorder_->ReportsFor(url)) ends += r.status == kFinished || r.status == kFailed;
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(fs::exists(persistent() / "first.bin"));
  EXPECT_EQ(Read(persistent() / "second.bin"), body);
}

TEST_F(DownloaderTest, TwentyTasksAtOnce) {
  struct File {
    std::string url;
    std::string bytes;
    fs::path dest;
    bool full;
  };
  std::vector<File> files;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "towns/t/resfile/bundles/b" + std::to_string(i) + ".ab";
    // Sizes run from 1 byte for i = 0 to 719873 bytes for i = 19, in steps of 37 KiB. Each file
    // has its own seed, so content that ended up in the wrong file would be noticed.
    std::string bytes = Payload(static_cast<std::size_t>(1 + i * 37 * 1024), 100 + i);
    files.push_back({Serve(name, bytes), bytes,
                     persistent() / "GameDataV2/t/resfile" / ("b" + std::to_string(i)), i % 2 == 0});
  }
  // Every task is added before the first wait, so they really overlap. Even numbers use the full
  // downloader, odd ones the simple one.
  for (const File& f : files) f.full ? AddFull(f.url) : AddSimple(f.url, f.dest);
  for (File& f : files) {
    SCOPED_TRACE(f.url);
    const DownloadReport end = recorder_->WaitForEnd(f.url, 60.0);
    ASSERT_EQ(end.status, kFinished) << end.errmsg;
    EXPECT_EQ(end.cbyte, static_cast<std::int32_t>(f.bytes.size()));
    // The full downloader's file is still in the cache and has to be moved before it can be read
    // at dest. The empty cache at the end depends on these moves.
    if (f.full) {
      ASSERT_TRUE(Move(end.errmsg, f.dest));
    }
    EXPECT_EQ(Read(f.dest), f.bytes);
  }
  EXPECT_TRUE(host_->WaitForDownloads());
  for (const File& f : files) {
    int ends = 0;
    for (const auto& r : recorder_->ReportsFor(f.url)) ends += r.status == kFinished || r.status == kFailed;
    EXPECT_EQ(ends, 1) << f.url;
  }
  EXPECT_EQ(FileCount(temporary()), 0);
}

// A task cleared in the moment its last bytes arrive places nothing and says nothing: the lobby has let
// go of it, and may already have put something else at the destination. The transfer is paused with the
// rest of its payload waiting in the socket; the clear comes from inside the report that it resumed, on
// the downloader's own thread, so the transfer's end follows the clear in the same round.
TEST_F(DownloaderTest, ClearedAsItsTransferEndsPlacesNothing) {
  for (const bool simple : {true, false}) {
    SCOPED_TRACE(simple ? "simple" : "full");
    testing_support::LocalHttpServer slow;
    slow.RouteStalled("/late.bin", {.body = Payload(8 * 1024, 11)}, /*send_first=*/1024);
    const std::string url = slow.Url("/late.bin");
    // Working on the Downloader directly, the test picks the destination for both kinds; the full
    // one's lies in the cache folder.
    const fs::path folder = (simple ? persistent() : temporary()) / "late";
    const fs::path dest = folder / "late.bin";

    // Guards heard, which the downloader's thread fills while the test thread reads it. Both are
    // declared before the downloader and so outlive it and its callback.
    std::mutex mutex;
    std::vector<DownloadReport> heard;
    std::atomic<bool> resumed{false};
    // The callback needs the downloader it belongs to, which does not exist yet while the lambda
    // is written. The pointer is set right after construction, before Add can cause a report.
    host::detail::Downloader* downloader = nullptr;
    // An interval of 0 keeps progress reports from being held back, so the wait for the first 1024
    // bytes can be met.
    host::detail::Downloader d(
        [&](std::shared_ptr<host::detail::ReportGate> gate, DownloadReport report) {
          // A report is recorded only inside Pass, so one that its gate does not let through is
          // not heard here either.
          gate->Pass([&] {
            std::lock_guard lock(mutex);
            heard.push_back(report);
          });
          // Recognises the report of the resume: downloading again, with the pause switched off
          // and a pause already heard. Downloading reports from before the pause fail the last
          // condition.
          if (report.status == kDownloading && !resumed.load() && !downloader->FaultsFor(url).pause &&
              std::any_of(heard.begin(), heard.end(),
                          [](const auto& r) { return r.status == kPauseManual; })) {
            downloader->Clear(url);
            // Set after Clear has returned, so once the test thread sees it, the task is already
            // cleared.
            resumed.store(true);
          }
        },
        {.progress_interval_seconds = 0.0});
    downloader = &d;
    // Looks up to 1000 times at 10 ms intervals, about 10 seconds. The lock ends with the inner
    // block, before the sleep, so the callback can add reports in the meantime.
    const auto heardStatus = [&](std::int32_t status, std::int32_t bytes) {
      for (int i = 0; i < 1000; ++i) {
        {
          std::lock_guard lock(mutex);
          for (const DownloadReport& r : heard)
            if (r.status == status && r.cbyte >= bytes) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return false;
    };
    d.Add(url, dest, dest.string(), simple);
    // Waits until the 1024 bytes the server sends first have arrived, so the pause that follows
    // falls in the middle of the transfer.
    ASSERT_TRUE(heardStatus(kDownloading, 1024));
    d.SetFaults(url, {.pause = true});
    ASSERT_TRUE(heardStatus(kPauseManual, 0));
    // Sends the remaining 7168 bytes while the transfer is paused, so they are already waiting
    // when it resumes.
    slow.Release("/late.bin");
    // Lets the rest of the payload reach the paused transfer's socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    d.SetFaults(url, {});
    // A paused task counts as settled: wait for the resume first.
    for (int i = 0; i < 1000 && !resumed.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(resumed.load());
    ASSERT_TRUE(d.WaitUntilSettled(10.0));
    EXPECT_EQ(d.TaskCount(), 0);

    EXPECT_FALSE(fs::exists(dest));
    // Covers a partial file as well as the finished one; a folder that was never created counts as
    // 0.
    EXPECT_EQ(FileCount(folder), 0);
    std::lock_guard lock(mutex);
    // The clear came before the end of the transfer, so a FINISHED here would mean that the task
    // still spoke after it was let go.
    for (const DownloadReport& r : heard) EXPECT_NE(r.status, kFinished);
  }
}

// A host that goes away mid-transfer says nothing more and leaves no partial file.
TEST_F(DownloaderTest, DestroyingTheHostMidTransfer) {
  testing_support::LocalHttpServer slow;
  slow.RouteStalled("/never.bin", {.body = Payload(100 * 1024, 10)}, 1024);
  AddSimple(slow.Url("/never.bin"), persistent() / "never.bin");
  // The request has arrived and the server is holding the answer, so the host is destroyed with an
  // open transfer.
  ASSERT_TRUE(slow.WaitForRequests("/never.bin", 1));
  // The route is never released, so destruction must break the transfer off instead of waiting for
  // it. TearDown resets the same pointer again, which does nothing on an empty one.
  host_.reset();
  EXPECT_EQ(FileCount(persistent()), 0);
}

TEST_F(DownloaderTest, CallsWithoutAUrlAreIgnored) {
  testing_support::LogCapture log;
  // Three ways to lack a URL: an empty list, a number where text belongs, and text that is not
  // JSON. Each is logged once and creates no task.
  host_->on_message("add_simple_download_task", "[]", "");
  host_->on_message("add_download_task_for_url", R"([3])", "");
  host_->on_message("clear_download_task_for_url", "not json", "");
  EXPECT_EQ(host_->downloadTaskCount(), 0);
  EXPECT_TRUE(host_->WaitForDownloads());
  // Nothing is reported either, not even a failure, as there is no URL to report it under.
  EXPECT_TRUE(recorder_->reports().empty());
  EXPECT_EQ(log.Count("without a URL"), 3);
}

}  // namespace
