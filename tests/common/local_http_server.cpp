/*
 * Runs an HTTP or HTTPS server on a background thread and answers from tables that a test can
 * change while it runs. Requests reach Serve, which logs them and then picks a stalled response, a
 * handler, a file from the folder or a 404, in that order. One mutex guards the tables, the log
 * and the gates. One condition variable wakes both tests waiting for a request and responses
 * waiting for Release, so a test can register a stalled path, wait for its request, and then let
 * it go on.
 */
#include "tests/common/local_http_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

// The size check comes first because this form of std::equal reads as many characters from b as a
// has. The casts are needed since tolower is undefined for negative char values.
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A key and a certificate for 127.0.0.1 that nobody trusts: signed by itself.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SelfSigned() {
    key = EVP_EC_gen("prime256v1");
    cert = X509_new();
    if (!key || !cert) throw std::runtime_error("LocalHttpServer: can't make a key");
    // Versions count from zero, so 2 means X.509 v3, the version that allows the extension added
    // below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a small clock difference doesn't make it not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients that connect to an IP address match it against this extension, not just the common
    // name. X509_add_ext stores a copy, so the extension is freed here.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers every field set above.
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("LocalHttpServer: can't sign");
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

}  // namespace

// Returns a copy of the first match in recorded order; later headers of the same name are not
// looked at.
std::optional<std::string> HttpRequestRecord::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (SameNoCase(n, name)) return v;
  return std::nullopt;
}

struct LocalHttpServer::Impl {
  struct Stalled {
    HttpResponse response;
    // Body bytes sent before the hold; 0 holds back the status line and headers too.
    std::size_t send_first = 0;
  };
  // One release generation per path: a held response goes on once the generation moves past the one
  // it started in.
  struct Gate {
    std::uint64_t generation = 0;
    // Set by the latest Release of the path: true cuts the held response off instead of finishing
    // it.
    bool drop = false;
  };

  // Declared before the server because the HTTPS server is built from it, and members are
  // initialised in declaration order.
  std::unique_ptr<SelfSigned> certificate;
  std::unique_ptr<httplib::Server> owned;
  httplib::Server& server;
  std::thread thread;

  explicit Impl(bool https)
      : certificate(https ? std::make_unique<SelfSigned>() : nullptr),
        owned(https ? std::make_unique<httplib::SSLServer>(certificate->cert, certificate->key)
                    : std::make_unique<httplib::Server>()),
        server(*owned) {}

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::map<std::string, Handler, std::less<>> routes;
  std::map<std::string, Stalled, std::less<>> stalled;
  std::map<std::string, Gate, std::less<>> gates;
  std::optional<std::filesystem::path> folder;
  std::vector<HttpRequestRecord> seen;
  // The transparent comparator lets BytesSent look up a string_view without building a string.
  std::map<std::string, std::uint64_t, std::less<>> bytes_sent;

  void CountBytes(const std::string& path, std::uint64_t n) {
    std::lock_guard lock(mutex);
    bytes_sent[path] += n;
  }

  // Blocks until the path's gate opens past `generation` or the server stops; true when it should drop.
  bool WaitGate(const std::string& path, std::uint64_t generation) {
    std::unique_lock lock(mutex);
    // A request that started at generation 0 sleeps until Release makes it 1. A path never
    // released gets a default gate here, at generation 0. Stopping ends the wait as well and
    // counts as a drop, so a held response can't keep the server alive.
    changed.wait(lock, [&] { return stopping || gates[path].generation > generation; });
    return stopping || gates[path].drop;
  }

  // Runs on the server's worker threads. What it needs is copied under the lock, and the answer is
  // made after unlocking, so a slow handler doesn't hold up other requests and a handler may
  // itself call Route or requests().
  void Serve(const httplib::Request& req, httplib::Response& res) {
    HttpRequestRecord record;
    record.method = req.method;
    record.path = req.path;
    record.body = req.body;
    for (const auto& [n, v] : req.headers) record.headers.emplace_back(n, v);
    // The raw target still has the query: "/a?x=1" is recorded with path "/a" and query "x=1".
    if (const auto q = req.target.find('?'); q != std::string::npos) record.query = req.target.substr(q + 1);

    Handler handler;
    std::optional<Stalled> stall;
    std::uint64_t generation = 0;
    std::optional<std::filesystem::path> root;
    {
      std::lock_guard lock(mutex);
      // Logged before the answer is made, so WaitForRequests can see a request whose response is
      // still held.
      seen.push_back(record);
      if (auto it = routes.find(req.path); it != routes.end()) handler = it->second;
      if (auto it = stalled.find(req.path); it != stalled.end()) {
        stall = it->second;
        // Read under the same lock that logs the request. A Release made after a test has seen the
        // request therefore moves past this value and can't be missed.
        generation = gates[req.path].generation;
      }
      root = folder;
    }
    changed.notify_all();

    if (stall) return ServeStalled(req.path, *stall, generation, res);
    HttpResponse out;
    if (handler) {
      out = handler(record);
    } else if (root && ReadFromFolder(*root, req.path, out.body)) {
      out.content_type = "application/octet-stream";
    } else {
      out = {.status = 404, .body = "not found"};
    }
    res.status = out.status;
    for (const auto& [n, v] : out.headers) res.set_header(n, v);
    res.set_content(out.body, out.content_type.c_str());
    // Counted before the library writes the response, so a client that has the whole body finds it
    // in BytesSent. HEAD requests also come through the GET route but carry no body.
    CountBytes(req.path, req.method == "HEAD" ? 0 : out.body.size());
  }

  static bool ReadFromFolder(const std::filesystem::path& root, const std::string& path, std::string& body) {
    if (path.empty() || path.front() != '/' || path.find("..") != std::string::npos) return false;
    const std::filesystem::path file = root / path.substr(1);
    std::error_code ec;
    // With the error code, a missing file or a directory gives false instead of throwing, and the
    // caller answers 404.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that can't be opened leaves the stream failed and gives false; an empty file gives
    // true with an empty body.
    return static_cast<bool>(in) || in.eof();
  }

  void ServeStalled(const std::string& path, const Stalled& stall, std::uint64_t generation,
                    httplib::Response& res) {
    res.status = stall.response.status;
    for (const auto& [n, v] : stall.response.headers) res.set_header(n, v);
    if (stall.send_first == 0) {
      // Nothing goes out before the release.
      if (WaitGate(path, generation)) {
        res.status = 500;
        res.set_header("Connection", "close");
        // A provider that fails at once makes the server close the connection without a response.
        res.set_content_provider(1, stall.response.content_type.c_str(),
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
      }
      res.set_content(stall.response.body, stall.response.content_type.c_str());
      CountBytes(path, stall.response.body.size());
      return;
    }
    // The provider runs after Serve has returned and its copy of the stalled entry is gone, so the
    // body is captured by value.
    const std::string body = stall.response.body;
    // With a 10-byte body and send_first 4, the first call writes bytes 0 to 3 and the next, at
    // offset 4, waits for the gate and writes the other 6. With send_first 20 this is cut to 10,
    // and the whole body goes out without waiting.
    const std::size_t first = std::min(stall.send_first, body.size());
    res.set_content_provider(
        body.size(), stall.response.content_type.c_str(),
        [this, path, body, first, generation](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset < first) {
            sink.write(body.data() + offset, first - offset);
            CountBytes(path, first - offset);
            return true;
          }
          if (WaitGate(path, generation)) return false;  // drop: the connection closes mid-body
          sink.write(body.data() + offset, body.size() - offset);
          CountBytes(path, body.size() - offset);
          return true;
        });
  }
};

LocalHttpServer::LocalHttpServer(LocalHttpServerOptions options)
    : impl_(std::make_unique<Impl>(options.self_signed_https)), https_(options.self_signed_https) {
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { impl_->Serve(req, res); };
  // The library sees one catch-all pattern per method; choosing by path is left to Serve, so
  // routes can change while the server is listening.
  impl_->server.Get(".*", serve);
  impl_->server.Post(".*", serve);
  impl_->server.Put(".*", serve);
  impl_->server.Delete(".*", serve);
  impl_->server.Patch(".*", serve);
  impl_->server.Options(".*", serve);
  // One request per connection: a kept-alive idle connection would hold the server's stop for its whole
  // keep-alive time-out.
  impl_->server.set_keep_alive_max_count(1);
  // The system picks a free port, so servers in parallel tests don't collide.
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LocalHttpServer: no port to bind on 127.0.0.1");
  // The socket already listens once bound: connections made before the thread runs wait in its backlog.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // `stop` only reaches a server that has started listening; one stopped before that would block its
  // thread in accept for ever, so the constructor returns only once the loop runs.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!impl_->server.is_running()) {
    if (std::chrono::steady_clock::now() > give_up) {
      impl_->server.stop();
      impl_->thread.detach();
      throw std::runtime_error("LocalHttpServer: the server did not start");
    }
    std::this_thread::yield();
  }
}

LocalHttpServer::~LocalHttpServer() {
  {
    // Set under the mutex so that a waiter can't check the flag, miss the notification and then
    // sleep.
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  // Held responses must wake before the join: they occupy worker threads, and the listening thread
  // doesn't end until those are done.
  impl_->changed.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LocalHttpServer::Url(std::string_view path) const {
  return (https_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + std::string(path);
}

std::string LocalHttpServer::RefusingUrl(std::string_view path) {
  // Bind a port, then close it without listening: connecting to it is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  // Fallback when a socket call below fails.
  int port = 1;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    // Binding to port 0 lets the system choose, so the number has to be read back, in network byte
    // order.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) port = ntohs(addr.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

void LocalHttpServer::Route(std::string path, HttpResponse response) {
  Route(std::move(path), [response](const HttpRequestRecord&) { return response; });
}

void LocalHttpServer::Route(std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  // Serve looks at stalled entries first, so an old one would hide the new handler. The erase also
  // has to come before path is moved from.
  impl_->stalled.erase(path);
  impl_->routes[std::move(path)] = std::move(handler);
}

void LocalHttpServer::ServeFolder(std::filesystem::path folder) {
  std::lock_guard lock(impl_->mutex);
  // Replaces any earlier folder; it is used just for paths with no route or stalled entry.
  impl_->folder = std::move(folder);
}

void LocalHttpServer::RouteStalled(std::string path, HttpResponse response, std::size_t send_first) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes.erase(path);
  // The path's gate is left as it is: new requests start from its current generation, so earlier
  // releases don't let them through.
  impl_->stalled[std::move(path)] = {std::move(response), send_first};
}

void LocalHttpServer::Release(const std::string& path, bool drop) {
  {
    std::lock_guard lock(impl_->mutex);
    auto& gate = impl_->gates[path];
    // Lets go the requests held at this moment. One that arrives later records the new generation
    // and waits for another Release, so releasing ahead of a request has no effect on it.
    ++gate.generation;
    gate.drop = drop;
  }
  impl_->changed.notify_all();
}

std::vector<HttpRequestRecord> LocalHttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

int LocalHttpServer::RequestCount(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  // Compares the path without its query, so "/a?x=1" counts for "/a".
  return static_cast<int>(std::count_if(impl_->seen.begin(), impl_->seen.end(),
                                        [&](const HttpRequestRecord& r) { return r.path == path; }));
}

std::uint64_t LocalHttpServer::BytesSent(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->bytes_sent.find(path);
  // A path that has sent nothing gives 0 and adds no entry.
  return it == impl_->bytes_sent.end() ? 0 : it->second;
}

bool LocalHttpServer::WaitForRequests(std::string_view path, int count, double max_seconds) const {
  std::unique_lock lock(impl_->mutex);
  // Counts requests since the server was made, not since this call, so it returns true at once if
  // enough have already come. False means the time ran out.
  return impl_->changed.wait_for(lock, std::chrono::duration<double>(max_seconds), [&] {
    return std::count_if(impl_->seen.begin(), impl_->seen.end(),
                         [&](const HttpRequestRecord& r) { return r.path == path; }) >= count;
  });
}

}  // namespace testing_support
