/*
 * Turns three JSON parameter texts into one request and reports the outcome to a callback as a
 * code and a text. The request method parses the texts first, then follows isNative: the host path
 * sends them as one array and judges the answer in OnHostReply, while the engine path flattens two
 * of them with FormBody and runs PostRoutine as a coroutine of the component. Order-preserving
 * JSON keeps form fields in the order the caller wrote them. The default headers stay on the
 * component between calls and are sent only on the engine path.
 */
#include "bridge/ClientNetWorkHttpRequest.h"

#include <cctype>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "bridge/GameObjectNativeExtension.h"
#include "core/NVLog.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/routine.h"
#include "platform/engine/text_case.h"
#include "platform/engine/web/web_request.h"

namespace NV::Third::Native {
namespace {

using ordered_json = nlohmann::ordered_json;
using NV::Game::Core::NVLog;

constexpr const char* kMessage = "fetch_api_with_url_sohm";
// Parameters and host replies are small JSON objects; anything nested deeper is not one of them.
constexpr int kMaxJsonDepth = 32;

// A whole text as JSON, refusing trailing bytes and deep nesting; discarded (nullopt) when it is not JSON.
std::optional<ordered_json> ReadJson(std::string_view text) {
  return engine::ReadOrderedJson(text, nullptr, kMaxJsonDepth);
}

// A parameter text as an object: empty text is {}, anything but an object is refused.
std::optional<ordered_json> ReadParams(const std::string& text) {
  if (text.empty()) return ordered_json::object();
  std::optional<ordered_json> parsed = ReadJson(text);
  if (parsed && parsed->is_null()) return ordered_json::object();
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

// Form encoding of one name or value: every byte outside the unreserved set as %XX, so that '&', '=',
// '+' and '%' in a value never make or change fields.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The loop variable is unsigned because isalnum is undefined for negative values and the shifts
  // below need 0 to 255. '&' is 0x26 and becomes %26; the UTF-8 bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// A result of nullopt, for null, objects and arrays, makes FormBody leave the whole field out:
// {"a":null,"b":"x"} gives b=x, whereas an empty string stays as a=. Booleans get a capital,
// unlike the JSON spelling used for header values.
std::optional<std::string> FormValue(const ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Numbers as JSON writes them: 2 stays 2 and 2.5 stays 2.5.
  if (value.is_number()) return value.dump();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return std::nullopt;
}

// Merging comes before encoding so that each name appears once in the form. With signed
// {"a":1,"b":2} and optional {"a":3}, a is erased and added again at the end, giving b=2&a=3;
// plain assignment would keep it in first place.
std::string FormBody(const ordered_json& signedParams, const ordered_json& optionParams) {
  ordered_json merged = ordered_json::object();
  for (const auto& [name, value] : signedParams.items()) merged[name] = value;
  for (const auto& [name, value] : optionParams.items()) {
    // An optional member replaces a signed one of the same name and stands after every signed member.
    merged.erase(name);
    merged[name] = value;
  }
  std::string body;
  for (const auto& [name, value] : merged.items()) {
    const std::optional<std::string> text = FormValue(value);
    if (!text) continue;
    if (!body.empty()) body += '&';
    body += PercentEncode(name) + "=" + PercentEncode(*text);
  }
  return body;
}

// The URL without its query, which may carry signed parameters too.
std::string_view WithoutQuery(std::string_view url) {
  return url.substr(0, url.find('?'));
}

// Calling an empty std::function throws bad_function_call, so the test lets a caller that wants no
// answer pass an empty one.
void Answer(const ClientNetWorkHttpRequest::ClientNetWorkHttpRequestDelegate& callback, std::int32_t code,
            const std::string& text) {
  if (callback) callback(code, text);
}

// The host's reply by the rules of the call: a reply that is not an object, whose "code" is not a
// number or whose "data" is not a text is unreadable.
void OnHostReply(const std::string& reply,
                 const ClientNetWorkHttpRequest::ClientNetWorkHttpRequestDelegate& callback) {
  const std::optional<ordered_json> parsed = ReadJson(reply);
  const auto unreadable = [&](const char* why) {
    NVLog::Warning(std::string("[ClientNetWorkHttpRequest] unreadable host reply (") + why + ", " +
                   std::to_string(reply.size()) + " bytes)");
    Answer(callback, -1, ClientNetWorkHttpRequest::kUnreadableReply);
  };
  if (!parsed || parsed->is_null()) return unreadable("not JSON");
  if (!parsed->is_object()) return unreadable("not an object");
  std::int32_t code = -1;
  if (const auto it = parsed->find("code"); it != parsed->end()) {
    if (!it->is_number()) return unreadable("code is not a number");
    const double value = it->get<double>();
    // The range is tested first because converting a double outside the int32 range is undefined.
    // 404 stays 404, while 3000000000 gives -1 and is then reported as unreadable.
    code = value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<std::int32_t>(value) : -1;
  }
  std::string data;
  if (const auto it = parsed->find("data"); it != parsed->end() && !it->is_null()) {
    if (!it->is_string()) return unreadable("data is not a text");
    data = it->get<std::string>();
  }
  std::string message;
  if (const auto it = parsed->find("message"); it != parsed->end() && it->is_string())
    message = it->get<std::string>();
  if (code == 0 && !data.empty()) return Answer(callback, 0, data);
  // Code 0 without data must become a failure, since 0 tells the callback that its text is the
  // payload. Here and for -1 a fixed text replaces the host's message; other codes keep it, so
  // code 5 with "busy" answers (5, "busy").
  if (code == 0) {
    code = -1;
    message = ClientNetWorkHttpRequest::kEmptyData;
  } else if (code == -1) {
    message = ClientNetWorkHttpRequest::kUnreadableReply;
  }
  Answer(callback, code, message);
  NVLog::Print("[ClientNetWorkHttpRequest] host reply code " + std::to_string(code));
}

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once the caller returns while the routine is suspended at co_await.
engine::Routine PostRoutine(std::string url, std::string body,
                            std::vector<std::pair<std::string, std::string>> headers,
                            ClientNetWorkHttpRequest::ClientNetWorkHttpRequestDelegate callback) {
  // Held by the routine's frame: a destroyed owner ends the routine, and with it the transfer.
  auto request = std::make_shared<engine::WebRequest>(url, engine::WebRequest::kHttpVerbPOST,
                                                      std::make_shared<engine::DownloadHandlerBuffer>(),
                                                      std::make_shared<engine::UploadHandlerRaw>(body));
  request->timeout = ClientNetWorkHttpRequest::kTimeoutSeconds;
  request->redirectLimit = 0;
  request->set_certificateHandler(std::make_shared<AcceptAllCertificatesSignedWithASpecificKeyPublicKey>());
  for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
  NVLog::Print("url 请求:" + std::string(WithoutQuery(url)) + " (" + std::to_string(body.size()) +
               " bytes of form)");
  co_await std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
  const long status = request->responseCode();
  // The status test catches a 3xx that the engine does not report as an error. The engine's error
  // text may then be empty, which the fallback text below covers, so a 302 answers with code 302.
  const bool ok = request->result() == engine::WebRequestResult::Success && status < 300;
  if (!ok) {
    // A response's status when one arrived; -1 when none did, since 0 means success.
    const std::int32_t code = status > 0 ? static_cast<std::int32_t>(status) : -1;
    std::string error = request->error();
    if (error.empty()) error = "Redirect not followed (HTTP " + std::to_string(status) + ")";
    NVLog::Print("[ClientNetWorkHttpRequest] " + error + " " + std::string(WithoutQuery(url)));
    request->Dispose();
    Answer(callback, code, error);
    co_return;
  }
  const std::string text = request->downloadHandler()->text();
  request->Dispose();
  NVLog::Print("[ClientNetWorkHttpRequest] " + std::to_string(text.size()) + " bytes from " +
               std::string(WithoutQuery(url)));
  Answer(callback, 0, text);
}

}  // namespace

bool AcceptAllCertificatesSignedWithASpecificKeyPublicKey::ValidateCertificate(
    std::span<const std::uint8_t>) {
  // Only called for a certificate that passed the engine's chain and host-name checks.
  return true;
}

ClientNetWorkHttpRequest::ClientNetWorkHttpRequest()
    : requestHeader{{"Content-Type", "application/x-www-form-urlencoded"}},
      isNative(engine::Application::isMobilePlatform()) {}

void ClientNetWorkHttpRequest::request(const std::string& url, const std::string& signedParams,
                                       const std::string& optionParams, const std::string& headerParams,
                                       ClientNetWorkHttpRequestDelegate callback, const std::string& method) {
  const std::optional<ordered_json> signedJson = ReadParams(signedParams);
  const std::optional<ordered_json> optionJson = ReadParams(optionParams);
  const std::optional<ordered_json> headerJson = ReadParams(headerParams);
  // All three texts are checked before either path starts, so bad input sends nothing. Only the
  // first bad one is named, in the order signed, optional, header.
  if (!signedJson || !optionJson || !headerJson) {
    const char* which = !signedJson ? "signed" : !optionJson ? "optional" : "header";
    const std::string error = std::string("The ") + which + " parameters are not a JSON object";
    NVLog::Error("[ClientNetWorkHttpRequest] " + error);
    return Answer(callback, -1, error);
  }
  if (isNative) {
    // The host receives the parameters as nested objects, not as strings, and finds each by its
    // position, so the order here must not change. Default headers are not included.
    const ordered_json params = ordered_json::array({url, *signedJson, *optionJson, *headerJson, method});
    GameObjectNativeExtension::call_native(
        gameObject(), kMessage, params.dump(),
        [callback](const std::string& reply) { OnHostReply(reply, callback); });
    return;
  }
  std::vector<std::pair<std::string, std::string>> headers;
  // Members of headerParams replace the defaults rather than joining them, so the default
  // Content-Type is not added to them. Values that are not strings are written as JSON: true
  // becomes true, not True as in the form.
  if (!headerJson->empty()) {
    for (const auto& [name, value] : headerJson->items())
      headers.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
  } else {
    headers = requestHeader;
  }
  StartCoroutine(
      PostRoutine(url, FormBody(*signedJson, *optionJson), std::move(headers), std::move(callback)));
}

// A colon in the name or a line break in either part would alter the header lines; a colon in the
// value is allowed. An existing name is not overwritten: adding "content-type" beside
// "Content-Type" returns false and keeps the old value.
bool ClientNetWorkHttpRequest::add_request_header(const std::string& key, const std::string& value) {
  if (key.empty() || key.find_first_of(":\r\n") != std::string::npos ||
      value.find_first_of("\r\n") != std::string::npos) {
    NVLog::Error("[ClientNetWorkHttpRequest] not a usable header: " + key);
    return false;
  }
  for (const auto& [name, _] : requestHeader) {
    if (engine::EqualsNoCase(name, key)) {
      NVLog::Error("[ClientNetWorkHttpRequest] the header " + key + " is already set");
      return false;
    }
  }
  requestHeader.emplace_back(key, value);
  return true;
}

// Clearing first lets add_request_header set a different Content-Type, which it would otherwise
// refuse as a duplicate.
void ClientNetWorkHttpRequest::clean_request_header() {
  requestHeader.clear();
}

void GameObjectNetWorkExtension::request(engine::GameObject* obj, const std::string& url,
                                         const std::string& signedParams, const std::string& optionParams,
                                         const std::string& headerParams,
                                         ClientNetWorkHttpRequest::ClientNetWorkHttpRequestDelegate callback,
                                         const std::string& method) {
  if (!engine::IsAlive(obj)) return;
  // The component stays on the object and is reused, so default headers changed for one request
  // also apply to later ones.
  auto* component = obj->GetComponent<ClientNetWorkHttpRequest>();
  if (!component) component = obj->AddComponent<ClientNetWorkHttpRequest>();
  component->request(url, signedParams, optionParams, headerParams, std::move(callback), method);
}

}  // namespace NV::Third::Native
