#pragma once
// Animation clips: curves that drive properties of an object and the objects below it, and events.
//
// A curve names its property by the path of a descendant from the animated object ("" for the object
// itself, "Board/Title" below it), a registered component type ("Transform", "CanvasGroup", "Image", ...)
// and one of that type's document fields ("alpha", "color"), with ".x", ".y", ".z", ".w" (or ".r",
// ".g", ".b", ".a") for one element of a vector or colour field. Bool fields take values above 0.5 as
// true; integer fields round.
//
// Packaged as "<path>.anim.json":
//   {"length": 0.5,                  optional; at least the last key of any curve
//    "frameRate": 60,                optional
//    "wrapMode": "Once",             optional: a WrapMode name or number
//    "curves": [{"path": "", "type": "CanvasGroup", "property": "alpha",
//                "keys": [[0, 1], [0.3, 0]]},           straight lines between [time, value] keys; a
//                                                       value may be an array (one curve per element)
//               {"type": "Transform", "property": "scale.y",
//                "curve": {"keys": [...]}}],            or an AnimationCurve (math/animation_curve.h)
//    "events": [{"time": 0.25, "functionName": "OnStep", "stringParameter": "", "floatParameter": 0,
//                "intParameter": 0, "objectReferenceParameter": {"$asset": "UI/x", "type": "Sprite"}}]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animation_event.h"
#include "platform/engine/math/animation_curve.h"
#include "platform/engine/math/wrap_mode.h"
#include "platform/engine/object.h"

namespace engine {

class GameObject;

struct CurveBinding {
  std::string path{};
  std::string type{};
  std::string property{};
  AnimationCurve curve{};
};

class AnimationClip final : public Object {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : Object(std::move(name)) {}
  std::string_view TypeName() const override { return "AnimationClip"; }

  // Seconds; never shorter than the last key of a curve.
  float length() const { return length_; }
  void set_length(float seconds);
  float frameRate() const { return frame_rate_; }
  void set_frameRate(float fps) { frame_rate_ = fps > 0 ? fps : frame_rate_; }
  // How players that take the clip's own mode wrap it (Default: the player decides).
  WrapMode wrapMode() const { return wrap_mode_; }
  void set_wrapMode(WrapMode mode) { wrap_mode_ = mode; }

  // Events in order of time (events at the same time in the order they were added).
  const std::vector<AnimationEvent>& events() const { return events_; }
  void AddEvent(AnimationEvent event);
  void set_events(std::vector<AnimationEvent> events);

  const std::vector<CurveBinding>& curves() const { return curves_; }
  // Adds or replaces the curve of that property; a curve without keys removes it.
  void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
  void ClearCurves() { curves_.clear(); }
  bool empty() const { return curves_.empty(); }

  // Sets the properties of `go` and its descendants to the clip's values at `time` (clamped to the
  // clip); no events.
  void SampleAnimation(GameObject* go, float time) const;

  // Reads a clip document; null with `error` set when it is not one.
  static std::shared_ptr<AnimationClip> FromJson(std::string_view text, std::string name, std::string& error);

 private:
  float length_ = 0.0f;
  float frame_rate_ = 60.0f;
  WrapMode wrap_mode_ = WrapMode::Default;
  std::vector<AnimationEvent> events_;
  std::vector<CurveBinding> curves_;
};

}  // namespace engine
