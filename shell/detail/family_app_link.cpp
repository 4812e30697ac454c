/*
 * Checks server text character by character against a small allowed set before joining anything,
 * and gives nothing at the first broken rule.
 */
#include "shell/detail/family_app_link.h"

#include <algorithm>
#include <array>

namespace NV::GameLobby::detail {
namespace {

constexpr std::array<std::string_view, 8> kRefusedSchemes = {"http",   "https", "file", "javascript",
                                                             "intent", "tel",   "sms",  "mailto"};

// Plain range tests, so the locale plays no part and a byte outside ASCII is refused.
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::string> FamilyAppSchemeTarget(std::string_view scheme) {
  if (scheme.empty() || !IsLower(scheme.front())) return std::nullopt;
  const bool plain = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return IsLower(c) || IsDigit(c) || c == '+' || c == '.' || c == '-';
  });
  if (!plain) return std::nullopt;
  // The whole scheme is compared, so `https` is refused and `httpsapp` passes; `HTTPS` already
  // failed the lower-case test.
  if (std::find(kRefusedSchemes.begin(), kRefusedSchemes.end(), scheme) != kRefusedSchemes.end())
    return std::nullopt;
  return std::string(scheme) + "://";
}

std::optional<std::string> FamilyAppStorePageTarget(std::string_view prefix, std::string_view appleId) {
  // The id's own empty check is needed because `all_of` is true for an empty range.
  if (prefix.empty() || appleId.empty() || !std::all_of(appleId.begin(), appleId.end(), IsDigit))
    return std::nullopt;
  return std::string(prefix) + std::string(appleId);
}

}  // namespace NV::GameLobby::detail
