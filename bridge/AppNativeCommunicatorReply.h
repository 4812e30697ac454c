#pragma once
// Reading the host's synchronous replies. A reply is either absent (the host gave none) or the "value"
// node of the host's reply object, where a reply object without "value" reads as a JSON null. The typed
// readers turn a value into text, a 32- or 64-bit integer or a bool the same way for every message; the
// checked forms raise `NoNativeReplyError` when there is no reply at all, which is how a wrapper whose
// reply is not null-safe tells its caller that the host did not answer.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace NV::Third::Native {

// The host gave no reply to a message whose reply the caller reads.
class NoNativeReplyError : public std::runtime_error {
 public:
  explicit NoNativeReplyError(std::string_view message);
};

struct AppNativeCommunicatorReply {
  AppNativeCommunicatorReply() = delete;

  // Value conversions. A string is itself; numbers are their decimal text; booleans "true"/"false";
  // null, objects and arrays "".
  static std::string AsText(const nlohmann::json& value);
  // Numbers truncated toward zero and held to the type's range; a string holding a number is read as
  // that number; true is 1; everything else 0.
  static std::int32_t AsInt32(const nlohmann::json& value);
  static std::int64_t AsInt64(const nlohmann::json& value);
  // Booleans are themselves; numbers are true when not 0; the strings "true" and "false" in any letter
  // case; everything else false.
  static bool AsBool(const nlohmann::json& value);

  // The checked forms: `NoNativeReplyError` naming `message` when `reply` is absent.
  static std::string Text(const std::optional<nlohmann::json>& reply, std::string_view message);
  static std::int32_t Int32(const std::optional<nlohmann::json>& reply, std::string_view message);
  static std::int64_t Int64(const std::optional<nlohmann::json>& reply, std::string_view message);
  static bool Bool(const std::optional<nlohmann::json>& reply, std::string_view message);

  // A member of an object, or JSON null when `node` is not an object or has no such member.
  static const nlohmann::json& Member(const nlohmann::json& node, std::string_view key);
};

}  // namespace NV::Third::Native
