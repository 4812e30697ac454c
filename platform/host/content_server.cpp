#include "platform/host/content_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/safe_path.h"
#include "platform/host/detail/app_folders.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// Enough threads for the lobby's fifteen transfers at once and its server requests beside them.
constexpr std::size_t kServerThreads = 24;
// What a file is read and sent in at full speed.
constexpr std::size_t kFilePiece = 64 * 1024;

const char* ContentType(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".zip") return "application/zip";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".txt") return "text/plain";
  if (ext == ".html") return "text/html";
  return "application/octet-stream";
}

std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Whether every range asked for starts inside a file of `size` bytes (a suffix range asks for at least
// one byte); ends past the file's end are brought back to it, as HTTP reads them. The server would
// otherwise ask the file for bytes it does not have.
bool FitRanges(httplib::Ranges& ranges, std::uint64_t size) {
  for (auto& [first, last] : ranges) {
    if (first < 0) {
      if (last <= 0) return false;
      last = static_cast<ssize_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size));
      continue;
    }
    if (static_cast<std::uint64_t>(first) >= size || (last >= 0 && last < first)) return false;
    if (last >= 0 && static_cast<std::uint64_t>(last) >= size) last = static_cast<ssize_t>(size - 1);
  }
  return true;
}

// A file being sent: read piece by piece at the offsets the server asks for (a range starts anywhere).
// The length is fixed when it is opened; a file that shrinks meanwhile ends the answer short, as a
// failed transfer, never with bytes it does not have.
struct FileSource {
  std::ifstream in;
  std::uint64_t size = 0;
  std::vector<char> buffer;

  static std::shared_ptr<FileSource> Open(const fs::path& file) {
    auto source = std::make_shared<FileSource>();
    source->in.open(file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!source->in || ec) return nullptr;
    source->size = size;
    return source;
  }

  // Reads `length` bytes at `offset` into `buffer`; false when the file no longer has them.
  bool Read(std::uint64_t offset, std::size_t length) {
    buffer.resize(length);
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(buffer.data(), static_cast<std::streamsize>(length));
    return in.gcount() == static_cast<std::streamsize>(length);
  }
};

}  // namespace

struct ContentServer::Impl {
  ContentServerOptions options;

  std::mutex lifecycle;  // Start and Stop
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  fs::path root;  // the folder, resolved at start
  std::atomic<int> port{0};
  // The port requests are served on, known before the first request can arrive.
  std::atomic<int> served_port{0};
  // Set by `Stop`: slow answers end at their next piece instead of holding the server's stop.
  std::atomic<bool> stopping{false};

  mutable std::mutex seenMutex;
  std::deque<ContentRequest> seen;

  void Record(const httplib::Request& req, int status) {
    std::lock_guard lock(seenMutex);
    seen.push_back({.method = req.method, .path = req.path, .status = status});
    if (options.request_log_limit > 0 && seen.size() > options.request_log_limit) seen.pop_front();
  }

  // The file for `relative` under `base`, when it is a regular file that does not leave the folder.
  std::optional<fs::path> Existing(const fs::path& base, const std::string& relative) const {
    std::error_code ec;
    const fs::path file = base / relative;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return detail::AppFolders::ConfineTo(root, file);
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    const auto answer = [&](int status, std::string body, const char* type) {
      res.status = status;
      res.set_content(std::move(body), type);
      Record(req, status);
    };
    const bool read = req.method == "GET" || req.method == "HEAD";
    if (!read && req.method != "POST") return answer(405, "method not allowed", "text/plain");
    const std::string relative = req.path.size() > 1 && req.path.front() == '/' ? req.path.substr(1) : "";
    if (relative.empty()) return answer(404, "not found", "text/plain");
    if (!engine::IsSafeRelativePath(relative)) {
      engine::Debug::LogWarning("[ContentServer] refused path: " + req.path);
      return answer(403, "forbidden", "text/plain");
    }
    std::optional<fs::path> file = Existing(root / "api", relative + ".json");
    const bool api = file.has_value();
    if (!file && read) file = Existing(root, relative);
    if (!file) return answer(404, "not found", "text/plain");
    if (api) {
      // API answers are small, and their addresses are rewritten: they are read whole.
      std::optional<std::string> bytes = ReadWhole(*file);
      if (!bytes) return answer(500, "cannot read", "text/plain");
      RebaseAddresses(*bytes);
      return answer(200, std::move(*bytes), ContentType(*file));
    }
    std::shared_ptr<FileSource> source = FileSource::Open(*file);
    if (!source) return answer(500, "cannot read", "text/plain");
    // The request is the server's own object, handed over read-only; its ranges are the one part a file
    // answer must fit to the file before the server cuts them.
    if (!FitRanges(const_cast<httplib::Ranges&>(req.ranges), source->size)) {
      res.set_header("Content-Range", "bytes */" + std::to_string(source->size));
      return answer(416, "range not satisfiable", "text/plain");
    }
    if (source->size == 0) return answer(200, std::string(), ContentType(*file));
    SendFile(req, res, std::move(source), ContentType(*file));
  }

  // A file streamed from disk in pieces, whole or the range asked for (the server cuts the ranges and asks
  // for their bytes). On a slow network each piece goes after the time the rate gives the one before:
  // the server's thread waits, as a slow line would make it. A connection that goes away, a stop, or a
  // file that can no longer be read ends the sending.
  void SendFile(const httplib::Request& req, httplib::Response& res, std::shared_ptr<FileSource> source,
                const char* type) {
    const std::int64_t rate = options.max_bytes_per_second;
    const std::size_t piece =
        rate > 0 ? static_cast<std::size_t>(std::clamp<std::int64_t>(rate / 20, 256, 16 * 1024)) : kFilePiece;
    const auto pause =
        rate > 0 ? std::chrono::duration<double>(static_cast<double>(piece) / static_cast<double>(rate))
                 : std::chrono::duration<double>::zero();
    // The status is left to the server: 200 for the whole file, 206 for a range of it.
    const std::size_t size = static_cast<std::size_t>(source->size);
    res.set_content_provider(
        size, type,
        [source, piece, pause, path = req.path, first = true, this](std::size_t offset, std::size_t length,
                                                                    httplib::DataSink& sink) mutable {
          if (stopping.load()) return false;
          if (!first && pause.count() > 0) std::this_thread::sleep_for(pause);
          first = false;
          const std::size_t n = std::min(piece, length);
          if (!source->Read(offset, n)) {
            engine::Debug::LogWarning("[ContentServer] a file changed while it was sent: " + path);
            return false;
          }
          return sink.write(source->buffer.data(), n);
        });
    Record(req, 200);
  }

  // Points the answer's addresses at this server: every occurrence of the content's base becomes ours
  // (not one that merely starts with it, such as a longer port number).
  void RebaseAddresses(std::string& text) const {
    const std::string& from = options.content_base_url;
    const std::string to = Scheme() + "://127.0.0.1:" + std::to_string(served_port.load());
    if (from.empty() || from == to) return;
    for (std::size_t at = text.find(from); at != std::string::npos;) {
      const std::size_t end = at + from.size();
      if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        at = text.find(from, end);
        continue;
      }
      text.replace(at, from.size(), to);
      at = text.find(from, at + to.size());
    }
  }

  std::string Scheme() const { return options.tls_cert_file.empty() ? "http" : "https"; }

  // Binds `wanted` (0: any free port); the bound port, or 0. A refused port is logged only when asked.
  int Bind(httplib::Server& server, int wanted, bool log_refusal) const {
    const int bound = wanted == 0 ? server.bind_to_any_port("127.0.0.1")
                                  : (server.bind_to_port("127.0.0.1", wanted) ? wanted : -1);
    if (bound > 0) return bound;
    if (log_refusal) engine::Debug::LogError("[ContentServer] cannot bind 127.0.0.1");
    return 0;
  }
};

ContentServer::ContentServer(ContentServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

ContentServer::~ContentServer() {
  Stop();
}

bool ContentServer::Start() {
  return StartOn(impl_->options.port, /*fallback_to_any=*/false);
}

bool ContentServer::StartPreferring(int preferred) {
  return StartOn(preferred, /*fallback_to_any=*/true);
}

bool ContentServer::StartOn(int wanted, bool fallback_to_any) {
  std::lock_guard lock(impl_->lifecycle);
  if (impl_->server) return true;
  std::error_code ec;
  if (!fs::is_directory(impl_->options.folder, ec)) {
    engine::Debug::LogError("[ContentServer] not a folder: " + impl_->options.folder.string());
    return false;
  }
  impl_->root = fs::canonical(impl_->options.folder, ec);
  if (ec) {
    engine::Debug::LogError("[ContentServer] cannot open the folder: " + impl_->options.folder.string());
    return false;
  }
  const ContentServerOptions& o = impl_->options;
  std::unique_ptr<httplib::Server> server;
  if (!o.tls_cert_file.empty() || !o.tls_key_file.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(o.tls_cert_file.c_str(), o.tls_key_file.c_str());
    if (!tls->is_valid()) {
      engine::Debug::LogError("[ContentServer] cannot load the TLS certificate or key: " +
                              o.tls_cert_file.string());
      return false;
    }
    server = std::move(tls);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  server->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  // One request per connection: an idle kept-alive connection would hold one of the server's threads,
  // and the server's stop, for its whole keep-alive time.
  server->set_keep_alive_max_count(1);
  // Address reuse lets a restarted server bind again at once; port sharing (the library's default) would
  // let a second server bind a port that one already serves and take some of its requests.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  const auto serve = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    impl->Serve(req, res);
  };
  server->Get(".*", serve);
  server->Post(".*", serve);
  server->Put(".*", serve);
  server->Delete(".*", serve);
  server->Patch(".*", serve);
  int port = impl_->Bind(*server, wanted, /*log_refusal=*/!fallback_to_any || wanted == 0);
  if (port == 0 && fallback_to_any && wanted != 0) port = impl_->Bind(*server, 0, /*log_refusal=*/true);
  if (port == 0) return false;
  impl_->served_port.store(port);
  httplib::Server* raw = server.get();
  impl_->thread = std::thread([raw] { raw->listen_after_bind(); });
  // `stop` reaches only a server whose loop runs: wait for it, so that a quick Stop never leaves the
  // thread blocked in accept.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!raw->is_running()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      raw->stop();
      impl_->thread.join();
      engine::Debug::LogError("[ContentServer] the server did not start");
      return false;
    }
    std::this_thread::yield();
  }
  impl_->server = std::move(server);
  impl_->port.store(port);
  return true;
}

void ContentServer::Stop() {
  std::lock_guard lock(impl_->lifecycle);
  if (!impl_->server) return;
  impl_->stopping.store(true);
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
  impl_->port.store(0);
  impl_->stopping.store(false);
}

bool ContentServer::running() const {
  return impl_->port.load() != 0;
}

int ContentServer::port() const {
  return impl_->port.load();
}

std::string ContentServer::baseUrl() const {
  const int p = port();
  return p == 0 ? std::string() : impl_->Scheme() + "://127.0.0.1:" + std::to_string(p);
}

std::string ContentServer::Url(std::string_view path) const {
  const std::string base = baseUrl();
  return base.empty() ? base : base + std::string(path);
}

std::vector<ContentRequest> ContentServer::requests() const {
  std::lock_guard lock(impl_->seenMutex);
  return {impl_->seen.begin(), impl_->seen.end()};
}

int ContentServer::RequestCount(std::string_view path) const {
  std::lock_guard lock(impl_->seenMutex);
  int n = 0;
  for (const ContentRequest& r : impl_->seen) n += r.path == path;
  return n;
}

}  // namespace host
