/*
 * Converts loosely typed JSON into text, integers and bools by switching on the type a value
 * really holds, so an unexpected kind falls to a default instead of the exception a plain `get`
 * would raise. The checked readers first pass the optional through `Require` and then share the
 * unchecked conversions. Both integer widths run through `ToInt`, which hands floats and numeric
 * strings on to `Clamp`.
 */
#include "bridge/AppNativeCommunicatorReply.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace NV::Third::Native {
namespace {

using nlohmann::json;

// A number held to [lo, hi] and truncated; NaN reads as 0.
template <typename Int>
Int Clamp(double v) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // 2^31 or 2^63 exactly: every double below it fits the type.
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
  // Both limits are ruled out before the cast, because converting an out-of-range double is
  // undefined. For 32 bits, 2147483647.5 lies below `hi` and truncates to 2147483647.
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

template <typename Int>
Int ToInt(const json& value) {
  switch (value.type()) {
    case json::value_t::number_integer: {
      const auto v = value.get<std::int64_t>();
      // Matters for the 32-bit form: -3000000000 becomes -2147483648 instead of wrapping.
      if (v < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
      if (v > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
      return static_cast<Int>(v);
    }
    case json::value_t::number_unsigned: {
      const auto v = value.get<std::uint64_t>();
      // Compared as unsigned, so a value of 2^63 or more gives the maximum and never turns
      // negative.
      return v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) ? std::numeric_limits<Int>::max()
                                                                             : static_cast<Int>(v);
    }
    case json::value_t::number_float:
      return Clamp<Int>(value.get<double>());
    case json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case json::value_t::string: {
      const std::string& text = value.get_ref<const std::string&>();
      if (text.empty()) return 0;
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // The number must take up the whole text: "12.9" gives 12, while "12px" gives 0.
      if (end != text.c_str() + text.size()) return 0;
      return Clamp<Int>(v);
    }
    default:
      return 0;
  }
}

// Only `text` is folded, and only its ASCII letters, so `word` must be passed in lower case.
bool EqualsIgnoringCase(const std::string& text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

// The result refers into the caller's optional and lives no longer than it. A reply that is
// present but null passes and converts to "", 0 or false.
const json& Require(const std::optional<json>& reply, std::string_view message) {
  if (!reply) throw NoNativeReplyError(message);
  return *reply;
}

}  // namespace

NoNativeReplyError::NoNativeReplyError(std::string_view message)
    : std::runtime_error("no reply from the host to " + std::string(message)) {}

std::string AppNativeCommunicatorReply::AsText(const json& value) {
  switch (value.type()) {
    case json::value_t::string:
      return value.get<std::string>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
    case json::value_t::boolean:
      // `dump` would put quotes around a string, hence the separate case above.
      return value.dump();
    default:
      return {};
  }
}

std::int32_t AppNativeCommunicatorReply::AsInt32(const json& value) {
  return ToInt<std::int32_t>(value);
}

std::int64_t AppNativeCommunicatorReply::AsInt64(const json& value) {
  return ToInt<std::int64_t>(value);
}

bool AppNativeCommunicatorReply::AsBool(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      // Nothing is truncated first, so 0.5 is true here although `AsInt32` reads it as 0.
      return value.get<double>() != 0.0;
    case json::value_t::string:
      return EqualsIgnoringCase(value.get_ref<const std::string&>(), "true");
    default:
      return false;
  }
}

std::string AppNativeCommunicatorReply::Text(const std::optional<json>& reply, std::string_view message) {
  return AsText(Require(reply, message));
}

std::int32_t AppNativeCommunicatorReply::Int32(const std::optional<json>& reply, std::string_view message) {
  return AsInt32(Require(reply, message));
}

std::int64_t AppNativeCommunicatorReply::Int64(const std::optional<json>& reply, std::string_view message) {
  return AsInt64(Require(reply, message));
}

bool AppNativeCommunicatorReply::Bool(const std::optional<json>& reply, std::string_view message) {
  return AsBool(Require(reply, message));
}

const json& AppNativeCommunicatorReply::Member(const json& node, std::string_view key) {
  // Static, so the returned reference stays valid and lookups can be nested: a missing outer
  // member gives null, and looking inside that gives null again.
  static const json kNull;
  if (!node.is_object()) return kNull;
  const auto it = node.find(key);
  return it == node.end() ? kNull : *it;
}

}  // namespace NV::Third::Native
