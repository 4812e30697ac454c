#pragma once
// Writing animated values into component fields. Internal to platform/engine/anim.
//
// Values are gathered for one frame, blended by weight per property (a weighted mean), and written once
// per field: elements of one vector or colour field are merged into one write, starting from the field's
// current value (or from zeros for a field documents may only set). A binding that names no object,
// component or field is reported once per animated object and binding.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"

namespace engine::detail {

class PropertySink {
 public:
  // `who` names the player in warnings ("Animation", "PlayableDirector").
  explicit PropertySink(std::string who) : who_(std::move(who)) {}

  // The value of `binding` on `root` (or below it) this frame, with `weight` (> 0).
  void Add(GameObject* root, const CurveBinding& binding, float value, float weight);
  // Every curve of `clip` at clip time `time`.
  void AddClip(GameObject* root, const AnimationClip& clip, float time, float weight);
  // Writes the blended values and forgets them.
  void Flush();

 private:
  struct Target {
    Component* component = nullptr;
    const FieldInfo<Component>* field = nullptr;
    bool operator<(const Target& o) const {
      return std::tie(component, field) < std::tie(o.component, o.field);
    }
  };
  struct Value {
    double sum = 0;
    double weight = 0;
  };
  struct Pending {
    Ref<Component> alive;
    std::map<int, Value> elements;  // -1: the whole (scalar) field
  };
  bool Resolve(GameObject* root, const CurveBinding& binding, Target& target, int& element);
  void Write(const Target& target, const Pending& pending);

  std::string who_;
  std::map<Target, Pending> pending_;
};

}  // namespace engine::detail
