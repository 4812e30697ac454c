#pragma once
// Reading the town list's numbers and version texts. Internal to the catalogue and its tests.
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace NV::GameLobby::detail {

// A dotted version piece read as a 32-bit integer the way the list's producer writes them: optional
// white space around an optional sign and decimal digits. Nothing for anything else or a value out of
// range.
std::optional<std::int32_t> ParseVersionPiece(std::string_view piece);

// Compares two dotted versions piece by piece ("." separated, empty pieces dropped; a missing or
// unreadable piece counts 0): > 0 when `a` is newer, < 0 when older, 0 when equal or when either text
// is empty.
int CompareVersions(std::string_view a, std::string_view b);

// A JSON number as a 32-bit integer, truncated toward zero and held to the range; nothing for any other
// JSON type.
std::optional<std::int32_t> ListInt32(const nlohmann::json& value);

}  // namespace NV::GameLobby::detail
