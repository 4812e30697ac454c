// The local content server: files with their exact length, API answers by path, what it refuses, and its
// start and stop.
#include "platform/host/content_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;

// Runs a real ContentServer on a folder of temporary files and talks to it over HTTP on the
// loopback address. Each fixture test gets a fresh folder tree and a started server; it writes
// files under folder_ with Write, requests them through a Client made for the server's current
// port, and compares status, headers and body. Beside the content folder lies a file that no
// answer may contain. The tests for the port, the replaced base address and the missing folder
// create further servers of their own.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Process id and a random number together keep test processes that run at the same time out of
    // each other's folders.
    base_ = fs::temp_directory_path() /
            ("content-server-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    folder_ = base_ / "content";
    fs::create_directories(folder_);
    // Lies one level above the served folder. Its text holds the word that the refusal test looks
    // for in response bodies.
    Write(base_ / "secret.txt", "outside the content folder");
    server_ = std::make_unique<host::ContentServer>(host::ContentServerOptions{.folder = folder_});
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // The server stops before its files are deleted. The error_code overload keeps a failed
    // clean-up from throwing out of TearDown.
    server_.reset();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  // Reads the port at the time of the call. After a Stop and Start the port may differ, so make a
  // new client instead of keeping an old one.
  httplib::Client Client() const { return httplib::Client("127.0.0.1", server_->port()); }

  fs::path base_;
  fs::path folder_;
  std::unique_ptr<host::ContentServer> server_;
};

TEST_F(ContentServerTest, ServesFilesWithTheirExactLength) {
  // 307207 bytes, not a multiple of any usual block size, so the last piece is a short one. The
  // random bytes include zeros and line ends, which text handling would damage; the fixed seed
  // keeps them the same in every run.
  std::string payload(300 * 1024 + 7, '\0');
  std::mt19937 random(7);
  for (char& c : payload) c = static_cast<char>(random());
  Write(folder_ / "towns/town_castle/zip/resfile.zip", payload);
  Write(folder_ / "towns/town_castle/sublist/town_castle.json", R"({"name":"town_castle"})");

  httplib::Client client = Client();
  const auto zip = client.Get("/towns/town_castle/zip/resfile.zip");
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->status, 200);
  EXPECT_EQ(zip->body, payload);
  EXPECT_EQ(zip->get_header_value("Content-Length"), std::to_string(payload.size()));
  EXPECT_EQ(zip->get_header_value("Content-Type"), "application/zip");

  const auto head = client.Head("/towns/town_castle/sublist/town_castle.json");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  // The length of the JSON text written above: 8 characters up to the colon, 13 for the quoted
  // name and the closing brace. A HEAD answer carries this length with an empty body.
  EXPECT_EQ(head->get_header_value("Content-Length"), "22");
  EXPECT_TRUE(head->body.empty());

  const auto missing = client.Get("/towns/town_castle/zip/other.zip");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  // Counted per path, so the request for other.zip does not add to it.
  EXPECT_EQ(server_->RequestCount("/towns/town_castle/zip/resfile.zip"), 1);
}

// Files are streamed in pieces: a range anywhere in a file of several pieces comes back exactly, one that
// starts past the end is refused, and an empty file is an empty answer.
TEST_F(ContentServerTest, ServesRangesAcrossThePiecesOfAFile) {
  std::string payload(300 * 1024 + 7, '\0');
  std::mt19937 random(11);
  for (char& c : payload) c = static_cast<char>(random());
  Write(folder_ / "towns/t/zip/resfile.zip", payload);
  Write(folder_ / "towns/t/empty.bin", "");
  const std::size_t size = payload.size();

  struct Case {
    std::string range;
    std::size_t first;
    std::size_t count;
  };
  const Case cases[] = {
      {"bytes=0-0", 0, 1},
      {"bytes=70000-200000", 70000, 130001},  // crosses piece boundaries
      {"bytes=300000-", 300000, size - 300000},
      {"bytes=-100", size - 100, 100},
      {"bytes=65535-65536", 65535, 2},
      {"bytes=300000-999999", 300000, size - 300000},  // an end past the file's is its end
      {"bytes=-999999", 0, size},
  };
  httplib::Client client = Client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const auto res = client.Get("/towns/t/zip/resfile.zip", {{"Range", c.range}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 206);
    EXPECT_EQ(res->body, payload.substr(c.first, c.count));
    EXPECT_EQ(res->get_header_value("Content-Range"), "bytes " + std::to_string(c.first) + "-" +
                                                          std::to_string(c.first + c.count - 1) + "/" +
                                                          std::to_string(size));
  }
  const auto past = client.Get("/towns/t/zip/resfile.zip", {{"Range", "bytes=400000-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */" + std::to_string(size));
  const auto reversed = client.Get("/towns/t/zip/resfile.zip", {{"Range", "bytes=500-400"}});
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->status, 416);

  const auto head = client.Head("/towns/t/zip/resfile.zip");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(size));
  EXPECT_TRUE(head->body.empty());

  const auto empty = client.Get("/towns/t/empty.bin");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_TRUE(empty->body.empty());
  EXPECT_EQ(empty->get_header_value("Content-Length"), "0");
}

// The request log keeps the latest requests up to its limit, in order, so that a long run does not grow
// it without end.
TEST(ContentServerAlone, TheRequestLogKeepsTheLatestRequestsUpToItsLimit) {
  std::random_device rd;
  const fs::path base =
      fs::temp_directory_path() / ("content-log-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  Write(base / "a.json", "{}");
  host::ContentServer server({.folder = base, .request_log_limit = 2});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());
  for (const char* path : {"/a.json", "/b.json", "/a.json"}) ASSERT_TRUE(client.Get(path)) << path;
  const std::vector<host::ContentRequest> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/b.json");
  EXPECT_EQ(requests[0].status, 404);
  EXPECT_EQ(requests[1].path, "/a.json");
  EXPECT_EQ(server.RequestCount("/a.json"), 1);
  server.Stop();
  std::error_code ec;
  fs::remove_all(base, ec);
}

// A slow network: a file arrives whole at no more than its rate (96 KiB at 48 KiB a second cannot take
// under a second, a bound a loaded machine cannot break), API answers are not held back, and a stop ends
// a slow answer instead of waiting for it.
TEST(ContentServerSlow, HoldsFilesToItsRateAndStopsAtOnce) {
  std::random_device rd;
  const fs::path base =
      fs::temp_directory_path() / ("content-slow-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::string payload(96 * 1024, '\0');
  std::mt19937 random(9);
  for (char& c : payload) c = static_cast<char>(random());
  Write(base / "towns/t/zip/resfile.zip", payload);
  Write(base / "big.bin", std::string(8 << 20, 'x'));
  Write(base / "api/client/game/v1/list.json", R"({"code":0})");
  auto server = std::make_unique<host::ContentServer>(
      host::ContentServerOptions{.folder = base, .max_bytes_per_second = 48 * 1024});
  ASSERT_TRUE(server->Start());
  httplib::Client client("127.0.0.1", server->port());

  auto start = std::chrono::steady_clock::now();
  const auto zip = client.Get("/towns/t/zip/resfile.zip");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->status, 200);
  EXPECT_EQ(zip->body, payload);
  EXPECT_GE(seconds, 1.0);
  const auto api = client.Post("/client/game/v1/list", "{}", "application/json");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->body, R"({"code":0})");

  // A client in the middle of an answer of minutes: the stop does not wait for it.
  std::thread reader([port = server->port()] {
    httplib::Client slow("127.0.0.1", port);
    slow.set_read_timeout(30, 0);
    (void)slow.Get("/big.bin");
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server->RequestCount("/big.bin") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  start = std::chrono::steady_clock::now();
  server->Stop();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  reader.join();
  server.reset();
  std::error_code ec;
  fs::remove_all(base, ec);
}

// A resumed download on a slow network: the range arrives exactly. A file that shrinks while it is sent
// ends the answer as a failed transfer, never as a short one that looks whole.
TEST(ContentServerSlow, SendsRangesAndFailsAFileThatShrinks) {
  std::random_device rd;
  const fs::path base =
      fs::temp_directory_path() / ("content-slow-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::string payload(24 * 1024, '\0');
  std::mt19937 random(13);
  for (char& c : payload) c = static_cast<char>(random());
  Write(base / "towns/t/zip/resfile.zip", payload);
  Write(base / "towns/t/zip/shrinking.zip", std::string(64 * 1024, 's'));
  auto server = std::make_unique<host::ContentServer>(
      host::ContentServerOptions{.folder = base, .max_bytes_per_second = 64 * 1024});
  ASSERT_TRUE(server->Start());
  httplib::Client client("127.0.0.1", server->port());

  const auto tail = client.Get("/towns/t/zip/resfile.zip", {{"Range", "bytes=10000-"}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, payload.substr(10000));

  // 64 KiB at 64 KiB a second is a second of pieces; the file is cut to 1 000 bytes at the first one.
  std::string received;
  bool cut = false;
  const auto shrunk =
      client.Get("/towns/t/zip/shrinking.zip", httplib::Headers{}, [&](const char* data, std::size_t length) {
        received.append(data, length);
        if (!cut) {
          fs::resize_file(base / "towns/t/zip/shrinking.zip", 1000);
          cut = true;
        }
        return true;
      });
  EXPECT_FALSE(shrunk);
  EXPECT_LT(received.size(), 64u * 1024);
  EXPECT_EQ(received.find_first_not_of('s'), std::string::npos);

  server.reset();
  std::error_code ec;
  fs::remove_all(base, ec);
}

// API answers come from api/<path>.json for any method; a file outside api/ is never an API answer.
TEST_F(ContentServerTest, AnswersApiPathsFromTheirFiles) {
  const std::string list = R"({"code":0,"msg":"ok","result":{"game_items":[]}})";
  Write(folder_ / "api/client/game/v1/list.json", list);
  // Lies outside api/ at the very path that the later POST asks for, so that request fails on its
  // method, not for want of a file.
  Write(folder_ / "client/plus/v1/app/list", "a static file");

  httplib::Client client = Client();
  const auto post =
      client.Post("/client/game/v1/list", R"({"resource_version":"2.12.8"})", "application/json");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 200);
  EXPECT_EQ(post->body, list);
  EXPECT_EQ(post->get_header_value("Content-Type"), "application/json");
  // The query is left out when the file is looked up, so this finds the same list.json.
  const auto get = client.Get("/client/game/v1/list?resource_version=2.12.8");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->body, list);

  // A POST reaches API answers only; a GET of a plain file still works.
  const auto postStatic = client.Post("/client/plus/v1/app/list", "{}", "application/json");
  ASSERT_TRUE(postStatic);
  EXPECT_EQ(postStatic->status, 404);
  EXPECT_EQ(client.Get("/client/plus/v1/app/list")->body, "a static file");

  const std::vector<host::ContentRequest> seen = server_->requests();
  // Stops the test before the indexing below. The requests were made one after another, so index 2
  // is the POST that got the 404.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/client/game/v1/list");
  EXPECT_EQ(seen[0].status, 200);
  EXPECT_EQ(seen[2].status, 404);
}

TEST_F(ContentServerTest, RefusesPathsThatLeaveTheFolder) {
  Write(folder_ / "towns/ok.txt", "inside");
  fs::create_symlink(base_ / "secret.txt", folder_ / "towns/link.txt");
  fs::create_directory_symlink(base_, folder_ / "towns/up");
  testing_support::LogCapture log;

  struct Case {
    const char* path;
    int status;
  };
  // The escapes stand for a dot (%2e), a slash (%2f), a backslash (%5c) and a zero byte (%00). A
  // path whose form is not accepted gets 403, and that includes empty and single-dot segments that
  // would stay inside the folder. A well-formed path that leads to no file of the folder gets 404,
  // as do the two links and the root.
  const Case cases[] = {
      {"/%2e%2e/secret.txt", 403},
      {"/towns/%2e%2e/%2e%2e/secret.txt", 403},
      {"/towns/..%2f..%2fsecret.txt", 403},
      {"/towns//ok.txt", 403},
      {"/towns/./ok.txt", 403},
      {"/towns%5cok.txt", 403},
      {"/towns/ok%00.txt", 403},
      {"/towns/link.txt", 404},       // a link out of the folder is not a file of it
      {"/towns/up/secret.txt", 404},  // nor is a file through a linked folder
      {"/", 404},
  };
  httplib::Client client = Client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto res = client.Get(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    // Checks the body as well as the status, since an error answer could still carry the text of
    // the outside file.
    EXPECT_EQ(res->body.find("outside"), std::string::npos);
  }
  // The plain spelling of the same file works, so the 403s above come from the form of the path.
  EXPECT_EQ(client.Get("/towns/ok.txt")->body, "inside");
  EXPECT_GE(log.Count("[ContentServer] refused path"), 1);
}

TEST_F(ContentServerTest, StopsAndStartsAgainOnAFreePort) {
  Write(folder_ / "a.txt", "a");
  EXPECT_TRUE(server_->running());
  EXPECT_GT(server_->port(), 0);
  EXPECT_EQ(server_->baseUrl(), "http://127.0.0.1:" + std::to_string(server_->port()));
  EXPECT_EQ(server_->Url("/a.txt"), server_->baseUrl() + "/a.txt");
  EXPECT_TRUE(server_->Start());  // already running: nothing changes
  // Kept because port() is 0 once the server has stopped, and the next client needs the old
  // number.
  const int first = server_->port();

  server_->Stop();
  EXPECT_FALSE(server_->running());
  EXPECT_EQ(server_->port(), 0);
  EXPECT_EQ(server_->baseUrl(), "");
  httplib::Client stopped("127.0.0.1", first);
  stopped.set_connection_timeout(2);
  // False means that no response came at all; an HTTP error status would still count as a
  // response.
  EXPECT_FALSE(stopped.Get("/a.txt"));
  server_->Stop();  // idempotent

  ASSERT_TRUE(server_->Start());
  EXPECT_EQ(Client().Get("/a.txt")->body, "a");

  // Two servers at once each get a port of their own.
  host::ContentServer second({.folder = folder_});
  ASSERT_TRUE(second.Start());
  EXPECT_NE(second.port(), server_->port());
}

// Content built for another address is served pointing at this server: the base is replaced in API
// answers, wherever it occurs, and nowhere else (files go out byte for byte).
TEST_F(ContentServerTest, PointsApiAnswersAtItself) {
  const std::string built = "http://127.0.0.1:9089";
  // The third URL only begins with the base text: the 1 that follows turns port 9089 into 90891,
  // another address. It must stay as it is, so a plain text replacement would fail this test.
  const std::string list = R"({"result":{"game_items":[{"game_resource_url":")" + built +
                           R"(/towns/a","cartoon_resource_url":")" + built + R"(/cartoon/x","other":")" +
                           built + R"(1/elsewhere"}]}})";
  Write(folder_ / "api/client/game/v1/list.json", list);
  Write(folder_ / "towns/a/sublist/a.json", R"({"note":")" + built + R"("})");
  host::ContentServer server({.folder = folder_, .content_base_url = built});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());
  std::string expected = list;
  for (const char* path : {"/towns/a", "/cartoon/x"}) {
    // Searches for the base together with its path, then replaces just the base, so the expected
    // text changes in two places and leaves the third URL alone.
    const std::size_t at = expected.find(built + path);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, built.size(), server.baseUrl());
  }
  const auto api = client.Post("/client/game/v1/list", "{}", "application/json");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->body, expected);
  // The length must be that of the rewritten answer. With a five-digit port each replaced base
  // grows by one character, and the stored size would cut off two.
  EXPECT_EQ(api->get_header_value("Content-Length"), std::to_string(expected.size()));
  EXPECT_EQ(client.Get("/towns/a/sublist/a.json")->body, R"({"note":")" + built + R"("})");

  // Without a content base the answer goes out as stored.
  EXPECT_EQ(Client().Post("/client/game/v1/list", "{}", "application/json")->body, list);
}

// The preferred port when it is free; any free port when it is taken.
TEST_F(ContentServerTest, PrefersItsPortWhenFree) {
  const int taken = server_->port();
  host::ContentServer second({.folder = folder_});
  testing_support::LogCapture log;
  ASSERT_TRUE(second.StartPreferring(taken));
  EXPECT_NE(second.port(), taken);
  // Falling back to another port is a normal outcome, so it must not be logged as an error.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "a taken preferred port is no error";

  // Frees the port, so that the same request succeeds for the third server.
  server_->Stop();
  host::ContentServer third({.folder = folder_});
  ASSERT_TRUE(third.StartPreferring(taken));
  EXPECT_EQ(third.port(), taken);
}

// Stands outside the fixture, whose SetUp needs a server that starts. Here Start must return
// false, leave the server stopped and log the reason once.
TEST(ContentServerAlone, WithoutAFolderItDoesNotStart) {
  testing_support::LogCapture log;
  host::ContentServer server({.folder = fs::temp_directory_path() / "no-such-content-folder-here"});
  EXPECT_FALSE(server.Start());
  EXPECT_FALSE(server.running());
  EXPECT_EQ(log.Count("[ContentServer] not a folder"), 1);
}

}  // namespace
