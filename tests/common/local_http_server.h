#pragma once
// A local HTTP server for tests, on 127.0.0.1 at a port the system picks.
//
// It serves fixed or computed responses on exact paths, the files of a folder, and responses held back
// until the test releases them (to reach time-outs, aborts and broken transfers deterministically). Every
// request is recorded. Responses are served on the server's own threads; every member is thread-safe.
//
//   testing_support::LocalHttpServer server;
//   server.Route("/hello", {.body = "hi"});
//   server.Route("/missing", {.status = 404, .body = "no"});
//   server.RouteStalled("/slow", {.body = std::string(1000, 'x')}, /*send_first=*/10);
//   ... server.Release("/slow");                 // or Release("/slow", /*drop=*/true)
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct HttpResponse {
  int status = 200;
  std::string body{};
  std::string content_type = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers{};
};

struct HttpRequestRecord {
  std::string method{};
  std::string path{};
  std::string query{};  // after '?', as sent
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};

  // The first header of that name (case-insensitive).
  std::optional<std::string> Header(std::string_view name) const;
};

struct LocalHttpServerOptions {
  // Serve HTTPS with a freshly made self-signed certificate for 127.0.0.1, which normal certificate
  // validation must refuse.
  bool self_signed_https = false;
};

class LocalHttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequestRecord&)>;

  // Starts listening; throws std::runtime_error when no port can be bound.
  explicit LocalHttpServer(LocalHttpServerOptions options = {});
  // Drops every held response, then stops.
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path ("https://" for the HTTPS server).
  std::string Url(std::string_view path) const;
  // A URL on 127.0.0.1 where nothing listens (connections are refused).
  static std::string RefusingUrl(std::string_view path = "/");

  // Any method on exactly `path` (no query) gets `response` / what `handler` answers.
  void Route(std::string path, HttpResponse response);
  void Route(std::string path, Handler handler);
  // Files under `folder`, by path below "/" (no ".." accepted), for paths without a route; others 404.
  void ServeFolder(std::filesystem::path folder);
  // Holds the response on `path`: with `send_first` 0 nothing at all is sent; otherwise the headers
  // (with the full Content-Length) and the first `send_first` bytes of the body go out at once and the
  // rest waits. Release lets it finish, or with `drop` closes the connection instead.
  void RouteStalled(std::string path, HttpResponse response, std::size_t send_first = 0);
  void Release(const std::string& path, bool drop = false);

  std::vector<HttpRequestRecord> requests() const;
  int RequestCount(std::string_view path) const;
  // Body bytes written to the socket for `path`, over every request.
  std::uint64_t BytesSent(std::string_view path) const;
  // Waits (bounded, real time) until `count` requests for `path` have arrived; false on time-out.
  bool WaitForRequests(std::string_view path, int count, double max_seconds = 10.0) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  bool https_ = false;
};

}  // namespace testing_support
