/*
 * Reads typed values out of parsed JSON and turns a bad one into a DataError that carries the
 * value's path. A caller checks an object with CheckMembers, then pulls its members through the
 * readers, which find them with Member, extend the path with At and report through Fail. The
 * functions share no changing state; the caller passes the path down. An explicit null counts as
 * present, so it fails the type check instead of giving the fallback.
 */
#include "platform/skeleton/detail/json_values.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace skeleton::detail {

// An empty path stands for the document itself, so the text then has no prefix. As this never
// returns, a reader may end on a call to it without a return statement, as OptInt does.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw DataError(where.empty() ? what : where + ": " + what);
}

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Kind(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

std::string At(const std::string& where, std::string_view member) {
  return where.empty() ? std::string(member) : where + "." + std::string(member);
}
std::string At(const std::string& where, std::string_view list, std::size_t index) {
  return At(where, list) + "[" + std::to_string(index) + "]";
}

void CheckMembers(const json& obj, const std::string& where,
                  std::initializer_list<std::string_view> allowed) {
  if (!obj.is_object()) Fail(where, "expected an object, got " + Kind(obj));
  for (const auto& [key, value] : obj.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string list;
    for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    Fail(where, "unknown member " + Quote(key) + " (expected " + list + ")");
  }
}

// The pointer leads into obj and holds only while obj lives unchanged.
const json* Member(const json& obj, std::string_view key) {
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

float ReadFloat(const json& v, const std::string& where) {
  if (!v.is_number()) Fail(where, "expected a number, got " + Kind(v));
  const double d = v.get<double>();
  // The range is tested on the double because narrowing an out-of-range double to float is
  // undefined: 1e39 fails here, while 0.1 is merely rounded.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) Fail(where, "number out of range");
  return static_cast<float>(d);
}

float OptFloat(const json& obj, std::string_view key, const std::string& where, float fallback) {
  const json* v = Member(obj, key);
  return v ? ReadFloat(*v, At(where, key)) : fallback;
}

float OptNonNegative(const json& obj, std::string_view key, const std::string& where, float fallback) {
  const json* v = Member(obj, key);
  if (!v) return fallback;
  const float f = ReadFloat(*v, At(where, key));
  if (f < 0) Fail(At(where, key), "must not be negative");
  return f;
}

int OptInt(const json& obj, std::string_view key, const std::string& where, int fallback) {
  const json* v = Member(obj, key);
  if (!v) return fallback;
  const std::string at = At(where, key);
  // Unsigned comes first because is_number_integer is true for unsigned values too; read as int64,
  // 18446744073709551615 would become -1 and pass. A number written with a fraction, such as 2.0,
  // matches neither branch and is refused.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) Fail(at, "integer out of range");
    return static_cast<int>(u);
  }
  if (v->is_number_integer()) {
    const auto i = v->get<std::int64_t>();
    if (!std::in_range<int>(i)) Fail(at, "integer out of range");
    return static_cast<int>(i);
  }
  Fail(at, "expected an integer, got " + Kind(*v));
}

std::string OptString(const json& obj, std::string_view key, const std::string& where, std::string fallback) {
  const json* v = Member(obj, key);
  if (!v) return fallback;
  if (!v->is_string()) Fail(At(where, key), "expected a string, got " + Kind(*v));
  return v->get<std::string>();
}

std::string RequiredName(const json& obj, std::string_view key, const std::string& where) {
  const json* v = Member(obj, key);
  // A missing member is reported at the object's path, a wrong or empty one at the member's own.
  if (!v) Fail(where, "missing " + Quote(key));
  if (!v->is_string()) Fail(At(where, key), "expected a string, got " + Kind(*v));
  std::string name = v->get<std::string>();
  if (name.empty()) Fail(At(where, key), "must not be empty");
  return name;
}

std::pair<float, float> OptPair(const json& obj, std::string_view key, const std::string& where,
                                std::pair<float, float> fallback) {
  const json* v = Member(obj, key);
  if (!v) return fallback;
  const std::string at = At(where, key);
  // The length is tested before indexing, since [] on a const array does no bounds check of its
  // own.
  if (!v->is_array() || v->size() != 2) Fail(at, "expected an array of 2 numbers, got " + Kind(*v));
  return {ReadFloat((*v)[0], at + "[0]"), ReadFloat((*v)[1], at + "[1]")};
}

engine::Color OptColor(const json& obj, std::string_view key, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v) return engine::Color::white();
  const std::string at = At(where, key);
  if (v->is_string()) {
    auto c = engine::Color::FromHtml(v->get<std::string>());
    if (!c) Fail(at, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + Quote(v->get<std::string>()));
    return *c;
  }
  if (!v->is_array() || (v->size() != 3 && v->size() != 4))
    Fail(at, "expected a colour (\"#RRGGBBAA\" or 3 or 4 numbers), got " + Kind(*v));
  // Alpha stays 1 when only three numbers are given: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Values
  // outside 0..1 are refused, not clamped.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v->size(); ++i) {
    channels[i] = ReadFloat((*v)[i], at + "[" + std::to_string(i) + "]");
    if (channels[i] < 0 || channels[i] > 1) Fail(at + "[" + std::to_string(i) + "]", "must lie in 0..1");
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

const json& OptList(const json& obj, std::string_view key, const std::string& where, std::size_t limit) {
  // A reference is returned, so the empty list needs static life; a list that is present belongs
  // to obj, and the reference must not outlive it.
  static const json empty = json::array();
  const json* v = Member(obj, key);
  if (!v) return empty;
  if (!v->is_array()) Fail(At(where, key), "expected an array, got " + Kind(*v));
  if (v->size() > limit)
    Fail(At(where, key),
         std::to_string(v->size()) + " entries, more than the limit of " + std::to_string(limit));
  return *v;
}

}  // namespace skeleton::detail
