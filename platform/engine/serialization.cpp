#include "platform/engine/serialization.h"

#include <cmath>
#include <limits>

namespace engine {

void ReadContext::Fail(std::string_view message) {
  ++failures_;
  Report(FieldPath(), message);
}

std::string ReadContext::FieldPath() const {
  std::string out;
  for (const auto& s : path_) out += s;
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
    default:
      return "an unsupported value";
  }
}

bool ReadFloat(const nlohmann::json& in, float& out, ReadContext& ctx) {
  if (!in.is_number()) {
    ctx.Fail("expected a number, got " + JsonKind(in));
    return false;
  }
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
  float tmp[4] = {};
  for (std::size_t i = 0; i < count; ++i) {
    ctx.Push("[" + std::to_string(i) + "]");
    const bool ok = ReadFloat(in[i], tmp[i], ctx);
    ctx.Pop();
    if (!ok) return false;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = tmp[i];
  return true;
}

nlohmann::json WriteFloats(const float* values, std::size_t count) {
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = 0; i < count; ++i) out.push_back(values[i]);
  return out;
}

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
  out = in.get<double>();
  return true;
}

bool FieldCodec<Vector2>::Read(const nlohmann::json& in, Vector2& out, ReadContext& ctx) {
  float v[2];
  if (!detail::ReadFloats(in, v, 2, ctx)) return false;
  out = Vector2{v[0], v[1]};
  return true;
}
nlohmann::json FieldCodec<Vector2>::Write(const Vector2& v, WriteContext&) {
  const float f[] = {v.x, v.y};
  return detail::WriteFloats(f, 2);
}

bool FieldCodec<Vector3>::Read(const nlohmann::json& in, Vector3& out, ReadContext& ctx) {
  float v[3];
  if (!detail::ReadFloats(in, v, 3, ctx)) return false;
  out = Vector3{v[0], v[1], v[2]};
  return true;
}
nlohmann::json FieldCodec<Vector3>::Write(const Vector3& v, WriteContext&) {
  const float f[] = {v.x, v.y, v.z};
  return detail::WriteFloats(f, 3);
}

bool FieldCodec<Vector4>::Read(const nlohmann::json& in, Vector4& out, ReadContext& ctx) {
  float v[4];
  if (!detail::ReadFloats(in, v, 4, ctx)) return false;
  out = Vector4{v[0], v[1], v[2], v[3]};
  return true;
}
nlohmann::json FieldCodec<Vector4>::Write(const Vector4& v, WriteContext&) {
  const float f[] = {v.x, v.y, v.z, v.w};
  return detail::WriteFloats(f, 4);
}

bool FieldCodec<Quaternion>::Read(const nlohmann::json& in, Quaternion& out, ReadContext& ctx) {
  float v[4];
  if (!detail::ReadFloats(in, v, 4, ctx)) return false;
  out = Quaternion{v[0], v[1], v[2], v[3]};
  return true;
}
nlohmann::json FieldCodec<Quaternion>::Write(const Quaternion& v, WriteContext&) {
  const float f[] = {v.x, v.y, v.z, v.w};
  return detail::WriteFloats(f, 4);
}

bool FieldCodec<Color>::Read(const nlohmann::json& in, Color& out, ReadContext& ctx) {
  if (in.is_string()) {
    auto c = Color::FromHtml(in.get<std::string>());
    if (!c) {
      ctx.Fail("colour " + in.dump() + " is not \"#RRGGBB\" or \"#RRGGBBAA\"");
      return false;
    }
    out = *c;
    return true;
  }
  float v[4];
  if (!detail::ReadFloats(in, v, 4, ctx)) return false;
  out = Color{v[0], v[1], v[2], v[3]};
  return true;
}
nlohmann::json FieldCodec<Color>::Write(const Color& v, WriteContext&) {
  const float f[] = {v.r, v.g, v.b, v.a};
  return detail::WriteFloats(f, 4);
}

bool FieldCodec<Rect>::Read(const nlohmann::json& in, Rect& out, ReadContext& ctx) {
  float v[4];
  if (!detail::ReadFloats(in, v, 4, ctx)) return false;
  out = Rect{v[0], v[1], v[2], v[3]};
  return true;
}
nlohmann::json FieldCodec<Rect>::Write(const Rect& v, WriteContext&) {
  const float f[] = {v.x, v.y, v.width, v.height};
  return detail::WriteFloats(f, 4);
}

}  // namespace engine
