/*
 * Turns version texts and JSON numbers into 32-bit integers and puts versions in order.
 * CompareVersions cuts both texts into pieces, reads them with ParseVersionPiece and stops at the
 * first pair that differs, while ListInt32 works alone on JSON values. The two readers treat range
 * differently: a version piece outside it gives nothing, a JSON number is held to the nearest
 * bound.
 */
#include "towns/detail/catalogue_version.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

namespace NV::GameLobby::detail {
namespace {

// The returned views point into `text`, so its characters must outlive them. Both "1..2" and
// "1.2." give "1" and "2".
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t dot = text.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return pieces;
}

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::optional<std::int32_t> ParseVersionPiece(std::string_view piece) {
  while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
  bool negative = false;
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // One past the largest magnitude is still allowed for the negative bound.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // 2147483648 gets through the loop: with a minus it is the lowest 32-bit value, without one it
  // is refused here.
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

int CompareVersions(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return 0;
  const std::vector<std::string_view> pa = Pieces(a);
  const std::vector<std::string_view> pb = Pieces(b);
  const std::size_t n = std::max(pa.size(), pb.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Pieces compare as numbers, so "1.10" is newer than "1.9", and "1.2" equals "1.2.0".
    const std::int32_t x = i < pa.size() ? ParseVersionPiece(pa[i]).value_or(0) : 0;
    const std::int32_t y = i < pb.size() ? ParseVersionPiece(pb[i]).value_or(0) : 0;
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

std::optional<std::int32_t> ListInt32(const nlohmann::json& value) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Must come before the signed test: is_number_integer() is true for unsigned values too, and one
  // beyond the int64 range could turn negative there and end at kMin instead of kMax.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    return v > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int32_t>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    return v < kMin ? kMin : v > kMax ? kMax : static_cast<std::int32_t>(v);
  }
  if (value.is_number_float()) {
    const double v = std::trunc(value.get<double>());
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    return v <= kMin ? kMin : v >= kMax ? kMax : static_cast<std::int32_t>(v);
  }
  return std::nullopt;
}

}  // namespace NV::GameLobby::detail
