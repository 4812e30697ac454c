#pragma once
// The framework's static helpers: text forms of vectors, quaternions and rectangles, destroying in and
// out of play, adding configured components, typed values from "Type:value" texts, finding a descendant
// by name, driving skeleton animations, overlap tests of UI rectangles, screen rectangles, dates through
// the host and shuffling.
//
// Text forms: spaces are removed from the input first, the first match anywhere in the text counts, and
// numbers are read as 32-bit floats ("(1, -2, 3.5)" is a 3-vector). A null text is `std::nullopt`.
// Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace engine {
class Camera;
class GameObject;
class Object;
class RectTransform;
}  // namespace engine

namespace skeleton {
class SkeletonAnimation;
class SkeletonGraphic;
class SkeletonPlayer;
}  // namespace skeleton

namespace RLFramework {

class StaticUtil {
 public:
  StaticUtil() = delete;

  using Text = std::optional<std::string_view>;

  // No value when the text does not match; the zero vector for a null text.
  static std::optional<engine::Vector2> Vector2TryParse(Text v);
  // The value, else the zero vector.
  static engine::Vector2 Vector2Parse(Text v);
  static std::optional<engine::Vector3> Vector3TryParse(Text v);
  static engine::Vector3 Vector3Parse(Text v);
  // (x, y, z, w). No value when the text does not match; the identity for a null text.
  static std::optional<engine::Quaternion> QuaternionTryParse(Text v);
  // The value, else (0, 0, 0, 0) (not the identity).
  static engine::Quaternion QuaternionParse(Text v);
  // "(xMin,yMin,xMax,yMax)", numbers in their shortest form.
  static std::string RectToString(const engine::Rect& v);
  // From the min and max corners; the zero rectangle for a null text.
  static std::optional<engine::Rect> RectTryParse(Text v);
  // The value, else the zero rectangle.
  static engine::Rect RectParse(Text v);

  // The engine's end-of-frame destroy while the application plays, immediate destruction otherwise.
  static void Destroy_Common(engine::Object* owner);

  // A component's configuration parameter: a text or bytes.
  using ComponentParam = std::variant<std::string, std::vector<std::uint8_t>>;
  // Implemented by components that take a text / bytes parameter when added by `ApplyAddComponents`.
  class ITextParams {
   public:
    virtual ~ITextParams() = default;
    virtual void SetParams(const std::string& params) = 0;
  };
  class IBytesParams {
   public:
    virtual ~IBytesParams() = default;
    virtual void SetParams(const std::vector<std::uint8_t>& params) = 0;
  };
  // For each (component type name, parameter): adds a component of that registered type to `inTarget`
  // and, when it takes a parameter of that kind, hands it over. Nothing for a null map; a type name the
  // component registry does not know is skipped with an error.
  static void ApplyAddComponents(const std::map<std::string, ComponentParam>* inAddComponentsDic,
                                 engine::GameObject* inTarget);

  // Empty for a null text; the text itself when it has no ":"; otherwise the value that the parser of the
  // type named before the first ":" makes of the text after it. Empty when no parser has that name or the
  // parser refuses the text. Parsers are built in for "System.Int32", "System.Int64", "System.Single",
  // "System.Double" and "System.Boolean".
  static std::any StringToObject(Text source);
  using Parser = std::function<std::optional<std::any>(std::string_view text)>;
  // Adds or replaces the parser of `typeName`.
  static void RegisterParser(std::string typeName, Parser parser);

  // A direct child of `obj` named `name` (which may be a path "a/b"), else the first match of the same
  // search in each child in order, depth first; null when none. A null `obj` or an empty `name` logs an
  // error and gives null.
  static engine::GameObject* FindGameObjectByName(engine::GameObject* obj, std::string_view name);

  // Skeleton animations on track 0 (StaticUtilSpine.cpp). Every form takes a skeleton graphic or a
  // skeleton animation alike; a null skeleton logs "SkeletonGraphic is null!" and does nothing else.
  using SpineEndCallback = std::function<void()>;
  // The skeleton-graphic form when `obj` has a skeleton graphic, else the skeleton-animation form when it
  // has one, else nothing.
  static void PlaySpineByGo(engine::GameObject* obj, std::string_view name, bool loop = false,
                            SpineEndCallback endCB = nullptr, bool backplay = false);
  // Plays `name` on track 0 at the skeleton's normal speed. `endCB` runs at most once: when the entry
  // first completes (later loops call nothing), or at once when the skeleton has no animation `name`.
  // With `backplay` the animation starts at its end and the skeleton's time runs backwards; `endCB` then
  // runs once the play head is back at the animation's start. Nothing without an animation state.
  static void PlaySpineBySkeletonGraphic(skeleton::SkeletonGraphic* skeleton, std::string_view name,
                                         bool loop = false, SpineEndCallback endCB = nullptr,
                                         bool backplay = false);
  static void PlaySpineBySkeletonAnimation(skeleton::SkeletonAnimation* skeleton, std::string_view name,
                                           bool loop = false, SpineEndCallback endCB = nullptr,
                                           bool backplay = false);
  // Shows the first frame of `name`, held: set on track 0 without looping, the entry's own time scale 0.
  static void PlaySpinePauseOnFirstFrame(skeleton::SkeletonPlayer* skeleton, std::string_view name);
  // Sets `name` on track 0 without looping and holds the skeleton (time scale 0), ready for the progress
  // form below.
  static void PlaySpineByProgress(skeleton::SkeletonPlayer* skeleton, std::string_view name);
  // The current animation of track 0 plays on up to `progress` x its duration and stops there; the
  // skeleton runs at normal speed again. False, with an error line, when track 0 has no current entry
  // (nothing changes then).
  static bool PlaySpineByProgress(skeleton::SkeletonPlayer* skeleton, float progress);

  // The host's formatting of `utcTime` (seconds) with `format` in the device's time zone.
  static std::string DateToString(double utcTime, const std::string& format);

  // Whether the two elements' rectangles overlap, built from their local (`CheckIntersectWithLocal`) or
  // global (`CheckIntersectWithWorld`) positions and their size deltas (transformed by the element for
  // the global form). Rectangles that only share an edge do not overlap; a null element never does.
  static bool CheckIntersectWithLocal(const engine::RectTransform* rt1, const engine::RectTransform* rt2);
  static bool CheckIntersectWithWorld(const engine::RectTransform* rt1, const engine::RectTransform* rt2);
  // The element's rectangle on the screen through `cam` (null: an overlay canvas), from its lower-left to
  // its upper-right world corner.
  static engine::Rect RectTransToScreenPos(const engine::RectTransform* rt, const engine::Camera* cam);

  // Shuffles in place: every index swaps with one picked uniformly from the whole list.
  template <typename List>
  static void RandomList(List& data) {
    using std::swap;
    const auto count = static_cast<long long>(std::size(data));
    if (count <= 0) return;
    std::uniform_int_distribution<long long> pick(0, count - 1);
    for (long long i = 0; i < count; ++i) swap(data[i], data[pick(Random())]);
  }

 private:
  static std::mt19937& Random();
};

}  // namespace RLFramework
