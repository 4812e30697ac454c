/*
 * Turns the text of a host reply into a value or an API outcome. Both functions parse without
 * keeping state and accept only an object or array at the top level; they differ in how they
 * report anything else, one with an empty optional, the other with a filled-in failure.
 */
#include "bridge/detail/ReplyEnvelope.h"

#include "bridge/AppNativeCommunicatorReply.h"
#include "platform/engine/json_reader.h"

namespace NV::Third::Native::detail {

using nlohmann::json;
using Reply = AppNativeCommunicatorReply;

std::optional<json> ReplyValue(std::string_view reply) {
  if (reply.empty()) return std::nullopt;
  const json parsed = engine::ReadJsonOrDiscarded(reply);
  if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) return std::nullopt;
  // The optional holds its own json, so the result outlives `parsed`.
  return Reply::Member(parsed, "value");
}

ApiReplyOutcome ReadApiReply(std::string_view reply, std::string_view defaultDomain,
                             std::string_view badData) {
  const json parsed = reply.empty() ? json() : engine::ReadJsonOrDiscarded(reply);
  // An empty reply, and any reply that is not an object or array, cannot carry an answer: the caller
  // learns that the request failed rather than hearing nothing.
  if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) {
    return {.code = -10, .message = std::string(badData), .domain = std::string(defaultDomain)};
  }
  const std::int32_t code = Reply::AsInt32(Reply::Member(parsed, "code"));
  const json& data = Reply::Member(parsed, "data");
  // Two codes are nested: the outer one must be 0 before the one inside `data` counts. Outer 0
  // with inner 7 fails with 7; outer 5 fails with 5 and `data` is ignored.
  if (code == 0 && data.is_object()) {
    const json& dcode = Reply::Member(data, "code");
    const json& msg = Reply::Member(data, "msg");
    const json& result = Reply::Member(data, "result");
    // A matching code is not enough: 0 without a string `msg` or an object `result` still becomes
    // a failure below.
    if (dcode.is_number() && dcode.get<double>() == 0.0 && msg.is_string() && result.is_object()) {
      return {.succeeded = true, .result = result};
    }
    const json& replyDomain = Reply::Member(parsed, "domain");
    return {.code = Reply::AsInt32(dcode),
            .message = Reply::AsText(msg),
            .domain = replyDomain.is_string() ? replyDomain.get<std::string>() : std::string(defaultDomain)};
  }
  ApiReplyOutcome failed{.code = code,
                         .message = Reply::AsText(Reply::Member(parsed, "message")),
                         .domain = Reply::AsText(Reply::Member(parsed, "domain"))};
  // Also reached with outer code 0 when `data` is no object.
  if (failed.message.empty()) failed.message = badData;
  if (failed.domain.empty()) failed.domain = defaultDomain;
  return failed;
}

}  // namespace NV::Third::Native::detail
