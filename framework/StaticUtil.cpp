/*
 * Turns texts into vectors, quaternions, rectangles and typed values, and wraps small engine
 * chores such as destroying, searching and overlap tests. The bracketed text forms share one path:
 * Components strips the spaces, MatchAt tries each position for the form, and ToFloat converts the
 * runs it returns. The public TryParse functions add the result for a null text, and the Parse
 * functions add a fallback for a text that does not match. StringToObject reads the parser table
 * that RegisterParser changes; that table and the random generator are the state kept between
 * calls.
 */
#include "framework/StaticUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "core/NVLog.h"
#include "core/TextForm.h"
#include "framework/FrameworkSlots.h"
#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace RLFramework {
namespace {

using NV::Game::Core::NVLog;

// A character of the number class of every text form: digits, signs and points, in any order; whether
// a run of them reads as a number is decided when it is converted.
bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// std::from_chars accepts a leading minus but no plus, so one plus is dropped first: "+1.5" gives
// 1.5.
std::optional<float> ToFloat(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole run must be consumed. "1.2.3" converts as 1.2 and stops before ".3", so it is
  // refused, as is a value outside the range of float.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The runs of the form "(" run ("," run)* ")" with N runs that starts at `text[at]`, or nothing.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> MatchAt(std::string_view text, std::size_t at) {
  // Reads text[at] unchecked, so the caller must pass an index inside the text.
  if (text[at] != '(') return std::nullopt;
  std::array<std::string_view, N> runs{};
  std::size_t i = at + 1;
  // For "(1,-2)" with N = 2, the first pass takes "1" and stops at the comma, the second steps
  // over it and takes "-2", which leaves i on the closing bracket.
  for (std::size_t k = 0; k < N; ++k) {
    if (k > 0) {
      if (i >= text.size() || text[i] != ',') return std::nullopt;
      ++i;
    }
    const std::size_t from = i;
    while (i < text.size() && IsNumberChar(text[i])) ++i;
    if (i == from) return std::nullopt;
    runs[k] = text.substr(from, i - from);
  }
  // Demanding the bracket here keeps a longer form from matching a shorter one: "(1,2,3)" with N =
  // 2 stops at the second comma and fails.
  if (i >= text.size() || text[i] != ')') return std::nullopt;
  // The runs are views into the caller's text and are valid only as long as it is.
  return runs;
}

// The numbers of the leftmost N-component form in `text` (spaces removed), or nothing when there is
// none or one of its components is not a number.
template <std::size_t N>
std::optional<std::array<float, N>> Components(std::string_view text) {
  // The runs found below point into this copy, so it has to live until they are converted.
  // Removing spaces also joins digits: "(1 2,3)" reads as (12, 3).
  std::string compact(text);
  std::erase(compact, ' ');
  for (std::size_t at = 0; at < compact.size(); ++at) {
    const auto runs = MatchAt<N>(compact, at);
    if (!runs) continue;
    std::array<float, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
      const auto value = ToFloat((*runs)[k]);
      // A form with the right shape but a bad number ends the search instead of moving on:
      // "(1-2,3)(4,5)" gives nothing, although the second form would convert.
      if (!value) return std::nullopt;
      out[k] = *value;
    }
    return out;
  }
  return std::nullopt;
}

// The result holds exactly Int, so std::any_cast must name that same type. Trailing characters and
// overflow are refused: "2147483648" gives nothing as a 32-bit integer but converts as a 64-bit
// one.
template <typename Int>
std::optional<std::any> ParseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Int value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::any(value);
}

// The one table, built on first use and never deleted, so it stays usable during static
// destruction. The transparent std::less<> lets StringToObject look up a std::string_view without
// building a string.
std::map<std::string, StaticUtil::Parser, std::less<>>& Parsers() {
  static auto* parsers = new std::map<std::string, StaticUtil::Parser, std::less<>>{
      {"System.Int32", ParseInteger<std::int32_t>},
      {"System.Int64", ParseInteger<std::int64_t>},
      {"System.Single",
       [](std::string_view t) -> std::optional<std::any> {
         const auto v = ToFloat(t);
         return v ? std::optional<std::any>(*v) : std::nullopt;
       }},
      {"System.Double",
       [](std::string_view t) -> std::optional<std::any> {
         if (!t.empty() && t.front() == '+') t.remove_prefix(1);
         double v = 0;
         const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
         if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
         return std::any(v);
       }},
      {"System.Boolean",
       [](std::string_view t) -> std::optional<std::any> {
         // Any letter case is accepted, but nothing is trimmed, so " true" is refused. Taking each
         // character as unsigned char keeps std::tolower defined for bytes above 127.
         std::string lower(t);
         std::transform(lower.begin(), lower.end(), lower.begin(),
                        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
         if (lower == "true") return std::any(true);
         if (lower == "false") return std::any(false);
         return std::nullopt;
       }},
  };
  return *parsers;
}

// An element's rectangle as the overlap tests see it: centred on its position, the y axis flipped.
engine::Rect OverlapRect(engine::Vector2 position, engine::Vector2 size) {
  // Position (10, 20) with size (4, 6) gives x from 8 to 12 and y from -23 to -17, the mirror
  // image of 17 to 23. Both rectangles of a test are flipped alike, so the flip does not change
  // whether they overlap.
  return {position.x - size.x / 2.0f, -(position.y + size.y / 2.0f), size.x, size.y};
}

// The ranges must cross on both axes. The comparisons are strict: 0 to 2 and 2 to 4 only touch,
// and 2 > 2 fails.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMax() > b.xMin() && b.xMax() > a.xMin() && a.yMax() > b.yMin() && b.yMax() > a.yMin();
}

}  // namespace

// A null text counts as a valid zero vector, so an empty result means only that a given text did
// not match.
std::optional<engine::Vector2> StaticUtil::Vector2TryParse(Text v) {
  if (!v) return engine::Vector2{0.0f, 0.0f};
  const auto c = Components<2>(*v);
  if (!c) return std::nullopt;
  return engine::Vector2{(*c)[0], (*c)[1]};
}

engine::Vector2 StaticUtil::Vector2Parse(Text v) {
  return Vector2TryParse(v).value_or(engine::Vector2{0, 0});
}

std::optional<engine::Vector3> StaticUtil::Vector3TryParse(Text v) {
  if (!v) return engine::Vector3::zero();
  const auto c = Components<3>(*v);
  if (!c) return std::nullopt;
  return engine::Vector3{(*c)[0], (*c)[1], (*c)[2]};
}

engine::Vector3 StaticUtil::Vector3Parse(Text v) {
  return Vector3TryParse(v).value_or(engine::Vector3::zero());
}

std::optional<engine::Quaternion> StaticUtil::QuaternionTryParse(Text v) {
  if (!v) return engine::Quaternion::identity();
  const auto c = Components<4>(*v);
  if (!c) return std::nullopt;
  return engine::Quaternion{(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

engine::Quaternion StaticUtil::QuaternionParse(Text v) {
  return QuaternionTryParse(v).value_or(engine::Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
}

// Writes corners, not a size: a rectangle at (1, 2) that is 3 wide and 4 high becomes "(1,2,4,6)".
// RectTryParse expects the same order.
std::string StaticUtil::RectToString(const engine::Rect& v) {
  using NV::Game::Core::FormatNumber;
  return "(" + FormatNumber(v.xMin()) + "," + FormatNumber(v.yMin()) + "," + FormatNumber(v.xMax()) + "," +
         FormatNumber(v.yMax()) + ")";
}

std::optional<engine::Rect> StaticUtil::RectTryParse(Text v) {
  if (!v) return engine::Rect::zero();
  const auto c = Components<4>(*v);
  if (!c) return std::nullopt;
  return engine::Rect::MinMaxRect((*c)[0], (*c)[1], (*c)[2], (*c)[3]);
}

engine::Rect StaticUtil::RectParse(Text v) {
  return RectTryParse(v).value_or(engine::Rect::zero());
}

void StaticUtil::Destroy_Common(engine::Object* owner) {
  if (engine::Application::isPlaying()) {
    engine::Object::Destroy(owner);
  } else {
    engine::Object::DestroyImmediate(owner);
  }
}

void StaticUtil::ApplyAddComponents(const std::map<std::string, ComponentParam>* inAddComponentsDic,
                                    engine::GameObject* inTarget) {
  if (inAddComponentsDic == nullptr || !engine::IsAlive(inTarget)) return;
  // The map is sorted by key, so components are added in the order of their type names, not in the
  // order they were configured.
  for (const auto& [typeName, param] : *inAddComponentsDic) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find(typeName);
    // A transform type is reported like an unknown one, and the remaining entries are still added.
    if (type == nullptr || type->is_transform) {
      NVLog::Error("ApplyAddComponents: no component type " + typeName);
      continue;
    }
    engine::Component* added = inTarget->AddComponentOwned(type->create());
    if (added == nullptr) continue;
    // The parameter is handed over after the component has been attached. A component that does
    // not implement the interface for this kind of parameter stays attached and receives nothing.
    if (const auto* text = std::get_if<std::string>(&param)) {
      if (auto* receiver = dynamic_cast<ITextParams*>(added)) receiver->SetParams(*text);
    } else if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&param)) {
      if (auto* receiver = dynamic_cast<IBytesParams*>(added)) receiver->SetParams(*bytes);
    }
  }
}

std::any StaticUtil::StringToObject(Text source) {
  if (!source) return {};
  const std::string_view text = *source;
  // "System.Int32:42" splits into the parser name "System.Int32" and the text "42". Only the first
  // colon splits, so the value may contain more; a plain text with a colon, such as "a:b", is also
  // taken as a type and value.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::string(text);
  const auto& parsers = Parsers();
  const auto it = parsers.find(text.substr(0, colon));
  if (it == parsers.end()) return {};
  auto value = it->second(text.substr(colon + 1));
  return value ? std::move(*value) : std::any();
}

void StaticUtil::RegisterParser(std::string typeName, Parser parser) {
  Parsers()[std::move(typeName)] = std::move(parser);
}

engine::GameObject* StaticUtil::FindGameObjectByName(engine::GameObject* obj, std::string_view name) {
  if (!engine::IsAlive(obj) || name.empty()) {
    NVLog::Error("参数错误,有null参数，无法查找节点");
    return nullptr;
  }
  // Direct children are tried before any descent, so a near match wins over a deeper one. After
  // that, the first child's whole subtree is searched before the second child is entered.
  if (engine::Transform* direct = obj->transform()->Find(name)) return direct->gameObject();
  for (engine::Transform* child : obj->transform()->children())
    if (engine::GameObject* found = FindGameObjectByName(child->gameObject(), name)) return found;
  return nullptr;
}

std::string StaticUtil::DateToString(double utcTime, const std::string& format) {
  // Without a host function in the slot the result is an empty string.
  return FrameworkSlots::dateStringWithSystemTimezone
             ? FrameworkSlots::dateStringWithSystemTimezone(utcTime, format)
             : std::string();
}

bool StaticUtil::CheckIntersectWithLocal(const engine::RectTransform* rt1, const engine::RectTransform* rt2) {
  if (rt1 == nullptr || rt2 == nullptr) return false;
  const auto rect = [](const engine::RectTransform* rt) {
    // Local positions are relative to the parent, so the test is meaningful for elements that
    // share one.
    const engine::Vector3 p = rt->localPosition();
    return OverlapRect({p.x, p.y}, rt->sizeDelta());
  };
  return Overlap(rect(rt1), rect(rt2));
}

bool StaticUtil::CheckIntersectWithWorld(const engine::RectTransform* rt1, const engine::RectTransform* rt2) {
  if (rt1 == nullptr || rt2 == nullptr) return false;
  const auto rect = [](const engine::RectTransform* rt) {
    const engine::Vector3 p = rt->position();
    const engine::Vector2 size = rt->sizeDelta();
    // Transforming the size as a vector applies the element's scale and rotation but not its
    // position: (100, 50) at scale 2 becomes (200, 100).
    const engine::Vector3 s = rt->TransformVector({size.x, size.y, 0.0f});
    return OverlapRect({p.x, p.y}, {s.x, s.y});
  };
  return Overlap(rect(rt1), rect(rt2));
}

engine::Rect StaticUtil::RectTransToScreenPos(const engine::RectTransform* rt, const engine::Camera* cam) {
  if (rt == nullptr) return engine::Rect::zero();
  const auto corners = rt->GetWorldCorners();
  // Corner 0 is the lower left and corner 2 the upper right. Screen points (100, 50) and (300,
  // 150) give a rectangle at (100, 50) with size (200, 100).
  const engine::Vector2 lowerLeft = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  const engine::Vector2 upperRight = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
  return {lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y};
}

// Seeded once, on first use; later shuffles continue the same sequence.
std::mt19937& StaticUtil::Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace RLFramework
