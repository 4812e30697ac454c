/*
 * Builds a controller from a JSON document and resolves state names to indices in its layers.
 * FromJson fills a local controller, layers first and then parameters, and returns it only after
 * the whole document has been read, so a failure on the way drops the half-built object and yields
 * null. State names are not resolved while loading: DefaultState looks the layer's default up
 * through FindState on each call. The indices both return are positions in the layer's states
 * list.
 */
#include "platform/engine/anim/animator_controller.h"

#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/resources.h"

namespace engine {

// The first match in list order wins, so of two states with the same name on a layer the later one
// can't be found by name.
int AnimatorController::FindState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& l = layers_[layer];
  for (std::size_t i = 0; i < l.states.size(); ++i) {
    const std::string& s = l.states[i].name;
    if (name == s) return static_cast<int>(i);
    // Compares with "Layer.State" without building that string. For "Base Layer.idle" the sizes
    // are 10 + 1 + 4 = 15; once they agree, prefix, dot and suffix cover the whole name, and the
    // index of the dot is in range.
    if (name.size() == l.name.size() + 1 + s.size() && name.starts_with(l.name) &&
        name[l.name.size()] == '.' && name.ends_with(s))
      return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::DefaultState(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].states.empty()) return -1;
  // The document's "defaultState" is not checked on load, so a name that matches no state falls
  // back to the first state here.
  const int named = FindState(layer, layers_[layer].defaultState);
  return named >= 0 ? named : 0;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string name,
                                                                 std::string& error) {
  nlohmann::json doc;
  if (!detail::ParseObject(text, doc, error)) return nullptr;
  auto controller = std::make_shared<AnimatorController>(std::move(name));
  const auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array() || layers->empty()) {
    error = "\"layers\" must be a non-empty array";
    return nullptr;
  }
  for (const auto& entry : *layers) {
    if (!entry.is_object()) {
      error = "a layer is not an object";
      return nullptr;
    }
    AnimatorControllerLayer layer;
    // The default goes in before ReadString, which leaves it alone when "name" is absent. The
    // number counts the layers already added, so an unnamed second layer becomes "Layer 1".
    layer.name =
        controller->layers_.empty() ? "Base Layer" : "Layer " + std::to_string(controller->layers_.size());
    if (!detail::ReadString(entry, "name", layer.name, error) ||
        !detail::ReadString(entry, "defaultState", layer.defaultState, error))
      return nullptr;
    const auto states = entry.find("states");
    if (states == entry.end() || !states->is_array()) {
      error = "layer '" + layer.name + "': \"states\" must be an array";
      return nullptr;
    }
    for (const auto& s : *states) {
      if (!s.is_object()) {
        error = "layer '" + layer.name + "': a state is not an object";
        return nullptr;
      }
      AnimatorControllerState state;
      std::string motion;
      double length = 1, speed = 1;
      // Remembered separately because after ReadBool an absent "loop" and an explicit false look
      // the same.
      bool has_loop = s.contains("loop");
      if (!detail::ReadString(s, "name", state.name, error) ||
          !detail::ReadString(s, "tag", state.tag, error) ||
          !detail::ReadString(s, "motion", motion, error) ||
          !detail::ReadNumber(s, "length", length, error) || !detail::ReadNumber(s, "speed", speed, error) ||
          !detail::ReadBool(s, "loop", state.loop, error))
        return nullptr;
      if (state.name.empty()) {
        error = "layer '" + layer.name + "': a state needs a \"name\"";
        return nullptr;
      }
      if (!motion.empty()) {
        std::string why;
        // The result is null both when the load fails and when the asset is not an AnimationClip;
        // `why` may be empty then, hence the "not found" text below.
        state.motion =
            std::dynamic_pointer_cast<AnimationClip>(Resources::Load(motion, typeid(AnimationClip), &why));
        if (!state.motion) {
          error = "state '" + state.name + "': motion '" + motion + "': " + (why.empty() ? "not found" : why);
          return nullptr;
        }
        // An explicit "loop" wins over the clip. Otherwise only WrapMode::Loop counts, so a
        // ping-pong clip gives a state with loop false.
        if (!has_loop) state.loop = state.motion->wrapMode() == WrapMode::Loop;
      }
      // A negative length becomes 0, while a negative speed is kept as given. With a motion,
      // Length() ignores this value.
      state.length = static_cast<float>(length > 0 ? length : 0);
      state.speed = static_cast<float>(speed);
      layer.states.push_back(std::move(state));
    }
    controller->layers_.push_back(std::move(layer));
  }
  if (auto params = doc.find("parameters"); params != doc.end()) {
    if (!params->is_array()) {
      error = "\"parameters\" must be an array";
      return nullptr;
    }
    for (const auto& p : *params) {
      AnimatorControllerParameter param;
      std::string type = "Float";
      if (!p.is_object() || !detail::ReadString(p, "name", param.name, error) ||
          !detail::ReadString(p, "type", type, error) || param.name.empty()) {
        // A member of the wrong type already has ReadString's more exact message; this one covers
        // an entry that is not an object and a missing or empty name.
        if (error.empty()) error = "a parameter needs a \"name\"";
        return nullptr;
      }
      const auto value = p.find("default");
      if (type == "Float") {
        param.type = AnimatorControllerParameterType::Float;
        // A default of the wrong kind is skipped rather than refused, here and in the branches
        // below: an Int with 1.5 keeps 0, while a Float takes the integer 2 as 2.0.
        if (value != p.end() && value->is_number()) param.defaultFloat = value->get<float>();
      } else if (type == "Int") {
        param.type = AnimatorControllerParameterType::Int;
        if (value != p.end() && value->is_number_integer()) param.defaultInt = value->get<int>();
      } else if (type == "Bool" || type == "Trigger") {
        param.type =
            type == "Bool" ? AnimatorControllerParameterType::Bool : AnimatorControllerParameterType::Trigger;
        if (value != p.end() && value->is_boolean()) param.defaultBool = value->get<bool>();
      } else {
        error = "parameter '" + param.name + "': unknown type '" + type + "'";
        return nullptr;
      }
      controller->parameters_.push_back(std::move(param));
    }
  }
  return controller;
}

}  // namespace engine
