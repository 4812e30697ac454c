#pragma once
// Reading the host's reply texts into what the communicator hands on: the value of a synchronous reply
// and the outcome of a server request's reply. Plain JSON work through the bounded reader, with no
// bridge state, so the fuzz target reads replies exactly as the communicator does. Any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace NV::Third::Native::detail {

// The synchronous reply text read as a value: nothing for "" or anything that is not a JSON object or
// array; otherwise the object's member "value", where a missing "value" (and any array) reads as null.
std::optional<nlohmann::json> ReplyValue(std::string_view reply);

// What one server request's reply says.
struct ApiReplyOutcome {
  bool succeeded = false;
  nlohmann::json result{};  // on success: the answer's "result" object
  std::int32_t code = 0;    // on failure: the code, message and domain the caller hears
  std::string message{};
  std::string domain{};
};

// A reply {"code":0,"data":{"code":0,"msg":<text>,"result":<object>}} succeeds with its result. Any
// other readable reply fails with its codes and texts; a text that is not a JSON object or array fails
// with (-10, `badData`, `defaultDomain`), and a missing domain or message reads as these defaults as the
// host's own protocol has it.
ApiReplyOutcome ReadApiReply(std::string_view reply, std::string_view defaultDomain,
                             std::string_view badData);

}  // namespace NV::Third::Native::detail
