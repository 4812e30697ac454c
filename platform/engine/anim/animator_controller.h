#pragma once
// An animator's controller: layers of named states, each playing a clip (or standing for a stretch of
// time without one), and the parameters an animator keeps for it.
//
// Packaged as "<path>.controller.json":
//   {"layers": [{"name": "Base Layer",                 optional; "Base Layer" for the first, else "Layer N"
//                "defaultState": "idle",               optional; the first state otherwise
//                "states": [{"name": "idle",
//                            "motion": "Anim/idle",    optional: an AnimationClip resource path
//                            "length": 1,              seconds, used without a motion (default 1)
//                            "speed": 1, "tag": "",
//                            "loop": true}]}],         optional: the motion's wrap mode is Loop otherwise
//    "parameters": [{"name": "open", "type": "Bool", "default": false}]}   Float, Int, Bool, Trigger
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/object.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name{};
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorControllerState {
  std::string name{};
  std::string tag{};
  std::shared_ptr<AnimationClip> motion{};
  float length = 1.0f;  // without a motion
  float speed = 1.0f;
  bool loop = false;

  // The motion's length, or `length` without one.
  float Length() const { return motion ? motion->length() : length; }
};

struct AnimatorControllerLayer {
  std::string name{};
  std::string defaultState{};
  std::vector<AnimatorControllerState> states{};
};

class AnimatorController final : public Object {
 public:
  AnimatorController() = default;
  explicit AnimatorController(std::string name) : Object(std::move(name)) {}
  std::string_view TypeName() const override { return "AnimatorController"; }

  const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  void AddLayer(AnimatorControllerLayer layer) { layers_.push_back(std::move(layer)); }
  void AddParameter(AnimatorControllerParameter parameter) { parameters_.push_back(std::move(parameter)); }

  // The index of the state named `name` (its own name or "Layer.State") on `layer`, or -1.
  int FindState(int layer, std::string_view name) const;
  // The index of the layer's default state, or -1 for a layer without states.
  int DefaultState(int layer) const;

  // Reads a controller document; null with `error` set when it is not one.
  static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string name,
                                                      std::string& error);

 private:
  std::vector<AnimatorControllerLayer> layers_;
  std::vector<AnimatorControllerParameter> parameters_;
};

}  // namespace engine
