#pragma once
// The animator: plays the states of its controller, one per layer (two while a cross-fade runs), in the
// frame's animation step (after every component's Update), and keeps the controller's parameters.
//
// Play and CrossFade take effect at once: the state info reads the new state right after the call; time
// starts moving in the next animation step, and an event at the state's start fires then. A state that
// does not loop holds its last pose while its normalized time keeps growing past 1. Layers are written
// in order, so a later layer's values win. Parameters are stored for the controller's own use and for
// scripts; this animator has no transitions of its own that read them. Main thread only.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/anim/animator_state_info.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

namespace detail {
struct AnimStep;
}

// Which clock moves the animator: game time, or real time unaffected by the time scale.
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "Animator"; }

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // A new controller starts every layer in its default state with the parameters at their defaults.
  void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);
  float speed() const { return speed_; }
  void set_speed(float speed) { speed_ = speed; }
  AnimatorUpdateMode updateMode() const { return update_mode_; }
  void set_updateMode(AnimatorUpdateMode mode) { update_mode_ = mode; }
  // Off (the default): enabling the animator again starts over from the default states and parameters.
  bool keepAnimatorStateOnDisable() const { return keep_state_on_disable_; }
  void set_keepAnimatorStateOnDisable(bool on) { keep_state_on_disable_ = on; }

  int layerCount() const;
  std::string GetLayerName(int layer) const;
  // -1 when there is no such layer.
  int GetLayerIndex(std::string_view name) const;

  // Plays `stateName` (its own name or "Layer.State") on `layer` (-1: the first layer that has it) from
  // `normalizedTime`; left at -infinity, a state already playing goes on where it is and another starts
  // from 0. A cross-fade in progress on that layer ends. An unknown state is a warning.
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  // The same with the start in seconds.
  void PlayInFixedTime(std::string_view stateName, int layer = -1,
                       float fixedTime = -std::numeric_limits<float>::infinity());
  // Fades from the current state to `stateName` over `normalizedTransitionDuration` x the current state's
  // length, starting it at `normalizedTimeOffset` (-infinity: 0). Cross-fading to the state that already
  // plays, without an offset, changes nothing.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = -std::numeric_limits<float>::infinity());
  // The same with the duration and the offset in seconds.
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                            float fixedTimeOffset = 0.0f);

  // The state a layer plays (during a cross-fade: the one it leaves), or an empty info.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state a cross-fade goes to, or an empty info.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Whether `layer` has a state whose name or full path hashes to `stateHash`.
  bool HasState(int layer, int stateHash) const;

  // Parameters of the controller. Setting or reading one the controller does not declare, or with
  // another type, is a warning and changes nothing (reads give 0 or false). A trigger reads as a bool.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Back to the default states and parameter values.
  void Rebind();

  // A 32-bit hash of a state, layer or parameter name (FNV-1a), as the hashes of AnimatorStateInfo.
  static int StringToHash(std::string_view name);

  // Fields for documents: "controller", "speed", "updateMode", "keepAnimatorStateOnDisable".
  static void Fields(FieldList<Animator>& f);

  void OnEnable() override;

 private:
  friend struct detail::AnimStep;
  struct Playing {
    int state = -1;
    double time = 0;  // seconds into the state, unwrapped
    bool fresh = false;
  };
  struct Layer {
    Playing current;
    Playing next;
    bool in_transition = false;
    double transition_elapsed = 0;
    double transition_duration = 0;
  };
  struct Parameter {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };

  int ResolveLayer(std::string_view state_name, int layer, int& state) const;
  const AnimatorControllerState* StateOf(int layer, const Playing& p) const;
  AnimatorStateInfo InfoOf(int layer, const Playing& p) const;
  void PlayAt(std::string_view state_name, int layer, float seconds, bool keep_if_current);
  void StartTransition(std::string_view state_name, int layer, double duration, double offset,
                       bool has_offset);
  Parameter* Param(std::string_view name, AnimatorControllerParameterType type, const char* what);
  const Parameter* Param(std::string_view name, AnimatorControllerParameterType type, const char* what) const;
  void Advance(float dt);

  std::shared_ptr<AnimatorController> controller_;
  float speed_ = 1.0f;
  AnimatorUpdateMode update_mode_ = AnimatorUpdateMode::Normal;
  bool keep_state_on_disable_ = false;
  bool started_once_ = false;
  std::vector<Layer> layers_;
  std::map<std::string, Parameter, std::less<>> params_;
};

}  // namespace engine
