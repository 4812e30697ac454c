/*
 * Checks a text before parsing it: Admit looks for a NUL byte, then measures nesting against
 * DepthLimit, and only then does Read run the parser. The public readers share that path and
 * differ in the value type and in how they report a refusal. The json_events_detail functions also
 * serve ReadJsonEvents, which counts depth on events instead.
 */
#include "platform/engine/json_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/json_depth.h"
#include "platform/engine/settings.h"

namespace engine {
namespace {

constexpr int kDefaultMaxDepth = 64;
constexpr const char* kMaxDepthSetting = "limits.json_max_depth";

using json_events_detail::Say;

// Refusals that come before the parser: NUL bytes and nesting.
bool Admit(std::string_view text, std::string* error, int maxDepth) {
  if (!json_events_detail::AdmitText(text, error)) return false;
  const int limit = json_events_detail::DepthLimit(maxDepth);
  if (JsonNestingDepth(text, limit) > limit) {
    Say(error, "JSON text nests deeper than " + std::to_string(limit) + " levels");
    return false;
  }
  return true;
}

template <typename Json>
std::optional<Json> Read(std::string_view text, std::string* error, int maxDepth) {
  if (!Admit(text, error, maxDepth)) return std::nullopt;
  try {
    // Iterators give the parser the length; strict parsing refuses whatever follows the value.
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                       /*ignore_comments=*/false);
  } catch (const nlohmann::json::exception& e) {
    // The parser's exceptions stop here, so a malformed text reaches the caller as an empty result
    // with a reason.
    Say(error, std::string("JSON text refused: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

namespace json_events_detail {

void Say(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

int DepthLimit(int maxDepth) {
  // A caller can lower the limit but not raise it: with the setting at 64, a maxDepth of 10 gives
  // 10, while 200, 0 or a negative gives 64.
  return maxDepth > 0 ? std::min(maxDepth, JsonMaxDepth()) : JsonMaxDepth();
}

bool AdmitText(std::string_view text, std::string* error) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    Say(error, "JSON text holds a NUL byte at offset " +
                   std::to_string(static_cast<const char*>(nul) - text.data()));
    return false;
  }
  return true;
}

}  // namespace json_events_detail

int JsonMaxDepth() {
  const std::optional<long long> set = Settings::GetInt(kMaxDepthSetting);
  // A setting outside 1 to 99999 falls back to 64 instead of being clamped; the range test comes
  // before the cast, so the value always fits an int.
  return set && *set > 0 && *set < 100000 ? static_cast<int>(*set) : kDefaultMaxDepth;
}

std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* error, int maxDepth) {
  return Read<nlohmann::json>(text, error, maxDepth);
}

nlohmann::json ReadJsonOrDiscarded(std::string_view text) {
  std::optional<nlohmann::json> value = Read<nlohmann::json>(text, nullptr, 0);
  // The reason for a refusal is lost here, since Read gets no error string.
  return value ? std::move(*value) : nlohmann::json(nlohmann::json::value_t::discarded);
}

std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* error,
                                                      int maxDepth) {
  return Read<nlohmann::ordered_json>(text, error, maxDepth);
}

}  // namespace engine
