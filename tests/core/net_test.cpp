// Plain downloads for town scripts against a local server on 127.0.0.1: text requests, one file, and the
// batch of a town's raw resource files.
#include "core/Net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Env.h"
#include "platform/engine/game_object.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::Env;
using NV::Game::Core::Net;
using testing_support::HttpResponse;
using testing_support::LocalHttpServer;
using testing_support::LogCapture;

// An absent file, or a folder at that path, gives nullopt, so a test can tell it from an empty
// file. Binary mode keeps line ends unchanged.
std::optional<std::string> Content(const fs::path& file) {
  if (!fs::is_regular_file(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary and closes at the end of its statement, so the content is written out
// before the caller goes on.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class NetTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Host, mod and target are static and together form the URL of a resource file; ResPath must
    // follow the same pattern.
    Env::host = server.Url("/towns");
    Env::mod = "town_a";
    Env::target = "android";
  }
  void TearDown() override {
    // Stopped first, because the callbacks refer to locals of the test body, which are gone by
    // now. The resets below keep the static state from reaching the next test.
    Net::Exit();
    Net::todo.clear();
    Env::host = "http://127.0.0.1:9089";
    Env::mod.clear();
    Env::target = "windows";
    EngineTest::TearDown();
  }
  // Runs frames without advancing the manual clock until `done` holds; bounded by real time, the web
  // worker runs beside it.
  bool StepUntil(const std::function<bool()>& done, double max_seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Step(0.0);
      std::this_thread::yield();
    }
    // Asks once more, so a condition met by the very last frame still counts.
    return done();
  }
  // The path as the server sees it, for example /towns/town_a/android/resfile/a.bin. It must agree
  // with the values set in SetUp, or the routes are never hit.
  static std::string ResPath(const std::string& name) { return "/towns/town_a/android/resfile/" + name; }
  static std::string Dest(const std::string& name) { return Env::RAW_RESFILE_DIR() + name; }

  LocalHttpServer server;
};

TEST_F(NetTest, ABatchFetchesFromTheEndOfTheListAndCompletesOnce) {
  const std::vector<std::string> names{"a.bin", "b.bin", "sub/c.bin"};
  for (const auto& n : names) server.Route(ResPath(n), HttpResponse{.body = "body of " + n});
  Write(Dest("a.bin"), "an older a");
  LogCapture log;
  // A list and not a flag, so that a second completion would show up in the size check.
  std::vector<std::vector<std::string>> completions;
  std::vector<std::uint64_t> sizes;
  Net::DownlaodTask(
      names, [&](const std::vector<std::string>& failed) { completions.push_back(failed); },
      [&](std::uint64_t bytes) { sizes.push_back(bytes); });
  ASSERT_TRUE(StepUntil([&] { return !completions.empty(); }));
  // A few more frames give a repeated completion the chance to arrive before the count is checked.
  StepFrames(3, 0.0);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_TRUE(completions[0].empty());
  for (const auto& n : names) EXPECT_EQ(Content(Dest(n)), "body of " + n) << n;
  // Transfers may finish in any order. "body of " has 8 characters, so the names of 5 and 9
  // characters give 13, 13 and 17 bytes.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{13, 13, 17}));

  // The workers start at the end of the list: the URL lines come in reverse order.
  std::vector<std::string> order;
  for (const auto& line : log.lines())
    for (const auto& n : names)
      if (line.text.find("/resfile/" + n + "\n" + Dest(n)) != std::string::npos) order.push_back(n);
  EXPECT_EQ(order, (std::vector<std::string>{"sub/c.bin", "b.bin", "a.bin"}));
  for (const auto& n : names) EXPECT_FALSE(fs::exists(Dest(n) + ".tmp")) << n;
}

TEST_F(NetTest, WithoutANetworkEveryFileFailsAndCompletionComesOnce) {
  Env::host = LocalHttpServer::RefusingUrl("/towns");
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("f" + std::to_string(i) + ".bin");
  std::vector<std::vector<std::string>> completions;
  int sizes = 0;
  Net::DownlaodTask(
      names, [&](const std::vector<std::string>& failed) { completions.push_back(failed); },
      [&](std::uint64_t) { ++sizes; });
  ASSERT_TRUE(StepUntil([&] { return !completions.empty(); }));
  StepFrames(3, 0.0);
  ASSERT_EQ(completions.size(), 1u);
  // The order in which files fail is not part of the check, so both lists are sorted.
  std::vector<std::string> failed = completions[0];
  std::sort(failed.begin(), failed.end());
  std::vector<std::string> expected;
  // The failure list holds full destination paths, not the names that were passed in.
  for (const auto& n : names) expected.push_back(Dest(n));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(failed, expected);
  EXPECT_EQ(sizes, 0);
}

TEST_F(NetTest, NamesThatLeaveTheFolderFailWithoutARequest) {
  server.Route(ResPath("ok.bin"), HttpResponse{.body = "ok"});
  std::vector<std::vector<std::string>> completions;
  LogCapture log;
  Net::DownlaodTask({"../escape.bin", "ok.bin", "/abs.bin"},
                    [&](const std::vector<std::string>& failed) { completions.push_back(failed); });
  ASSERT_TRUE(StepUntil([&] { return !completions.empty(); }));
  ASSERT_EQ(completions.size(), 1u);
  // The two names that lead out of the folder are reported as failed, while the good one between
  // them is still fetched.
  EXPECT_EQ(completions[0].size(), 2u);
  EXPECT_EQ(Content(Dest("ok.bin")), "ok");
  EXPECT_EQ(server.requests().size(), 1u);
  // With a trailing separator on the folder, the first parent_path only drops that separator and
  // the second goes one folder up, where "../escape.bin" would land.
  EXPECT_FALSE(fs::exists(fs::path(Env::RAW_RESFILE_DIR()).parent_path().parent_path() / "escape.bin"));
}

TEST_F(NetTest, AFailedDownloadLeavesTheOldFileAndTellsNoSize) {
  // The error response has a body on purpose: it must not end up in the destination or count as a
  // size.
  server.Route("/missing", HttpResponse{.status = 404, .body = "not here"});
  const std::string path = (tempDir() / "files" / "kept.bin").string();
  Write(path, "old content");
  std::vector<std::pair<bool, std::string>> results;
  int sizes = 0;
  Net::DownLoadFile(
      server.Url("/missing"), path,
      [&](bool ok, const std::string& p) {
        results.push_back({ok, p});
      },
      [&](std::uint64_t) { ++sizes; });
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  StepFrames(3, 0.0);
  // The callback receives the destination path on failure too, and exactly once.
  EXPECT_EQ(results, (std::vector<std::pair<bool, std::string>>{{false, path}}));
  EXPECT_EQ(sizes, 0);
  EXPECT_EQ(Content(path), "old content");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(NetTest, TheDestinationNeverHoldsAPartialDownload) {
  const std::string path = (tempDir() / "files" / "big.bin").string();
  Write(path, "old content");
  // A leftover from an earlier download must neither stop the new one nor end up in its result.
  Write(path + ".tmp", "stale leftover");
  const std::string body(200000, 'n');
  // Sends 1000 of the 200000 bytes and then holds the rest, which gives the test a moment when the
  // transfer is surely incomplete.
  server.RouteStalled("/big", HttpResponse{.body = body}, /*send_first=*/1000);
  std::vector<bool> results;
  Net::DownLoadFile(server.Url("/big"), path, [&](bool ok, const std::string&) { results.push_back(ok); });
  ASSERT_TRUE(server.WaitForRequests("/big", 1));
  // Lets the engine handle what has arrived so far, so a write straight to the destination would
  // be visible in the next check.
  StepFrames(5, 0.0);
  EXPECT_EQ(Content(path), "old content") << "mid-transfer";
  server.Release("/big", /*drop=*/true);
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(Content(path), "old content") << "after a broken transfer";

  server.Route("/whole", HttpResponse{.body = body});
  std::vector<std::uint64_t> sizes;
  Net::DownLoadFile(
      server.Url("/whole"), path, [&](bool ok, const std::string&) { results.push_back(ok); },
      [&](std::uint64_t bytes) { sizes.push_back(bytes); });
  // The list still holds the failure of the broken transfer, so the whole download is the second
  // entry.
  ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
  EXPECT_TRUE(results[1]);
  EXPECT_EQ(Content(path), body);
  EXPECT_EQ(sizes, std::vector<std::uint64_t>{body.size()});
}

TEST_F(NetTest, AMoveIntoPlaceThatFailsIsAFailure) {
  server.Route("/file", HttpResponse{.body = "fresh"});
  // A folder with content where the file should go: the finished download cannot replace it.
  const fs::path path = tempDir() / "files" / "blocked";
  Write(path / "inside.txt", "keep");
  LogCapture log;
  std::vector<bool> results;
  int sizes = 0;
  Net::DownLoadFile(
      server.Url("/file"), path.string(), [&](bool ok, const std::string&) { results.push_back(ok); },
      [&](std::uint64_t) { ++sizes; });
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{false});
  // The bytes did arrive, but the size is told only for a file that reached its place.
  EXPECT_EQ(sizes, 0);
  EXPECT_EQ(Content(path / "inside.txt"), "keep");
  EXPECT_TRUE(log.Contains("[Net] can't move the download onto"));
}

TEST_F(NetTest, TextRequestsReportBodyOrError) {
  server.Route("/hello", HttpResponse{.body = "hi there"});
  server.Route("/gone", HttpResponse{.status = 404, .body = "no"});
  std::vector<std::pair<bool, std::string>> results;
  Net::GetText(server.Url("/hello"), [&](bool ok, const std::string& text) {
    results.push_back({ok, text});
  });
  Net::GetText(server.Url("/gone"), [&](bool ok, const std::string& text) { results.push_back({ok, text}); });
  Net::GetText(LocalHttpServer::RefusingUrl("/x"), [&](bool ok, const std::string& text) {
    results.push_back({ok, text});
  });
  ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }));
  // The three requests may end in any order. False sorts before true, so the two failures come
  // first and the success is last; each failure must carry some error text.
  std::sort(results.begin(), results.end());
  EXPECT_FALSE(results[0].first);
  EXPECT_FALSE(results[0].second.empty());
  EXPECT_FALSE(results[1].first);
  EXPECT_FALSE(results[1].second.empty());
  EXPECT_EQ(results[2], (std::pair<bool, std::string>{true, "hi there"}));
}

TEST_F(NetTest, ExitStopsRunningTransfers) {
  server.RouteStalled("/slow", HttpResponse{.body = "late"});
  int calls = 0;
  Net::DownLoadFile(server.Url("/slow"), (tempDir() / "slow.bin").string(),
                    [&](bool, const std::string&) { ++calls; });
  // Waits until the server has the request, so that Exit meets a transfer that is really under
  // way.
  ASSERT_TRUE(server.WaitForRequests("/slow", 1));
  Net::Exit();
  // Exit also removes the engine object of that name from the scene.
  EXPECT_EQ(engine::GameObject::Find("[NV.Core.Net]"), nullptr);
  server.Release("/slow");
  // The held response is let go after Exit, and twenty frames give a late callback time to show.
  // Stopping a transfer reports neither success nor failure.
  StepFrames(20, 0.0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
