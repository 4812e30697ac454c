/*
 * Turns parsed JSON into the values the animation assets are made of: plain members, wrap modes,
 * asset references, curves and events. The single-member readers share one contract: an absent
 * member returns true and leaves `out` alone, so callers put the default there first, and a bad
 * one returns false with `error` set. ReadCurveBindings and ReadEvents build on these and append
 * entry by entry, so after a failure `out` may still hold the entries read before it. A curve
 * comes either from a key list, through ReadKeys and LinearCurve, or from a serialized
 * AnimationCurve read with an AssetReadContext.
 */
#include "platform/engine/anim/detail/anim_json.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/resources.h"

namespace engine::detail {
namespace {

// Element suffixes of a vector or colour value, by index.
constexpr const char* kElement[] = {".x", ".y", ".z", ".w"};

// Splits the keys into one column per value element and makes a binding of each. For property
// "pos", the keys [0, [1, 5]] and [2, [3, 5]] give "pos.x" with (0, 1), (2, 3) and "pos.y" with
// (0, 5), (2, 5). Nothing is appended to `out` until every key has passed its checks.
bool ReadKeys(const nlohmann::json& keys, const std::string& property, std::vector<CurveBinding>& out,
              const CurveBinding& base, std::string& error) {
  if (!keys.is_array() || keys.empty()) {
    error = "curve of '" + property + "': \"keys\" must be a non-empty array of [time, value]";
    return false;
  }
  std::size_t width = 0;  // 0: scalar values
  std::vector<std::vector<std::pair<float, float>>> columns;
  for (const auto& key : keys) {
    if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
      error = "curve of '" + property + "': a key is not [time, value]";
      return false;
    }
    const auto t = key[0].get<float>();
    const auto& v = key[1];
    // An empty array also gives 0 here; it is then refused below, because it is not a number.
    const std::size_t w = v.is_array() ? v.size() : 0;
    // True for the first key only, since the resize makes at least one column. That key fixes the
    // shape the others must have.
    if (columns.empty()) {
      width = w;
      // kElement has four suffixes, so a wider value would index past its end.
      if (width > 4) {
        error = "curve of '" + property + "': values have at most 4 elements";
        return false;
      }
      columns.resize(width == 0 ? 1 : width);
    } else if (w != width) {
      error = "curve of '" + property + "': every value must have the same shape";
      return false;
    }
    if (width == 0) {
      if (!v.is_number()) {
        error = "curve of '" + property + "': a value is not a number";
        return false;
      }
      columns[0].push_back({t, v.get<float>()});
      continue;
    }
    for (std::size_t i = 0; i < width; ++i) {
      if (!v[i].is_number()) {
        error = "curve of '" + property + "': a value element is not a number";
        return false;
      }
      columns[i].push_back({t, v[i].get<float>()});
    }
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    CurveBinding b = base;
    // A scalar curve keeps the property name as written, while a one-element array still gets
    // ".x".
    if (width > 0) b.property += kElement[i];
    b.curve = LinearCurve(columns[i]);
    out.push_back(std::move(b));
  }
  return true;
}

}  // namespace

std::shared_ptr<Object> AssetReadContext::LoadAsset(const std::string& path, std::type_index type,
                                                    std::string& error) {
  auto asset = Resources::Load(path, type, &error);
  // Makes sure a failed load has a reason to report even when Resources::Load gave none.
  if (!asset && error.empty()) error = "not found";
  return asset;
}

std::string AssetReadContext::AssetTypeName(std::type_index type) {
  const AssetType* t = Resources::FindAssetType(type);
  return t ? t->name : std::string();
}

// Without a field path the message stands alone, with no leading ": ".
void AssetReadContext::Report(const std::string& field_path, std::string_view message) {
  if (!messages_.empty()) messages_ += "; ";
  messages_ += field_path.empty() ? std::string(message) : field_path + ": " + std::string(message);
}

bool ParseObject(std::string_view text, nlohmann::json& out, std::string& error) {
  // The false turns exceptions off: malformed text gives a discarded value, which the next check
  // catches along with valid JSON that is not an object, such as an array.
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = "not a JSON object";
    return false;
  }
  return true;
}

bool ReadNumber(const nlohmann::json& obj, const char* key, double& out, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // Infinity and NaN are refused too, so callers start from a finite double.
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = it->get<double>();
  return true;
}

bool ReadString(const nlohmann::json& obj, const char* key, std::string& out, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadBool(const nlohmann::json& obj, const char* key, bool& out, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadWrapMode(const nlohmann::json& obj, const char* key, WrapMode& out, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  struct Name {
    const char* name;
    WrapMode mode;
  };
  static constexpr Name kNames[] = {
      {"Default", WrapMode::Default},   {"Once", WrapMode::Once},
      {"Clamp", WrapMode::Clamp},       {"Loop", WrapMode::Loop},
      {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever}};
  if (it->is_string()) {
    for (const auto& n : kNames)
      if (it->get<std::string>() == n.name) {
        out = n.mode;
        return true;
      }
  } else if (it->is_number_integer()) {
    // A number must equal the value of a listed mode, so an unknown integer is not cast into the
    // enum. Fractions and other kinds of value fall through to the error.
    const auto v = it->get<int>();
    for (const auto& n : kNames)
      if (static_cast<int>(n.mode) == v) {
        out = n.mode;
        return true;
      }
  }
  error = std::string("\"") + key + "\" is not a wrap mode: " + it->dump();
  return false;
}

std::shared_ptr<Object> LoadAssetRef(const nlohmann::json& ref, std::string& error) {
  // `ref` is const, and operator[] on a const object must not be given a missing key, so each
  // contains() has to come before its lookup.
  if (!ref.is_object() || !ref.contains("$asset") || !ref["$asset"].is_string() || !ref.contains("type") ||
      !ref["type"].is_string()) {
    error = "an asset reference is {\"$asset\": path, \"type\": name}";
    return nullptr;
  }
  // The document gives the type by registered name, while Resources::Load wants the C++ type, so
  // the registry translates between them.
  const AssetType* type = Resources::FindAssetType(ref["type"].get<std::string>());
  if (!type) {
    error = "unknown asset type " + ref["type"].dump();
    return nullptr;
  }
  const std::string path = ref["$asset"].get<std::string>();
  std::string why;
  auto asset = Resources::Load(path, type->type, &why);
  if (!asset) error = "asset '" + path + "': " + (why.empty() ? "not found" : why);
  return asset;
}

// Each tangent is the slope to the neighbouring key on that side, which makes the segments
// straight. For (0, 0), (2, 4), (3, 4) the middle key gets an in tangent of 4 / 2 = 2 and an out
// tangent of 0 / 1 = 0.
AnimationCurve LinearCurve(const std::vector<std::pair<float, float>>& input) {
  auto keys = input;
  // Stable, so keys at the same time stay in the order given, which decides the value before and
  // after a jump.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Keyframe> frames;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Keyframe k;
    k.time = keys[i].first;
    k.value = keys[i].second;
    // The strict comparison avoids dividing by zero between keys at the same time. Those sides,
    // like the outer sides of the first and last key, keep Keyframe's default tangent.
    if (i > 0 && keys[i].first > keys[i - 1].first)
      k.inTangent = (keys[i].second - keys[i - 1].second) / (keys[i].first - keys[i - 1].first);
    if (i + 1 < keys.size() && keys[i + 1].first > keys[i].first)
      k.outTangent = (keys[i + 1].second - keys[i].second) / (keys[i + 1].first - keys[i].first);
    frames.push_back(k);
  }
  return AnimationCurve(std::move(frames));
}

bool ReadCurveBindings(const nlohmann::json& list, std::vector<CurveBinding>& out, std::string& error) {
  if (!list.is_array()) {
    error = "\"curves\" must be an array";
    return false;
  }
  for (const auto& entry : list) {
    if (!entry.is_object()) {
      error = "a curve entry is not an object";
      return false;
    }
    CurveBinding base;
    if (!ReadString(entry, "path", base.path, error) || !ReadString(entry, "type", base.type, error) ||
        !ReadString(entry, "property", base.property, error))
      return false;
    // "path" may be left out or empty, unlike these two.
    if (base.type.empty() || base.property.empty()) {
      error = "a curve needs a \"type\" and a \"property\"";
      return false;
    }
    // "keys" takes precedence: when an entry has both, "curve" is not looked at.
    if (auto keys = entry.find("keys"); keys != entry.end()) {
      if (!ReadKeys(*keys, base.property, out, base, error)) return false;
      continue;
    }
    auto curve = entry.find("curve");
    if (curve == entry.end()) {
      error = "curve of '" + base.property + "' has neither \"keys\" nor \"curve\"";
      return false;
    }
    AssetReadContext ctx;
    // Failures reported to the context refuse the curve even if Read returns true; their messages
    // become the error text.
    if (!FieldCodec<AnimationCurve>::Read(*curve, base.curve, ctx) || ctx.failures() > 0) {
      error = "curve of '" + base.property + "': " + ctx.messages();
      return false;
    }
    out.push_back(std::move(base));
  }
  return true;
}

// Events are appended in document order, without sorting by time. A missing "time" or numeric
// parameter reads as 0.
bool ReadEvents(const nlohmann::json& list, std::vector<AnimationEvent>& out, std::string& error) {
  if (!list.is_array()) {
    error = "\"events\" must be an array";
    return false;
  }
  for (const auto& entry : list) {
    if (!entry.is_object()) {
      error = "an event is not an object";
      return false;
    }
    AnimationEvent ev;
    double time = 0, f = 0, i = 0;
    if (!ReadNumber(entry, "time", time, error) ||
        !ReadString(entry, "functionName", ev.functionName, error) ||
        !ReadString(entry, "stringParameter", ev.stringParameter, error) ||
        !ReadNumber(entry, "floatParameter", f, error) || !ReadNumber(entry, "intParameter", i, error))
      return false;
    if (ev.functionName.empty()) {
      error = "an event needs a \"functionName\"";
      return false;
    }
    ev.time = static_cast<float>(time);
    ev.floatParameter = static_cast<float>(f);
    // The number is read as a double, so a fraction is cut towards zero: 2.9 becomes 2.
    ev.intParameter = static_cast<int>(i);
    // Absent and null both leave the reference empty, but one that is given must load or the whole
    // list fails.
    if (auto ref = entry.find("objectReferenceParameter"); ref != entry.end() && !ref->is_null()) {
      ev.objectReferenceParameter = LoadAssetRef(*ref, error);
      if (!ev.objectReferenceParameter) return false;
    }
    out.push_back(std::move(ev));
  }
  return true;
}

}  // namespace engine::detail
