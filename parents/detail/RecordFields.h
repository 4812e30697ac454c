#pragma once
// Reading members of stored JSON records, which may be damaged or written by hand: a member of the wrong
// type reads as absent, and numbers are held to the range of the type asked for (no undefined
// conversion of a huge or fractional number).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace NV::GameLobby::detail {

// The member `key` of `node` when `node` is an object and the member is a number, truncated toward zero
// and held to the 64-bit range.
std::optional<std::int64_t> Int64Member(const nlohmann::json& node, std::string_view key);
// The same, held to the range of int.
std::optional<int> IntMember(const nlohmann::json& node, std::string_view key);
// The member as a double when it is a number.
std::optional<double> NumberMember(const nlohmann::json& node, std::string_view key);
// The member when it is a string.
std::optional<std::string> StringMember(const nlohmann::json& node, std::string_view key);

}  // namespace NV::GameLobby::detail
