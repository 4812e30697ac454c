// Web requests against the local server and file:// URLs: memory and file downloads, errors by kind,
// bodies and headers sent, time-outs on the engine clock, aborts, the done flag and listener threads,
// progress, redirects, and downloads that fail without touching what was there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/web/download_handler_file.h"
#include "platform/engine/web/web_request.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/engine/web/web_test_util.h"

namespace {

namespace fs = std::filesystem;
using engine::DownloadHandlerFile;
using engine::WebRequest;
using engine::WebRequestResult;
using testing_support::HttpResponse;
using web_test::StepUntil;
using web_test::WaitFor;

class WebRequestTest : public testing_support::EngineTest {
 protected:
  // Sends and runs frames (clock still) until the request is done and its listeners have run.
  void SendAndFinish(const std::shared_ptr<WebRequest>& request) {
    // The done flag can turn true between frames, while listeners wait for a frame. Waiting for
    // the listener therefore covers both, and callers may check results at once.
    auto op = request->SendWebRequest();
    bool notified = false;
    op->AddCompletedListener([&](engine::AsyncOperation&) { notified = true; });
    ASSERT_TRUE(StepUntil([&] { return notified; }));
  }
  // Steps through the alphabet by 7, so the text starts "ahovc" and repeats after 26 letters,
  // since 7 and 26 share no factor. Lost or shifted pieces then show up in a comparison, which a
  // run of one letter would hide.
  static std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
  }

  testing_support::LocalHttpServer server_;
};

TEST_F(WebRequestTest, GetKeepsTheBodyInMemory) {
  server_.Route("/list.json", HttpResponse{.body = R"({"towns": []})",
                                           .content_type = "application/json",
                                           .headers = {{"X-Version", "7"}}});
  auto request = WebRequest::Get(server_.Url("/list.json"));
  SendAndFinish(request);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->downloadHandler()->text(), R"({"towns": []})");
  // The JSON text is 13 bytes long; the handler, the request and the server must agree on that
  // count.
  EXPECT_EQ(request->downloadHandler()->data().size(), 13u);
  EXPECT_EQ(request->downloadedBytes(), 13u);
  EXPECT_EQ(server_.BytesSent("/list.json"), 13u);
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  // The server sent "X-Version": names are matched without regard to case.
  EXPECT_EQ(request->GetResponseHeader("x-version"), "7");
  EXPECT_EQ(request->GetResponseHeader("Content-Type"), "application/json");
  // An absent header gives a result that tests false, so it can be told from a header with an
  // empty value.
  EXPECT_FALSE(request->GetResponseHeader("X-Absent"));
}

TEST_F(WebRequestTest, GetToAFileWritesItWholeAndLeavesNoTemporaryFile) {
  // 300000 bytes are more than a usual network read delivers, so the handler has to append several
  // pieces in the right order.
  const std::string body = Pattern(300000);
  server_.Route("/town.zip", HttpResponse{.body = body});
  const fs::path dest = tempDir() / "downloads/sub/town.zip";  // the folders do not exist yet
  auto handler = std::make_shared<DownloadHandlerFile>(dest);
  auto request = std::make_shared<WebRequest>(server_.Url("/town.zip"), "GET", handler);
  SendAndFinish(request);
  ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
  EXPECT_EQ(media_test::ReadAll(dest), body);
  // The body is gathered under a separate temporary path; after success that path must be gone and
  // the full file must be at the destination.
  EXPECT_FALSE(fs::exists(handler->temporaryPath()));
  EXPECT_EQ(request->downloadedBytes(), body.size());
  EXPECT_TRUE(handler->isDone());
  EXPECT_EQ(handler->text(), "");  // a file handler keeps nothing in memory
}

TEST_F(WebRequestTest, AFileThatCannotBeWrittenFailsAsDataProcessing) {
  server_.Route("/town.zip", HttpResponse{.body = "zip"});
  media_test::WriteAll(tempDir() / "blocker", media_test::Bytes{'x'});  // a file where a folder should be
  auto handler = std::make_shared<DownloadHandlerFile>(tempDir() / "blocker/town.zip");
  auto request = std::make_shared<WebRequest>(server_.Url("/town.zip"), "GET", handler);
  SendAndFinish(request);
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  // The message has to name the path, so that a log shows which file could not be written.
  EXPECT_NE(request->error().find("blocker"), std::string::npos) << request->error();
  EXPECT_EQ(handler->error(), request->error());
  // The file in the way keeps its content: the handler may not replace it with a folder.
  EXPECT_EQ(media_test::ReadAll(tempDir() / "blocker"), "x");
}

TEST_F(WebRequestTest, ErrorsAreTellingApart) {
  server_.Route("/missing", HttpResponse{.status = 404, .body = "no such page"});
  server_.Route("/broken", HttpResponse{.status = 500, .body = "oops"});
  // The error field is a part to look for in the message, not the whole of it. An empty one is
  // found in any string, so for the "empty" row the separate check that the message is not empty
  // does the work.
  struct Case {
    const char* name;
    std::string url;
    WebRequestResult result;
    long code;
    const char* error;
    const char* body;
  };
  // In the 404 and 500 rows a server answered, so status and body are kept although the request
  // failed. In the other rows no HTTP reply came, which leaves code 0 and no text.
  const std::vector<Case> cases = {
      {"404", server_.Url("/missing"), WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found",
       "no such page"},
      {"500", server_.Url("/broken"), WebRequestResult::ProtocolError, 500,
       "HTTP/1.1 500 Internal Server Error", "oops"},
      {"refused", testing_support::LocalHttpServer::RefusingUrl("/x"), WebRequestResult::ConnectionError, 0,
       "Cannot connect to destination host", ""},
      {"unsupported scheme", "ftp://127.0.0.1/x", WebRequestResult::ConnectionError, 0,
       "Unsupported protocol", ""},
      {"malformed", "http://[::1/x", WebRequestResult::ConnectionError, 0, "Malformed URL", ""},
      {"empty", "", WebRequestResult::ConnectionError, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::Get(c.url);
    SendAndFinish(request);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(request->downloadHandler()->text(), c.body);
  }
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles) {
  const fs::path file = tempDir() / "packed/readme.txt";
  media_test::WriteAll(file, media_test::Bytes{'h', 'i', '!'});
  // An absolute POSIX path starts with a slash, so the joined URL has three: an empty host, then
  // the path.
  auto request = WebRequest::Get("file://" + file.string());
  SendAndFinish(request);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->downloadHandler()->text(), "hi!");
  // No HTTP exchange took place, so the code stays 0 even on success. Callers have to judge by
  // result(), not by a code of 200.
  EXPECT_EQ(request->responseCode(), 0);

  auto missing = WebRequest::Get("file://" + (tempDir() / "packed/none.txt").string());
  SendAndFinish(missing);
  EXPECT_EQ(missing->result(), WebRequestResult::ConnectionError);
  EXPECT_NE(missing->error().find("Cannot read the file"), std::string::npos) << missing->error();
}

TEST_F(WebRequestTest, PostSendsTheBodyAndHeadersAsGiven) {
  server_.Route("/api", HttpResponse{.body = "ok"});
  auto form = WebRequest::Post(server_.Url("/api"), "n=2&a=x&b=True");
  form->SetRequestHeader("X-Token", "abc");
  // Names differing in case count as one header, so the server must see "def" alone and not both
  // values.
  form->SetRequestHeader("x-token", "def");  // the same header: replaced
  SendAndFinish(form);
  EXPECT_EQ(form->downloadHandler()->text(), "ok");

  // Exactly the given headers: no form Content-Type is added.
  auto raw = WebRequest::Post(server_.Url("/api"), "", WebRequest::Headers{{"X-Only", "1"}});
  SendAndFinish(raw);
  auto json = WebRequest::Post(server_.Url("/api"), "{\"k\":1}", "application/json");
  SendAndFinish(json);

  // Each request was finished before the next was sent, so the entries stand in sending order:
  // form, raw, json.
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "n=2&a=x&b=True");
  // The test set no Content-Type on this request; posting a plain string without a type or a
  // header list brings the form type along.
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].Header("X-Token"), "def");
  EXPECT_EQ(seen[1].body, "");
  EXPECT_EQ(seen[1].Header("X-Only"), "1");
  EXPECT_FALSE(seen[1].Header("Content-Type"));
  EXPECT_EQ(seen[2].body, "{\"k\":1}");
  EXPECT_EQ(seen[2].Header("Content-Type"), "application/json");

  testing_support::LogCapture log;
  auto bad = WebRequest::Get(server_.Url("/api"));
  // A line break inside a value would end the header and begin another, "Injected: 1". The value
  // is therefore refused whole and the refusal is logged.
  bad->SetRequestHeader("X-Evil", "a\r\nInjected: 1");
  EXPECT_TRUE(log.Contains("refused request header 'X-Evil'"));
  EXPECT_EQ(bad->GetRequestHeader("X-Evil"), "");
}

TEST_F(WebRequestTest, TimeOutIsReachedByAdvancingTheEngineClock) {
  server_.RouteStalled("/slow", HttpResponse{.body = "late"});
  auto request = WebRequest::Get(server_.Url("/slow"));
  request->timeout = 2;
  auto op = request->SendWebRequest();
  int notified = 0;
  op->AddCompletedListener([&](engine::AsyncOperation&) { ++notified; });
  // Waits until the request has reached the server, so the time-out strikes a transfer under way
  // and not one still connecting.
  ASSERT_TRUE(server_.WaitForRequests("/slow", 1));
  // 1.0 + 0.9 = 1.9 seconds on the engine clock, just short of the limit of 2. Real time spent
  // waiting above does not count.
  Step(1.0);
  Step(0.9);
  EXPECT_FALSE(request->isDone());
  Step(0.2);  // 2.1 s after sending
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request timeout");
  EXPECT_EQ(notified, 1);  // the listener ran in that same frame
  // Further frames must not call the listener again.
  StepFrames(3);
  EXPECT_EQ(notified, 1);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnceAndListenersRunInTheNextFrame) {
  server_.RouteStalled("/slow", HttpResponse{.body = "late"});
  auto request = WebRequest::Get(server_.Url("/slow"));
  request->Abort();  // not sent: nothing
  EXPECT_FALSE(request->isDone());
  auto op = request->SendWebRequest();
  int notified = 0;
  op->AddCompletedListener([&](engine::AsyncOperation&) { ++notified; });
  ASSERT_TRUE(server_.WaitForRequests("/slow", 1));
  // Abort sets the flag, the result and the error before it returns; the listener alone is left
  // for the next frame.
  request->Abort();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(request->downloadHandler()->text(), "");
  EXPECT_EQ(notified, 0);
  Step();
  EXPECT_EQ(notified, 1);
  // Aborting a finished request changes nothing: the listener is not called a second time and the
  // error text stays.
  request->Abort();
  Step();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(request->error(), "Request aborted");
}

TEST_F(WebRequestTest, TheDoneFlagIsSetBeforeAnyFrameAndListenersRunOnTheMainThread) {
  server_.Route("/packed.txt", HttpResponse{.body = "packed"});
  auto request = WebRequest::Get(server_.Url("/packed.txt"));
  auto op = request->SendWebRequest();
  std::thread::id listener_thread;
  int notified = 0;
  op->AddCompletedListener([&](engine::AsyncOperation& done) {
    ++notified;
    listener_thread = std::this_thread::get_id();
    // The addresses are compared to show that the listener gets the very operation that was
    // returned, not a copy.
    EXPECT_EQ(&done, op.get());
  });
  // The main thread spins on the flag: no frame runs, yet the transfer completes.
  ASSERT_TRUE(WaitFor([&] { return request->isDone(); }));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(request->downloadHandler()->text(), "packed");
  EXPECT_EQ(notified, 0);
  Step();
  EXPECT_EQ(notified, 1);
  // The transfer finished while this thread was only checking the flag, yet the listener ran here,
  // inside Step. Listeners may thus touch engine objects without locks.
  EXPECT_EQ(listener_thread, std::this_thread::get_id());
  EXPECT_EQ(op->webRequest(), request);
}

// Start launches the routine, which is suspended at co_await until the request ends and then
// copies the text. The url has to be set before the frame that runs Start.
class Fetcher : public engine::MonoBehaviour {
 public:
  std::string url;
  std::string got;
  bool finished = false;
  void Start() override { StartCoroutine(Fetch()); }
  engine::Routine Fetch() {
    // The request is a local of the routine, so it stays alive for as long as the routine is
    // suspended.
    auto request = WebRequest::Get(url);
    co_await request->SendWebRequest();
    got = request->downloadHandler()->text();
    // Set last, so that a test which sees it true finds the text already in place.
    finished = true;
  }
};

TEST_F(WebRequestTest, RoutinesAwaitTheOperation) {
  server_.Route("/hello", HttpResponse{.body = "hello"});
  auto* fetcher = engine::GameObject::Create("[NV.Core.Net]")->AddComponent<Fetcher>();
  // Setting the url after AddComponent is early enough, because Start waits for the first frame
  // and StepUntil runs that one below.
  fetcher->url = server_.Url("/hello");
  ASSERT_TRUE(StepUntil([&] { return fetcher->finished; }));
  EXPECT_EQ(fetcher->got, "hello");
}

TEST_F(WebRequestTest, ProgressAndBytesReceivedWhileTheBodyArrives) {
  const std::string body = Pattern(10000);
  // The server sends 4000 of the 10000 bytes and holds the rest until Release, which gives a
  // steady state to examine.
  server_.RouteStalled("/big", HttpResponse{.body = body}, 4000);
  auto request = WebRequest::Get(server_.Url("/big"));
  request->SendWebRequest();
  // Uses WaitFor and not StepUntil: the byte count grows while no frame runs.
  ASSERT_TRUE(WaitFor([&] { return request->downloadedBytes() == 4000; }));
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::InProgress);
  EXPECT_EQ(request->responseCode(), 200);
  // 4000 of 10000 bytes give 0.4, so the full length is already known from the reply's headers.
  EXPECT_NEAR(request->downloadProgress(), 0.4f, 1e-6);
  EXPECT_EQ(request->downloadHandler()->text(), "");  // nothing half-written is shown
  server_.Release("/big");
  ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->downloadedBytes(), 10000u);
  EXPECT_EQ(request->downloadHandler()->text(), body);
}

TEST_F(WebRequestTest, AFailedFileDownloadLeavesTheOldFileAlone) {
  server_.Route("/gone", HttpResponse{.status = 404, .body = "not here"});
  const std::string body = Pattern(10000);
  server_.RouteStalled("/cut", HttpResponse{.body = body}, 3000);
  // This route is not released; two of the cases below use it, and each ends the transfer from the
  // client's side.
  server_.RouteStalled("/stuck", HttpResponse{.body = body}, 3000);
  struct Case {
    const char* name;
    std::string path;
    std::function<void(WebRequest&)> end;  // how the transfer is brought to its end
    WebRequestResult result;
  };
  const std::vector<Case> cases = {
      {"404", "/gone", [](WebRequest&) {}, WebRequestResult::ProtocolError},
      {"connection dropped mid-body", "/cut", [&](WebRequest&) { server_.Release("/cut", true); },
       WebRequestResult::ConnectionError},
      {"aborted mid-body", "/stuck", [](WebRequest& r) { r.Abort(); }, WebRequestResult::ConnectionError},
      {"timed out mid-body", "/stuck", [&](WebRequest&) { Step(5.0); }, WebRequestResult::ConnectionError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case downloads to the same path, so the old content is written anew each round and a
    // round cannot pass on what the one before left.
    const fs::path dest = tempDir() / "GameDataV2/abc/abc.zip";
    media_test::WriteAll(dest, media_test::Bytes{'o', 'l', 'd'});
    auto handler = std::make_shared<DownloadHandlerFile>(dest);
    auto request = std::make_shared<WebRequest>(server_.Url(c.path), "GET", handler);
    // The limit of 3 seconds matters to the last case, which advances the clock by 5. The other
    // cases leave the clock still and cannot reach it.
    request->timeout = 3;
    request->SendWebRequest();
    // The 404 reply is short and would not reach 3000 bytes, so waiting for them would run into
    // the real-time limit. For the others this makes sure that part of the body has arrived before
    // the transfer is ended.
    if (c.path != "/gone") {
      ASSERT_TRUE(WaitFor([&] { return request->downloadedBytes() == 3000; }));
    }
    c.end(*request);
    ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), c.result) << request->error();
    EXPECT_EQ(media_test::ReadAll(dest), "old");
    // The request is done but its handler is not: a handler's flag stands for a complete download,
    // a request's for the end of the attempt, good or bad.
    EXPECT_FALSE(handler->isDone());
    // The worker removes the partial file once it lets go of the transfer.
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(handler->temporaryPath()); }));
  }
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyToTheWeb) {
  server_.Route("/hello", HttpResponse{.body = "hello"});
  // The Location is a bare path, so the client has to resolve it against the server's address.
  server_.Route("/old", HttpResponse{.status = 302, .headers = {{"Location", "/hello"}}});
  const fs::path secret = tempDir() / "secret.txt";
  media_test::WriteAll(secret, media_test::Bytes{'s'});
  server_.Route("/sneaky",
                HttpResponse{.status = 302, .headers = {{"Location", "file://" + secret.string()}}});

  auto moved = WebRequest::Get(server_.Url("/old"));
  SendAndFinish(moved);
  EXPECT_EQ(moved->result(), WebRequestResult::Success);
  EXPECT_EQ(moved->downloadHandler()->text(), "hello");

  auto sneaky = WebRequest::Get(server_.Url("/sneaky"));
  SendAndFinish(sneaky);
  EXPECT_EQ(sneaky->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(sneaky->downloadHandler()->text(), "");

  auto unfollowed = WebRequest::Get(server_.Url("/old"));
  // With a limit of 0 the 302 is itself the final reply, so its code and Location can be read
  // instead of the page behind it.
  unfollowed->redirectLimit = 0;
  SendAndFinish(unfollowed);
  EXPECT_EQ(unfollowed->responseCode(), 302);
  EXPECT_EQ(unfollowed->GetResponseHeader("Location"), "/hello");
}

TEST_F(WebRequestTest, ARequestIsSentOnceAndNotChangedAfterwards) {
  server_.Route("/hello", HttpResponse{.body = "hello"});
  auto request = WebRequest::Get(server_.Url("/hello"));
  auto op = request->SendWebRequest();
  // Capturing starts after the first, valid send, so the count below covers just the three calls
  // that follow.
  testing_support::LogCapture log;
  // A second send starts no new transfer; it logs an error and hands back the running operation.
  EXPECT_EQ(request->SendWebRequest(), op);
  request->set_url(server_.Url("/other"));
  request->SetRequestHeader("X-Late", "1");
  // One error each for the second send, the new url and the late header. All three are refused and
  // the request goes on as it was sent.
  EXPECT_EQ(log.Count(engine::LogType::Error), 3);
  EXPECT_EQ(request->url(), server_.Url("/hello"));
  ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
  EXPECT_EQ(server_.RequestCount("/hello"), 1);
}

TEST_F(WebRequestTest, DisposeAbortsAndDroppedRequestsStopTheirTransfer) {
  server_.RouteStalled("/slow", HttpResponse{.body = "late"});
  auto request = WebRequest::Get(server_.Url("/slow"));
  request->SendWebRequest();
  request->Dispose();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "Request aborted");
  // Dispose also lets go of the download handler, so results have to be read before it is called.
  EXPECT_FALSE(request->downloadHandler());

  // The test keeps its own reference to the handler, so it can still be examined once the request
  // is gone.
  auto handler = std::make_shared<engine::DownloadHandlerBuffer>();
  auto dropped = std::make_shared<WebRequest>(server_.Url("/slow"), "GET", handler);
  // Held weakly, so the test does not keep the operation alive and can see when the engine has let
  // go of it.
  std::weak_ptr<engine::WebRequestAsyncOperation> op = dropped->SendWebRequest();
  dropped.reset();
  // The transfer is ended, the worker lets go of it, and so does the per-frame check.
  EXPECT_TRUE(StepUntil([&] { return op.expired(); }));
  // The stalled body did not arrive in full, so the handler must not claim a complete download.
  EXPECT_FALSE(handler->isDone());
}

}  // namespace
