/*
 * Reads typed members through one lookup that gives null for a non-object or a missing key; the
 * readers turn both, like a value of the wrong type, into an empty optional. The two integer
 * readers share a template that holds numbers to the target type's limits, while the double and
 * string readers return the value unchanged.
 */
#include "parents/detail/RecordFields.h"

#include <cmath>
#include <limits>

namespace NV::GameLobby::detail {
namespace {

const nlohmann::json* Find(const nlohmann::json& node, std::string_view key) {
  if (!node.is_object()) return nullptr;
  const auto it = node.find(key);
  return it == node.end() ? nullptr : &*it;
}

template <typename Int>
std::optional<Int> Held(const nlohmann::json& node, std::string_view key) {
  const nlohmann::json* member = Find(node, key);
  if (member == nullptr || !member->is_number()) return std::nullopt;
  constexpr Int kMin = std::numeric_limits<Int>::min();
  constexpr Int kMax = std::numeric_limits<Int>::max();
  // Unsigned comes first because is_number_integer is true for unsigned values too: 2^63 read as
  // int64 would turn negative instead of being held to the maximum.
  if (member->is_number_unsigned()) {
    const std::uint64_t v = member->get<std::uint64_t>();
    return v > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<Int>(v);
  }
  if (member->is_number_integer()) {
    const std::int64_t v = member->get<std::int64_t>();
    if (v < static_cast<std::int64_t>(kMin)) return kMin;
    if (v > static_cast<std::int64_t>(kMax)) return kMax;
    return static_cast<Int>(v);
  }
  // Truncation drops the fraction before the limits are tested: -1.9 gives -1, and 3e9 asked for
  // as a 32-bit int gives 2147483647.
  const double v = std::trunc(member->get<double>());
  // Both limits as doubles are at or beyond the range (2^63 for the 64-bit maximum), so every value
  // strictly between them converts exactly.
  if (v <= static_cast<double>(kMin)) return kMin;
  if (v >= static_cast<double>(kMax)) return kMax;
  return static_cast<Int>(v);
}

}  // namespace

std::optional<std::int64_t> Int64Member(const nlohmann::json& node, std::string_view key) {
  return Held<std::int64_t>(node, key);
}

std::optional<int> IntMember(const nlohmann::json& node, std::string_view key) {
  return Held<int>(node, key);
}

std::optional<double> NumberMember(const nlohmann::json& node, std::string_view key) {
  const nlohmann::json* member = Find(node, key);
  if (member == nullptr || !member->is_number()) return std::nullopt;
  return member->get<double>();
}

std::optional<std::string> StringMember(const nlohmann::json& node, std::string_view key) {
  const nlohmann::json* member = Find(node, key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

}  // namespace NV::GameLobby::detail
