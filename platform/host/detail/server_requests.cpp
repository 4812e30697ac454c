/*
 * Turns the lobby's server messages into blocking HTTP transfers through curl and answers each
 * with a JSON text. Forward serves the api calls: it builds the URL from the base URL, runs
 * Perform, keeps successful envelopes and can answer a failed call from them. Fetch serves a full
 * URL below the same base and keeps nothing. Both paths end in Transmit, which collects the body
 * up to a size limit and watches the stop flag. The mutex guards the base URL and the cache and is
 * not held during a transfer.
 */
#include "platform/host/detail/server_requests.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/host/server_errors.h"

namespace host::detail {
namespace {

using nlohmann::json;

// A server answer beyond this is not a reply the lobby could use.
constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;

std::string Failure(std::int32_t code, const std::string& message) {
  return json{{"code", code}, {"message", message}, {"domain", kServerErrorDomain}}.dump();
}

struct Received {
  std::string body{};
  bool tooLarge = false;
};

// A return value other than the byte count makes curl end the transfer with a write error. The
// flag lets the caller tell an oversized answer from other write errors. A body of exactly 64 MiB
// still passes; one byte more does not.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  Received& received = *static_cast<Received*>(user);
  const size_t n = size * count;
  if (received.body.size() + n > kMaxAnswerBytes) {
    received.tooLarge = true;
    return 0;
  }
  received.body.append(data, n);
  return n;
}

// Curl calls this repeatedly during a transfer, and a non-zero result aborts it, so raising the
// flag ends a request without waiting for its time-out.
int Abort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// What one transfer ended with: curl's code, the HTTP status (0 without an answer) and the body.
struct Transfer {
  CURLcode code = CURLE_OK;
  long status = 0;
  Received received{};
};

// Performs the request set up on `easy` against `target` with `headers`, which it frees; no redirect is
// followed, and `stopping` ends the transfer in flight.
Transfer Transmit(CURL* easy, const std::string& target, curl_slist* headers, double timeout_seconds,
                  const std::atomic<bool>& stopping) {
  Transfer t;
  curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The limit covers the whole transfer, connecting included: 1.5 seconds becomes 1500. Anything
  // below one millisecond truncates to 0, which curl takes as no limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_seconds * 1000));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.received);
  // Curl leaves the progress callback uncalled unless this is 0, and the stop flag would then go
  // unseen.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Abort);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stopping);
  t.code = curl_easy_perform(easy);
  // Curl keeps a pointer to the list instead of a copy, so it may be freed only after the
  // transfer.
  curl_slist_free_all(headers);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.status);
  return t;
}

// Percent-encodes a name or value so that its own "&" or "=" cannot split the query: "a b&c"
// becomes "a%20b%26c".
std::string Escape(CURL* easy, const std::string& text) {
  char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
  std::string out = escaped ? escaped : "";
  curl_free(escaped);
  return out;
}

// The query of a GET: each member as name=value, a text as it is, anything else as its JSON text.
std::string Query(CURL* easy, const json& params) {
  std::string query;
  for (const auto& [name, value] : params.items()) {
    if (!query.empty()) query += '&';
    // For example, {"id":7,"name":"a b"} gives id=7&name=a%20b.
    query +=
        Escape(easy, name) + "=" + Escape(easy, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return query;
}

std::string FetchReply(std::int32_t code, const std::string& data, const std::string& message) {
  return json{{"code", code}, {"data", data}, {"message", message}}.dump();
}

// A form value: texts as they are, numbers and booleans as JSON writes them; anything else is left out.
std::optional<std::string> FormValue(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return std::nullopt;
}

// Signed members come first, then the options; a part that is not an object adds nothing. A name
// present in both is written twice.
std::string Form(CURL* easy, const json& signedParams, const json& option) {
  std::string form;
  for (const json* part : {&signedParams, &option}) {
    if (!part->is_object()) continue;
    for (const auto& [name, value] : part->items()) {
      const std::optional<std::string> text = FormValue(value);
      if (!text) continue;
      if (!form.empty()) form += '&';
      form += Escape(easy, name) + "=" + Escape(easy, *text);
    }
  }
  return form;
}

}  // namespace

// Curl counts its global initialisations, so this one is paired with the cleanup in the destructor
// and can coexist with the downloader's.
ServerRequests::ServerRequests(double timeout_seconds) : timeout_seconds_(timeout_seconds) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

ServerRequests::~ServerRequests() {
  curl_global_cleanup();
}

bool ServerRequests::Handles(std::string_view message) {
  return message == "get_api" || message == "post_api";
}

bool ServerRequests::HandlesFetch(std::string_view message) {
  return message == "fetch_api_with_url_sohm";
}

std::string ServerRequests::Fetch(const std::string& paramStr) {
  const json params = json::parse(paramStr, nullptr, false);
  // Parsing without exceptions yields a discarded value for malformed text, which fails the array
  // test. The size test makes the indexes up to 4 below valid.
  if (!params.is_array() || params.size() < 5 || !params[0].is_string())
    return FetchReply(kServerErrorBadRequest, "",
                      "the parameters are not [url, signed, option, header, method]");
  const std::string url = params[0].get<std::string>();
  const std::string base = baseUrl();
  if (base.empty()) return FetchReply(kServerErrorNoServer, "", "no content server is set");
  // The added slash makes the match end at a path boundary: for base B, "B/x" passes, while "Bx"
  // and B alone are refused.
  if (url.rfind(base + "/", 0) != 0)
    return FetchReply(kServerErrorBadRequest, "", "this host reaches only its content server");
  if (stopping_.load()) return FetchReply(kServerErrorUnreachable, "", "the host is shutting down");
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return FetchReply(kServerErrorUnreachable, "", "cannot make a request");
  CURL* e = easy.get();
  const std::string form = Form(e, params[1], params[2]);
  // Exactly "GET" selects a GET; any other text or type sends the form as a POST body.
  const bool get = params[4].is_string() && params[4].get<std::string>() == "GET";
  std::string target = url;
  if (get && !form.empty()) target += (target.find('?') == std::string::npos ? "?" : "&") + form;
  curl_slist* headers = nullptr;
  bool has_content_type = false;
  if (params[3].is_object()) {
    for (const auto& [name, value] : params[3].items()) {
      // A line break in a name or value would start another header line, and a colon would end the
      // name early, so such entries are skipped, as are values that are not texts.
      if (!value.is_string() || name.find_first_of(":\r\n") != std::string::npos ||
          value.get<std::string>().find_first_of("\r\n") != std::string::npos)
        continue;
      has_content_type = has_content_type || name == "Content-Type";
      headers = curl_slist_append(headers, (name + ": " + value.get<std::string>()).c_str());
    }
  }
  if (!get) {
    if (!has_content_type)
      headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // Curl does not copy this buffer; `form` has to outlive the transfer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  const Transfer t = Transmit(e, target, headers, timeout_seconds_, stopping_);
  if (t.code != CURLE_OK) {
    const std::string why = t.received.tooLarge ? "the answer is too large" : curl_easy_strerror(t.code);
    engine::Debug::LogWarning("[SimulatedHost] fetch failed: " + url + ": " + why);
    return FetchReply(kServerErrorUnreachable, "", "cannot reach the server: " + why);
  }
  // Redirects are not followed, so a 3xx status is an answer without the wanted data and counts as
  // a failure here.
  if (t.status >= 300)
    return FetchReply(static_cast<std::int32_t>(t.status), "",
                      "the server answered HTTP " + std::to_string(t.status));
  return FetchReply(0, t.received.body, "");
}

void ServerRequests::SetBaseUrl(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  std::lock_guard lock(mutex_);
  base_url_ = std::move(url);
}

// Returns a copy, so a request under way keeps its base when SetBaseUrl changes it.
std::string ServerRequests::baseUrl() const {
  std::lock_guard lock(mutex_);
  return base_url_;
}

std::string ServerRequests::Forward(const std::string& message, const std::string& paramStr) {
  const json params = json::parse(paramStr, nullptr, false);
  if (!params.is_array() || params.empty() || !params[0].is_string() || params[0].get<std::string>().empty())
    return Failure(kServerErrorBadRequest,
                   "the request's parameters are not [api, params, verify, cachePolicy]");
  std::string api = params[0].get<std::string>();
  if (api.front() != '/') api.insert(api.begin(), '/');
  const json body = params.size() > 1 && params[1].is_object() ? params[1] : json::object();
  // Only the number 1 allows a kept answer after a failure; the text "1" or true does not.
  const bool cacheWhenFailed = params.size() > 3 && params[3].is_number() && params[3].get<double>() == 1.0;
  const std::string bodyText = body.dump();
  // Object members are dumped in name order, so {"b":1,"a":2} and {"a":2,"b":1} share one entry.
  // The base URL is not part of the key.
  const std::string key = message + " " + api + " " + bodyText;

  const std::string base = baseUrl();
  // Runs before the lock is taken, so a slow server does not block other callers.
  std::string envelope = base.empty() ? Failure(kServerErrorNoServer, "no content server is set")
                                      : Perform(message == "post_api", base + api, bodyText);
  const json parsed = json::parse(envelope, nullptr, false);
  // Code 0 means that the server sent a JSON object; a failure stated inside that object is kept
  // too.
  const bool ok = parsed.is_object() && parsed.value("code", -1) == 0;
  std::lock_guard lock(mutex_);
  if (ok) {
    cache_[key] = envelope;
  } else if (cacheWhenFailed) {
    // Without a kept answer the failure envelope goes out unchanged.
    if (auto it = cache_.find(key); it != cache_.end()) envelope = it->second;
  }
  return envelope;
}

std::string ServerRequests::Perform(bool post, const std::string& url, const std::string& body) {
  if (stopping_.load()) return Failure(kServerErrorUnreachable, "the host is shutting down");
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return Failure(kServerErrorUnreachable, "cannot make a request");
  CURL* e = easy.get();
  std::string target = url;
  if (!post) {
    // The body is an object dumped by Forward, so this parse succeeds and its members have names.
    const std::string query = Query(e, json::parse(body));
    // An api with its own query is extended: "/list?page=2" with {"id":7} ends in
    // "/list?page=2&id=7".
    if (!query.empty()) target += (target.find('?') == std::string::npos ? "?" : "&") + query;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  if (post) {
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  const Transfer t = Transmit(e, target, headers, timeout_seconds_, stopping_);

  if (t.code != CURLE_OK) {
    const std::string why = t.received.tooLarge ? "the answer is too large" : curl_easy_strerror(t.code);
    engine::Debug::LogWarning("[SimulatedHost] server request failed: " + target + ": " + why);
    return Failure(kServerErrorUnreachable, "cannot reach the content server: " + why);
  }
  if (t.status >= 400) {
    engine::Debug::LogWarning("[SimulatedHost] server request " + target + " answered HTTP " +
                              std::to_string(t.status));
    return Failure(static_cast<std::int32_t>(t.status),
                   "the content server answered HTTP " + std::to_string(t.status));
  }
  json answer = json::parse(t.received.body, nullptr, false);
  // An empty body, malformed text and a JSON array all end here, even with a 200 status.
  if (!answer.is_object())
    return Failure(kServerErrorBadAnswer, "the content server's answer is not a JSON object");
  // No "domain" member: the lobby takes one that is present, even empty, for the failure the server's
  // own answer may carry.
  return json{{"code", 0}, {"data", std::move(answer)}}.dump();
}

}  // namespace host::detail
