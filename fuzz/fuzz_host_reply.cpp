// Host replies as the bridge receives them: the value of a synchronous reply, read by every typed reader
// the wrappers use, and the outcome of a server request's reply. Whatever comes back must be handed on
// without a crash, and only an answer with a result object succeeds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/AppNativeCommunicatorReply.h"
#include "bridge/detail/ReplyEnvelope.h"

namespace {

using nlohmann::json;
using Reply = NV::Third::Native::AppNativeCommunicatorReply;

void ReadTyped(const json& value) {
  (void)Reply::AsText(value);
  (void)Reply::AsInt32(value);
  (void)Reply::AsInt64(value);
  (void)Reply::AsBool(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<json> value = NV::Third::Native::detail::ReplyValue(text)) {
    ReadTyped(*value);
    // Wrappers read members of object answers, and the elements of list answers.
    if (value->is_object()) {
      for (const auto& [key, member] : value->items()) {
        if (&Reply::Member(*value, key) != &member) __builtin_trap();
        ReadTyped(member);
      }
    } else if (value->is_array()) {
      for (const json& element : *value) ReadTyped(element);
    }
    (void)Reply::Member(*value, "code");
  }
  const auto outcome = NV::Third::Native::detail::ReadApiReply(text, "domain", "bad data");
  if (outcome.succeeded && !outcome.result.is_object()) __builtin_trap();
  return 0;
}
