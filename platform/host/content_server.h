#pragma once
// The local content server: what the simulated host's downloads and server requests reach. An HTTP
// server on 127.0.0.1 serving one content folder:
//
//   <folder>/api/<api path>.json   the server's whole answer to that API path, for any method, e.g.
//                                  api/client/game/v1/list.json = {"code":0,"msg":"ok","result":{...}}
//   <folder>/<path>                any other file, for GET and HEAD: town heads, zips, patches,
//                                  resource files, art bundles
//
// An API answer is sent as it is in its file (application/json), except that the content's own base
// address (`content_base_url`, the address the content was built to be served from) is replaced by the
// server's actual base wherever it occurs, so the town list points at this server whatever port it got.
// A file is streamed from disk byte for byte with its exact Content-Length, holding one piece of it in
// memory at a time; a Range request gets 206 with that range (416 for one that starts past the end), and a
// file that shrinks while it is sent ends the answer as a failed transfer. A path that is missing is
// answered 404; a path with an empty, "." or ".." segment, a name outside [A-Za-z0-9_.-], or one that
// leaves the folder through a link is refused with 403.
//
//   host::ContentServer server({.folder = dir});
//   if (server.Start()) host.SetServerBaseUrl(server.baseUrl());
//
// Threads: requests are served on the server's own threads; every member is thread-safe.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ContentServerOptions {
  std::filesystem::path folder{};
  // 0: any free port, reported by `port()` once started.
  int port = 0;
  // The base address the content's API answers were written with ("http://127.0.0.1:9089"), without a
  // trailing "/"; "" to send them unchanged. Answers name it in absolute URLs (town packages, art).
  std::string content_base_url{};
  // A slow network: files (not the API's answers) go out at most this many bytes a second on each
  // connection, in small pieces; 0: as fast as the connection takes them.
  std::int64_t max_bytes_per_second = 0;
  // HTTPS instead of HTTP: the server's certificate (chain) and private key as PEM files; both empty for
  // plain HTTP. `Start` fails with an error line when they cannot be loaded.
  std::filesystem::path tls_cert_file{};
  std::filesystem::path tls_key_file{};
  // The request log keeps the latest this many requests, dropping the oldest, so that a long run does
  // not grow it without end; 0 keeps every request.
  std::size_t request_log_limit = 10000;
};

// One request as it arrived.
struct ContentRequest {
  std::string method{};
  std::string path{};  // decoded, without the query
  int status = 0;      // what the server answered
};

class ContentServer {
 public:
  explicit ContentServer(ContentServerOptions options);
  // Stops the server.
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds 127.0.0.1 and serves until `Stop`. False, with an error line, when the folder is not a folder
  // or the port cannot be bound. True at once when it already runs.
  bool Start();
  // Starts on `preferred` when that port is free, else on any free port; false as `Start`. For a server
  // whose content names the preferred port: copies of the content kept elsewhere (the app package's
  // town list) then still point at it.
  bool StartPreferring(int preferred);
  // Ends the server, waiting for requests being served; idempotent. It can be started again.
  void Stop();
  bool running() const;

  // The bound port; 0 while stopped.
  int port() const;
  // "http://127.0.0.1:<port>" ("https://" with TLS), and that + `path` ("/towns/a.json"); "" while
  // stopped.
  std::string baseUrl() const;
  std::string Url(std::string_view path) const;

  // The latest `request_log_limit` requests, in arrival order; the count is over those.
  std::vector<ContentRequest> requests() const;
  int RequestCount(std::string_view path) const;

  struct Impl;

 private:
  bool StartOn(int wanted, bool fallback_to_any);

  std::unique_ptr<Impl> impl_;
};

}  // namespace host
