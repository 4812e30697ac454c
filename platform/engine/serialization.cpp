/*
 * Turns JSON values into C++ field values and back for the codecs that are not templates, and
 * keeps the error path that goes with them. Each reader checks the JSON kind first, reports a
 * mismatch through the ReadContext and returns false, and assigns its output only once the whole
 * value has been accepted, so a rejected value leaves the field as it was. The math types all pass
 * through one pair of templates driven by member tables, which in turn rest on the shared
 * float-array helpers.
 */
#include "platform/engine/serialization.h"

#include <array>

#include <cmath>
#include <limits>

namespace engine {

// The path is built here, at the moment of failure, so a reader must call this before it pops the
// segment that names the bad value.
void ReadContext::Fail(std::string_view message) {
  ++failures_;
  Report(FieldPath(), message);
}

std::string ReadContext::FieldPath() const {
  std::string out;
  for (const auto& s : path_) out += s;
  // Segments carry their own punctuation, so joining needs no separator: ".items", "[2]" and
  // ".count" give ".items[2].count", and only the leading dot has to go.
  if (!out.empty() && out.front() == '.') out.erase(0, 1);
  return out;
}

namespace detail {

std::string JsonKind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    // Reached by the library's binary and discarded kinds.
    default:
      return "an unsupported value";
  }
}

bool ReadFloat(const nlohmann::json& in, float& out, ReadContext& ctx) {
  if (!in.is_number()) {
    ctx.Fail("expected a number, got " + JsonKind(in));
    return false;
  }
  // Integers are accepted too and converted. The check is made on the double, before narrowing:
  // 1e39 is rejected, while a value too small for a float, such as 1e-60, passes and becomes 0.
  const double v = in.get<double>();
  // A value a float cannot hold would turn into infinity and poison every computation that reads it.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    ctx.Fail("number out of range");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ReadFloats(const nlohmann::json& in, float* out, std::size_t count, ReadContext& ctx) {
  if (!in.is_array() || in.size() != count) {
    ctx.Fail("expected an array of " + std::to_string(count) + " numbers, got " +
             (in.is_array() ? "an array of " + std::to_string(in.size()) : JsonKind(in)));
    return false;
  }
  // Holds at most four numbers, so `count` must not exceed 4; a longer math type needs a larger
  // buffer here. Elements collect here first so that [1, 2, "x"] fails at "[2]" without having
  // changed `out`.
  float tmp[4] = {};
  for (std::size_t i = 0; i < count; ++i) {
    ctx.Push("[" + std::to_string(i) + "]");
    const bool ok = ReadFloat(in[i], tmp[i], ctx);
    // Popped before the result is tested, so the path stays balanced on the failing return as
    // well.
    ctx.Pop();
    if (!ok) return false;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = tmp[i];
  return true;
}

// Each float widens to a double exactly, so reading a finite value back yields the same float.
nlohmann::json WriteFloats(const float* values, std::size_t count) {
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = 0; i < count; ++i) out.push_back(values[i]);
  return out;
}

// A true result with a null `out` means the field should be cleared; false means the field should
// keep its value. Callers must test the result before looking at `out`. When both "$ref" and
// "$iid" are present, "$ref" decides and the other is not looked at.
bool ReadRefTarget(const nlohmann::json& in, Object*& out, ReadContext& ctx) {
  out = nullptr;
  if (in.is_null()) return true;
  if (!in.is_object()) {
    ctx.Fail("expected a reference, got " + JsonKind(in));
    return false;
  }
  if (auto id = in.find("$ref"); id != in.end()) {
    if (!id->is_string()) {
      ctx.Fail("$ref is not a string");
      return false;
    }
    out = ctx.FindLocal(id->get<std::string>());
    if (!out) {
      ctx.Fail("ref to unknown id '" + id->get<std::string>() + "'");
      return false;
    }
    return true;
  }
  if (auto iid = in.find("$iid"); iid != in.end()) {
    if (!iid->is_number_integer()) {
      ctx.Fail("$iid is not an integer");
      return false;
    }
    out = ctx.FindInstance(iid->get<int>());
    // An outside object that died since the copy was written reads as null, as its handle would.
    return true;
  }
  ctx.Fail("reference without \"$ref\" or \"$iid\"");
  return false;
}

}  // namespace detail

// Strict about kind: 0, 1 and "true" are all rejected.
bool FieldCodec<bool>::Read(const nlohmann::json& in, bool& out, ReadContext& ctx) {
  if (!in.is_boolean()) {
    ctx.Fail("expected a boolean, got " + detail::JsonKind(in));
    return false;
  }
  out = in.get<bool>();
  return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& in, std::string& out, ReadContext& ctx) {
  if (!in.is_string()) {
    ctx.Fail("expected a string, got " + detail::JsonKind(in));
    return false;
  }
  out = in.get<std::string>();
  return true;
}

bool FieldCodec<double>::Read(const nlohmann::json& in, double& out, ReadContext& ctx) {
  if (!in.is_number()) {
    ctx.Fail("expected a number, got " + detail::JsonKind(in));
    return false;
  }
  // No range check as for float. An integer beyond 2^53 is rounded to a nearby double.
  out = in.get<double>();
  return true;
}

namespace {

// The float-array form shared by the small math types: [a, b, ...] in member order.
template <typename T, std::size_t N>
bool ReadMembers(const nlohmann::json& in, T& out, const std::array<float T::*, N>& members, ReadContext& ctx) {
  // Left uninitialised because it is read only after ReadFloats has filled all N entries. N comes
  // from the member table, and the four-number limit of ReadFloats applies to it.
  float v[N];
  if (!detail::ReadFloats(in, v, N, ctx)) return false;
  for (std::size_t i = 0; i < N; ++i) out.*members[i] = v[i];
  return true;
}

// Uses the same table as ReadMembers, which keeps the written order and the read order identical.
template <typename T, std::size_t N>
nlohmann::json WriteMembers(const T& value, const std::array<float T::*, N>& members) {
  float f[N];
  for (std::size_t i = 0; i < N; ++i) f[i] = value.*members[i];
  return detail::WriteFloats(f, N);
}

// The order of members in each specialization is the array order in documents, so reordering one
// changes the meaning of existing data. A type without a specialization gets nullptr, which
// matches neither template's array parameter and therefore fails to compile.
template <typename T>
constexpr auto kMembers = nullptr;
template <>
constexpr std::array<float Vector2::*, 2> kMembers<Vector2>{&Vector2::x, &Vector2::y};
template <>
constexpr std::array<float Vector3::*, 3> kMembers<Vector3>{&Vector3::x, &Vector3::y, &Vector3::z};
template <>
constexpr std::array<float Vector4::*, 4> kMembers<Vector4>{&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
template <>
constexpr std::array<float Quaternion::*, 4> kMembers<Quaternion>{&Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w};
template <>
constexpr std::array<float Color::*, 4> kMembers<Color>{&Color::r, &Color::g, &Color::b, &Color::a};
template <>
constexpr std::array<float Rect::*, 4> kMembers<Rect>{&Rect::x, &Rect::y, &Rect::width, &Rect::height};

}  // namespace

bool FieldCodec<Vector2>::Read(const nlohmann::json& in, Vector2& out, ReadContext& ctx) {
  return ReadMembers(in, out, kMembers<Vector2>, ctx);
}
nlohmann::json FieldCodec<Vector2>::Write(const Vector2& v, WriteContext&) { return WriteMembers(v, kMembers<Vector2>); }

bool FieldCodec<Vector3>::Read(const nlohmann::json& in, Vector3& out, ReadContext& ctx) {
  return ReadMembers(in, out, kMembers<Vector3>, ctx);
}
nlohmann::json FieldCodec<Vector3>::Write(const Vector3& v, WriteContext&) { return WriteMembers(v, kMembers<Vector3>); }

bool FieldCodec<Vector4>::Read(const nlohmann::json& in, Vector4& out, ReadContext& ctx) {
  return ReadMembers(in, out, kMembers<Vector4>, ctx);
}
nlohmann::json FieldCodec<Vector4>::Write(const Vector4& v, WriteContext&) { return WriteMembers(v, kMembers<Vector4>); }

// The numbers are stored as given, with no normalisation: [0, 0, 0, 2] stays that way.
bool FieldCodec<Quaternion>::Read(const nlohmann::json& in, Quaternion& out, ReadContext& ctx) {
  return ReadMembers(in, out, kMembers<Quaternion>, ctx);
}
nlohmann::json FieldCodec<Quaternion>::Write(const Quaternion& v, WriteContext&) { return WriteMembers(v, kMembers<Quaternion>); }

bool FieldCodec<Color>::Read(const nlohmann::json& in, Color& out, ReadContext& ctx) {
  // Only a string takes the HTML route; anything else must be an array of exactly four numbers,
  // alpha included. Array components are not clamped to 0..1.
  if (in.is_string()) {
    auto c = Color::FromHtml(in.get<std::string>());
    if (!c) {
      ctx.Fail("colour " + in.dump() + " is not \"#RRGGBB\" or \"#RRGGBBAA\"");
      return false;
    }
    out = *c;
    return true;
  }
  return ReadMembers(in, out, kMembers<Color>, ctx);
}
// Always the array form, so a colour read from "#RRGGBB" is written back as four numbers.
nlohmann::json FieldCodec<Color>::Write(const Color& v, WriteContext&) { return WriteMembers(v, kMembers<Color>); }

// The last two numbers are width and height, not the opposite corner: [10, 20, 30, 40] spans x
// from 10 to 40.
bool FieldCodec<Rect>::Read(const nlohmann::json& in, Rect& out, ReadContext& ctx) {
  return ReadMembers(in, out, kMembers<Rect>, ctx);
}
nlohmann::json FieldCodec<Rect>::Write(const Rect& v, WriteContext&) { return WriteMembers(v, kMembers<Rect>); }

}  // namespace engine
