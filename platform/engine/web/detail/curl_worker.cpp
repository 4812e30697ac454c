/*
 * Runs HTTP, HTTPS and file transfers on one background thread that drives a curl multi handle.
 * Start queues a transfer under a mutex and wakes the thread; Run takes the queue, Add turns each
 * entry into a configured easy handle, and curl then calls the header, write and progress
 * callbacks on that same thread. Finalize publishes the outcome and Release frees the handle, in
 * that order, because Finalize still reads from it. Other threads reach a running transfer through
 * the shared Transfer, whose `cancel` flag is looked at in each pass of the loop and in the
 * callbacks.
 */
#include "platform/engine/web/detail/curl_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/text_case.h"
#include "platform/engine/web/detail/transfer.h"

namespace engine::detail {
namespace {

// How long the worker sleeps in curl when nothing happens; new work and cancels wake it at once.
constexpr int kIdlePollMs = 1000;

// The worker's state for one transfer. Curl keeps raw pointers to this object and to `errbuf`, so
// it must stay at one address until its easy handle is cleaned up. The flags record why a callback
// stopped the transfer, which curl's own result code cannot tell.
struct Active {
  std::shared_ptr<Transfer> transfer;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  bool begun = false;
  bool handler_failed = false;
  std::string handler_error;
  bool https = false;
  bool certificate_checked = false;
  bool certificate_refused = false;
};

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// PEM body to DER; empty when the text is not base64.
std::vector<std::uint8_t> PemToDer(std::string_view pem) {
  const auto begin = pem.find("-----BEGIN CERTIFICATE-----");
  const auto end = pem.find("-----END CERTIFICATE-----");
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return {};
  // 27 is the length of the BEGIN marker, so `body` is just the text between the markers.
  const std::string_view body = pem.substr(begin + 27, end - begin - 27);
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : body) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=')
      break;
    else if (c == '\r' || c == '\n' || c == ' ')
      continue;
    else
      return {};
    // Each character adds 6 bits and a byte leaves once 8 are there. "TWFu" is 19, 22, 5, 46:
    // after two characters 12 bits are held, the top 8 give 77 ('M') and 4 stay for the next byte.
    // Old bits shifted out of the top of `acc` have already been written.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// Asks the request's certificate handler about the server's certificate, once the handshake is done
// (curl has validated the chain and the host by then).
bool CertificateAccepted(Active& a) {
  // The header and write callbacks both ask, many times per transfer; the handler is called once
  // and its answer is kept.
  if (a.certificate_checked) return !a.certificate_refused;
  a.certificate_checked = true;
  if (!a.https || !a.transfer->certificate) return true;
  curl_certinfo* info = nullptr;
  std::vector<std::uint8_t> der;
  if (curl_easy_getinfo(a.easy, CURLINFO_CERTINFO, &info) == CURLE_OK && info && info->num_of_certs > 0) {
    // Entry 0 is the server's own certificate, the rest its issuers. If no "Cert:" item is found
    // or it does not decode, the handler is still asked, with empty data.
    for (curl_slist* item = info->certinfo[0]; item; item = item->next)
      if (std::strncmp(item->data, "Cert:", 5) == 0) der = PemToDer(item->data + 5);
  }
  a.certificate_refused = !a.transfer->certificate->ValidateCertificate(der);
  return !a.certificate_refused;
}

// Curl calls this once per header line. Returning anything but the full length makes curl abort
// the transfer, which is how a refused certificate ends it. Blank lines match neither branch and
// are just consumed.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& a = *static_cast<Active*>(user);
  const size_t n = size * count;
  if (!CertificateAccepted(a)) return 0;
  const std::string_view line(data, n);
  Transfer& t = *a.transfer;
  // Finalize takes the same mutex to read the status line.
  std::lock_guard lock(t.header_mutex);
  if (StartsWithNoCase(line, "HTTP/")) {
    // A new response (after a redirect or a 100 Continue): only the last one counts.
    t.status_line = Trim(line);
    t.response_headers.clear();
    const auto space = line.find(' ');
    // Takes the three characters after the first space: "HTTP/1.1 404 Not Found" gives 404.
    if (space != std::string_view::npos)
      t.response_code.store(std::atol(std::string(line.substr(space + 1, 3)).c_str()));
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.response_headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return n;
}

std::string BodyTooLarge(std::uint64_t cap) {
  return "The body is larger than the limit of " + std::to_string(cap) + " bytes";
}

// Runs once, before the first body bytes, or from Finalize when the body was empty, so the
// download handler is begun in both cases. Later calls repeat the first result.
bool BeginBody(Active& a) {
  if (a.begun) return !a.handler_failed;
  a.begun = true;
  curl_off_t length = -1;
  curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // Curl reports -1 for an unknown length; that becomes 0, which passes the announced-size check
  // and leaves the limit to OnWrite.
  const std::uint64_t expected = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  a.transfer->expected.store(expected);
  // An announced size over the cap ends the transfer before a byte is kept.
  if (a.transfer->max_body_bytes > 0 && expected > a.transfer->max_body_bytes) {
    a.handler_failed = true;
    a.handler_error = BodyTooLarge(a.transfer->max_body_bytes);
    return false;
  }
  if (a.transfer->download && !Transfer::Begin(*a.transfer->download, expected, a.handler_error))
    a.handler_failed = true;
  return !a.handler_failed;
}

// Hands one chunk to the download handler. A return of 0 for a non-empty chunk makes curl fail the
// transfer; Finalize then finds the true reason in the flags of Active.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto& a = *static_cast<Active*>(user);
  const size_t n = size * count;
  Transfer& t = *a.transfer;
  if (t.cancel.load() || t.phase.load() != Transfer::Running) return 0;
  if (!CertificateAccepted(a)) return 0;
  if (!BeginBody(a)) return 0;
  // Checked before the chunk is handed on, so the handler never receives more than the cap: with a
  // cap of 1000 and 900 received, a chunk of 200 is refused whole. A cap of 0 means no limit.
  if (t.max_body_bytes > 0 && t.downloaded.load() + n > t.max_body_bytes) {
    a.handler_failed = true;
    a.handler_error = BodyTooLarge(t.max_body_bytes);
    return 0;
  }
  if (t.download &&
      !Transfer::Receive(*t.download, {reinterpret_cast<const std::uint8_t*>(data), n}, a.handler_error)) {
    a.handler_failed = true;
    return 0;
  }
  t.downloaded.fetch_add(n);
  return n;
}

// Curl also calls this while no data flows, so a cancel is noticed on a stalled connection.
// Non-zero aborts the transfer. Totals of 0 mean "not known yet" and do not overwrite earlier
// values.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto& a = *static_cast<Active*>(user);
  if (dltotal > 0) a.transfer->expected.store(static_cast<std::uint64_t>(dltotal));
  if (ulnow > 0) a.transfer->uploaded.store(static_cast<std::uint64_t>(ulnow));
  return a.transfer->cancel.load() ? 1 : 0;
}

// Groups curl's codes into a few stable messages, with curl's own text for the others, then adds
// the error buffer's detail in brackets when there is one.
std::string ErrorText(CURLcode code, const char* detail) {
  std::string text;
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      text = "Cannot connect to destination host";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      text = "Cannot resolve destination host";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      text = "Request timeout";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      text = "Unable to complete SSL connection";
      break;
    case CURLE_FILE_COULDNT_READ_FILE:
      text = "Cannot read the file";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      text = "Unsupported protocol";
      break;
    case CURLE_URL_MALFORMAT:
      text = "Malformed URL";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      text = "Redirect limit exceeded";
      break;
    case CURLE_PARTIAL_FILE:
      text = "The connection ended before the whole body arrived";
      break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      text = "Connection lost";
      break;
    default:
      text = curl_easy_strerror(code);
      break;
  }
  if (detail && *detail) text += std::string(" (") + Trim(detail) + ")";
  return text;
}

}  // namespace

// `mutex` guards `stop` and `pending`, the two members other threads change. `multi` and `active`
// are used by the worker without a lock; from outside, a running `multi` may only be woken, which
// curl allows from any thread. `active` holds pointers so that an Active does not move.
struct CurlWorker::Impl {
  std::mutex mutex;
  bool stop = false;
  std::vector<std::shared_ptr<Transfer>> pending;
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Active>> active;
  std::thread thread;

  void Run();
  void Add(std::shared_ptr<Transfer> t);
  void Finalize(Active& a, CURLcode code);
  void Release(CURL* easy);
};

void CurlWorker::Impl::Add(std::shared_ptr<Transfer> t) {
  auto a = std::make_unique<Active>();
  a->transfer = std::move(t);
  Transfer& tr = *a->transfer;
  CURL* e = curl_easy_init();
  a->easy = e;
  a->https = StartsWithNoCase(tr.url, "https:");
  curl_easy_setopt(e, CURLOPT_URL, tr.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Narrower than the list for the first URL: a server cannot redirect a request to a local file.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, tr.redirect_limit > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, tr.redirect_limit)));
  // Keeps curl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errbuf);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, a.get());
  // Curl leaves the progress callback off by default; without this OnProgress would not run.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  if (a->https && tr.certificate) curl_easy_setopt(e, CURLOPT_CERTINFO, 1L);
  // Chain and host checks are curl's defaults; they are set here all the same so that no build option
  // or environment can leave a request unverified.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!tr.ca_file.empty()) {
    curl_easy_setopt(e, CURLOPT_CAINFO, tr.ca_file.c_str());
    // Clears the default certificate directory, so that it adds no roots to those in `ca_file`.
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  if (tr.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (tr.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    // This changes only the verb; POSTFIELDS below is what makes curl send a body.
    if (tr.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, tr.method.c_str());
    if (tr.has_body || tr.method == "POST") {
      // The explicit size lets the body contain zero bytes, as curl would otherwise measure it
      // with strlen. Curl does not copy the body: it stays valid because Active shares ownership
      // of the Transfer. An empty body passes "" because a null pointer would make curl ask a read
      // callback for data.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(tr.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                       tr.body.empty() ? "" : reinterpret_cast<const char*>(tr.body.data()));
    }
  }
  // Curl adds a form Content-Type to bodies and waits for a "100 Continue" on large ones; the request's
  // own headers are the only ones sent.
  bool has_content_type = false;
  for (const auto& [name, value] : tr.headers) {
    if (EqualsNoCase(name, "content-type")) has_content_type = true;
    // In curl's header list "Name;" sends a header with an empty value, while "Name:" with nothing
    // after it removes the header curl would add. The two lines after the loop use the second
    // form.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    a->headers = curl_slist_append(a->headers, line.c_str());
  }
  if (!has_content_type && tr.has_body) a->headers = curl_slist_append(a->headers, "Content-Type:");
  a->headers = curl_slist_append(a->headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);
  curl_multi_add_handle(multi, e);
  active.emplace(e, std::move(a));
}

// The easy handle leaves the multi handle before it is cleaned up. The header list and the Active
// go last, since curl uses both without copying them.
void CurlWorker::Impl::Release(CURL* easy) {
  auto it = active.find(easy);
  if (it == active.end()) return;
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(it->second->headers);
  active.erase(it);
}

void CurlWorker::Impl::Finalize(Active& a, CURLcode code) {
  Transfer& t = *a.transfer;
  // Only the side that claims the transfer publishes its outcome, so there is a single result when
  // an abort and the end of the transfer meet.
  if (!t.Claim()) {
    // The main thread ended it (abort, time-out) and published the outcome already.
    if (t.download) Transfer::Discard(*t.download);
    return;
  }
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response_code.store(status);
    // Curl reports an HTTP error as a completed transfer, so the status decides here: 399 is
    // accepted, 404 is not. A file transfer has status 0 and is accepted.
    const bool accepted = status < 400;
    std::string handler_error;
    bool handler_ok = BeginBody(a);
    if (!handler_ok) {
      handler_error = a.handler_error;
      if (t.download) Transfer::SetError(*t.download, handler_error);
    }
    if (handler_ok && t.download) handler_ok = Transfer::Finish(*t.download, accepted, handler_error);
    // An HTTP error takes precedence over a handler failure, and the status line serves as its
    // message.
    if (!accepted) {
      std::string line;
      {
        std::lock_guard lock(t.header_mutex);
        line = t.status_line;
      }
      t.Publish(WebRequestResult::ProtocolError,
                line.empty() ? "HTTP error " + std::to_string(status) : line);
    } else if (!handler_ok) {
      t.Publish(WebRequestResult::DataProcessingError, handler_error);
    } else {
      t.Publish(WebRequestResult::Success, {});
    }
    return;
  }
  if (t.download) Transfer::Discard(*t.download);
  // The flags come before curl's code: a callback that returned 0 shows up as a plain write error,
  // which would hide the cause.
  if (a.handler_failed) {
    if (t.download) Transfer::SetError(*t.download, a.handler_error);
    t.Publish(WebRequestResult::DataProcessingError, a.handler_error);
  } else if (a.certificate_refused)
    t.Publish(WebRequestResult::ConnectionError,
              "Unable to complete SSL connection (the certificate was refused)");
  else
    t.Publish(WebRequestResult::ConnectionError, ErrorText(code, a.errbuf));
}

void CurlWorker::Impl::Run() {
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> fresh;
    {
      std::lock_guard lock(mutex);
      if (stop) break;
      // Swapping empties the queue in a moment, so Start does not wait for the lock while handles
      // are set up.
      fresh.swap(pending);
    }
    for (auto& t : fresh) Add(std::move(t));
    // Transfers the main thread has claimed are dropped without waiting for curl.
    std::vector<CURL*> cancelled;
    // Collected first, because Release erases from the map being walked.
    for (auto& [easy, a] : active)
      if (a->transfer->cancel.load()) cancelled.push_back(easy);
    for (CURL* easy : cancelled) {
      Finalize(*active[easy], CURLE_ABORTED_BY_CALLBACK);
      Release(easy);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Handle and result are copied out now: the message is no longer valid once Release has
      // removed the handle.
      CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;
      if (auto it = active.find(easy); it != active.end()) Finalize(*it->second, code);
      Release(easy);
    }
    // A wake-up sent while the loop is busy is remembered and makes this call return at once, so
    // work queued just before it does not wait out the full second.
    curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
  }
  std::vector<CURL*> remaining;
  for (auto& [easy, a] : active) remaining.push_back(easy);
  for (CURL* easy : remaining) Release(easy);
}

CurlWorker& CurlWorker::Instance() {
  static CurlWorker worker;
  return worker;
}

CurlWorker::CurlWorker() : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  // Started last, as Run uses `multi` straight away.
  impl_->thread = std::thread([this] { impl_->Run(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  // Without the wake-up the join could wait until the poll runs out. The join must precede the
  // multi cleanup, because Run uses that handle and releases the remaining easy handles on its way
  // out.
  curl_multi_wakeup(impl_->multi);
  if (impl_->thread.joinable()) impl_->thread.join();
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

void CurlWorker::Start(std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.push_back(std::move(transfer));
  }
  // Sent after the push, so the pass it triggers finds the transfer in the queue.
  curl_multi_wakeup(impl_->multi);
}

// Cuts the poll short, so that a `cancel` flag set beforehand is seen in the next pass.
void CurlWorker::Wake() {
  curl_multi_wakeup(impl_->multi);
}

}  // namespace engine::detail
