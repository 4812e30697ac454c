/*
 * Runs one playback slot per controller layer, plus a second one while a cross-fade is active, and
 * stores parameter values by name. Play and cross-fade calls resolve a state name to a layer and
 * state index and change that layer's slots at once; Advance later moves the times, writes the
 * poses and sends the events. Slots hold indices into the controller, so Rebind must rebuild them
 * whenever the controller is replaced. Times stay unwrapped in seconds and are mapped into the
 * clip only when a pose is sampled.
 */
#include "platform/engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/engine/anim/detail/anim_events.h"
#include "platform/engine/anim/detail/anim_state.h"
#include "platform/engine/anim/detail/property_sink.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {
namespace {

const char* ParameterTypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float:
      return "Float";
    case AnimatorControllerParameterType::Int:
      return "Int";
    case AnimatorControllerParameterType::Bool:
      return "Bool";
    case AnimatorControllerParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

// A state that does not loop clamps instead of stopping, so it goes on supplying its last pose
// after its end.
WrapMode WrapOf(const AnimatorControllerState& s) {
  return s.loop ? WrapMode::Loop : WrapMode::ClampForever;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // Reading bytes as unsigned char keeps those above 127 from being sign-extended before the XOR.
  // The product wraps modulo 2^32, and the final cast can give a negative hash.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  Rebind();
}

// Builds one Layer per controller layer, in the same order, so an index is valid for both lists.
// Without a controller both layers_ and params_ stay empty, which other methods rely on.
// Cross-fades and parameter values set earlier are lost; speed and update mode are kept.
void Animator::Rebind() {
  layers_.clear();
  params_.clear();
  if (!controller_) return;
  for (int i = 0; i < static_cast<int>(controller_->layers().size()); ++i) {
    Layer layer;
    layer.current.state = controller_->DefaultState(i);
    // Marking the default state fresh lets an event at its very start fire on the first advance.
    layer.current.fresh = layer.current.state >= 0;
    layers_.push_back(layer);
  }
  for (const auto& p : controller_->parameters()) {
    Parameter value;
    value.type = p.type;
    value.f = p.defaultFloat;
    value.i = p.defaultInt;
    value.b = p.defaultBool;
    // emplace keeps the first entry if two parameters share a name.
    params_.emplace(p.name, value);
  }
}

void Animator::OnEnable() {
  detail::Enlist(detail::Anim().animators, this);
  // The first enable rebinds even when state is to be kept; the keep flag matters only from the
  // second enable on.
  if (!started_once_ || !keep_state_on_disable_) Rebind();
  started_once_ = true;
}

int Animator::layerCount() const {
  return controller_ ? static_cast<int>(controller_->layers().size()) : 0;
}

std::string Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers()[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < layerCount(); ++i)
    if (controller_->layers()[i].name == name) return i;
  return -1;
}

// Turns a slot's index into the controller's state, or null when the slot is empty (-1) or the
// index is out of range. The pointer refers into the controller's own list, so use it at once
// rather than storing it.
const AnimatorControllerState* Animator::StateOf(int layer, const Playing& p) const {
  if (!controller_ || layer < 0 || layer >= layerCount() || p.state < 0) return nullptr;
  const auto& states = controller_->layers()[layer].states;
  return p.state < static_cast<int>(states.size()) ? &states[p.state] : nullptr;
}

// A layer of 0 or more is searched alone; a negative one searches the layers in order and takes
// the first match. On failure the result and `state` are both -1.
int Animator::ResolveLayer(std::string_view state_name, int layer, int& state) const {
  state = -1;
  if (layer >= 0) {
    state = controller_ && layer < static_cast<int>(layers_.size())
                ? controller_->FindState(layer, state_name)
                : -1;
    return state >= 0 ? layer : -1;
  }
  for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
    // No null check is needed here: layers_ has entries only while a controller is set.
    state = controller_->FindState(i, state_name);
    if (state >= 0) return i;
  }
  return -1;
}

void Animator::PlayAt(std::string_view state_name, int layer, float seconds, bool keep_if_current) {
  int state = -1;
  const int l = ResolveLayer(state_name, layer, state);
  if (l < 0) {
    Debug::LogWarning("[Animator] " + ToString() + ": no state '" + std::string(state_name) + "' to play");
    return;
  }
  Layer& L = layers_[l];
  // A layer in the middle of a cross-fade does not count as already playing the state, so playing
  // either of its two states then starts that state again. This must be read before the next line
  // clears the flag.
  const bool same = L.current.state == state && !L.in_transition;
  L.in_transition = false;
  L.next = Playing{};
  if (same && keep_if_current) return;
  L.current.state = state;
  L.current.time = keep_if_current ? 0.0 : seconds;
  L.current.fresh = true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  int state = -1;
  const int l = ResolveLayer(stateName, layer, state);
  // Negative infinity is the default argument and means "carry on if already playing"; any other
  // value, 0 included, is a real start position.
  const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
  float seconds = 0.0f;
  // The normalized start scales with the target state's length: 0.5 in a 2 second state starts at
  // 1 second. When no state was found this is skipped, and PlayAt gives the warning.
  if (l >= 0 && !keep) seconds = normalizedTime * controller_->layers()[l].states[state].Length();
  PlayAt(stateName, layer, seconds, keep);
}

void Animator::PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) {
  const bool keep = std::isinf(fixedTime) && fixedTime < 0;
  PlayAt(stateName, layer, keep ? 0.0f : fixedTime, keep);
}

void Animator::StartTransition(std::string_view state_name, int layer, double duration, double offset,
                               bool has_offset) {
  int state = -1;
  const int l = ResolveLayer(state_name, layer, state);
  if (l < 0) {
    Debug::LogWarning("[Animator] " + ToString() + ": no state '" + std::string(state_name) +
                      "' to cross-fade to");
    return;
  }
  Layer& L = layers_[l];
  if (L.current.state == state && !L.in_transition && !has_offset) return;
  // With no time to fade, or nothing to fade from, the layer switches at once. This also keeps a
  // zero duration out of the division in Advance.
  if (duration <= 0 || L.current.state < 0) {
    L.in_transition = false;
    L.next = Playing{};
    L.current = Playing{state, offset, true};
    return;
  }
  // The state that was fading out is dropped, and the incoming one becomes the outgoing one at its
  // present time. At the next advance it is weighted from near 1 down, whatever weight it had
  // reached.
  if (L.in_transition) L.current = L.next;  // a new cross-fade leaves from where the last one was going
  L.next = Playing{state, offset, true};
  L.in_transition = true;
  L.transition_elapsed = 0;
  L.transition_duration = duration;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  int state = -1;
  const int l = ResolveLayer(stateName, layer, state);
  if (l < 0) {
    StartTransition(stateName, layer, 0, 0, false);  // warns
    return;
  }
  // Measures the state that StartTransition will fade from, which during a cross-fade is the
  // incoming one. With 0.25 and a 2 second state the fade takes 0.5 seconds. The offset below
  // scales with the target's length instead.
  const auto* from = StateOf(l, layers_[l].in_transition ? layers_[l].next : layers_[l].current);
  const double base = from ? from->Length() : controller_->layers()[l].states[state].Length();
  const bool has_offset = !(std::isinf(normalizedTimeOffset) && normalizedTimeOffset < 0);
  const double offset =
      has_offset ? normalizedTimeOffset * controller_->layers()[l].states[state].Length() : 0.0;
  StartTransition(stateName, layer, normalizedTransitionDuration * base, offset, has_offset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
  // An offset of exactly 0 counts as none, so a call for the state already playing leaves it alone
  // rather than restarting it.
  StartTransition(stateName, layer, fixedTransitionDuration, fixedTimeOffset, fixedTimeOffset != 0.0f);
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  const AnimatorControllerState* s = StateOf(layer, p);
  if (!s) return info;
  info.name = s->name;
  info.fullPath = controller_->layers()[layer].name + "." + s->name;
  info.tag = s->tag;
  info.shortNameHash = StringToHash(info.name);
  info.fullPathHash = StringToHash(info.fullPath);
  info.tagHash = StringToHash(info.tag);
  const float length = s->Length();
  // The time is unwrapped, so 3 seconds into a 2 second state reads 1.5: one full pass and a half.
  info.normalizedTime = length > 0 ? static_cast<float>(p.time / length) : 0.0f;
  // The reported length is the playing time at the current speeds: 2 seconds at a combined speed
  // of 2 gives 1. A speed of 0 reports the plain length, avoiding a division by zero.
  const float rate = std::abs(s->speed * speed_);
  info.length = rate > 0 ? length / rate : length;
  info.speed = s->speed;
  info.loop = s->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return InfoOf(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].in_transition) return {};
  return InfoOf(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].in_transition;
}

bool Animator::HasState(int layer, int stateHash) const {
  if (!controller_ || layer < 0 || layer >= layerCount()) return false;
  const auto& l = controller_->layers()[layer];
  // Accepts the hash of either the bare name or "Layer.State", matching shortNameHash and
  // fullPathHash from InfoOf.
  for (const auto& s : l.states)
    if (StringToHash(s.name) == stateHash || StringToHash(l.name + "." + s.name) == stateHash) return true;
  return false;
}

// Shared lookup for the setters and getters; `what` names the caller in the warning. The pointer
// stays valid until Rebind clears the map.
const Animator::Parameter* Animator::Param(std::string_view name, AnimatorControllerParameterType type,
                                           const char* what) const {
  auto it = params_.find(name);
  const bool as_bool = type == AnimatorControllerParameterType::Bool;
  if (it == params_.end()) {
    Debug::LogWarning("[Animator] " + ToString() + ": " + what + ": no parameter '" + std::string(name) +
                      "'");
    return nullptr;
  }
  const auto have = it->second.type;
  // A trigger also passes where a bool is asked for, since both keep their value in `b`. SetBool
  // can therefore set or clear a trigger too.
  if (have != type && !(as_bool && have == AnimatorControllerParameterType::Trigger)) {
    Debug::LogWarning("[Animator] " + ToString() + ": " + what + ": parameter '" + std::string(name) +
                      "' is a " + ParameterTypeName(have));
    return nullptr;
  }
  return &it->second;
}

Animator::Parameter* Animator::Param(std::string_view name, AnimatorControllerParameterType type,
                                     const char* what) {
  // The const_cast is legal because this overload runs only on a non-const animator.
  return const_cast<Parameter*>(std::as_const(*this).Param(name, type, what));
}

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = Param(name, AnimatorControllerParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const auto* p = Param(name, AnimatorControllerParameterType::Bool, "GetBool");
  return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = Param(name, AnimatorControllerParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
  const auto* p = Param(name, AnimatorControllerParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = Param(name, AnimatorControllerParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const auto* p = Param(name, AnimatorControllerParameterType::Float, "GetFloat");
  return p ? p->f : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  // The flag stays up until ResetTrigger, SetBool or Rebind changes it; Advance does not consume
  // it.
  if (auto* p = Param(name, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = Param(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// Works in two passes: first every layer moves and writes its pose, then the collected events go
// out. Receivers may call Play, swap the controller or destroy the animator, which would upset the
// layer loop if events were sent from inside it.
void Animator::Advance(float dt) {
  if (!controller_ || layers_.empty()) return;
  const double step = static_cast<double>(dt) * speed_;
  // Holds a copy of the event and a share in its clip, so both outlive a controller that a
  // receiver replaces.
  struct Fired {
    AnimationEvent event;
    std::shared_ptr<AnimationClip> clip;
  };
  std::vector<Fired> fired;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    Layer& L = layers_[l];
    double weight_next = 0;
    if (L.in_transition) {
      // The absolute step lets a fade finish while the animator plays backward. With a duration of
      // 0.5 and steps of 0.1, the first advance gives the incoming state weight 0.2 and the
      // outgoing one 0.8. At speed 0 the fade stands still.
      L.transition_elapsed += std::abs(step);
      weight_next = std::min(1.0, L.transition_elapsed / L.transition_duration);
    }
    // One sink per layer, flushed before the next layer starts, so later layers overwrite earlier
    // ones.
    detail::PropertySink sink("Animator");
    const auto move = [&](Playing& p, double weight) {
      const AnimatorControllerState* s = StateOf(l, p);
      if (!s) return;
      const double before = p.time;
      // Both speeds multiply: a dt of 0.1 with animator speed 2 and state speed 0.5 moves the
      // state by 0.1. Time advances even for a state without a motion.
      p.time += step * s->speed;
      if (s->motion) {
        std::vector<const AnimationEvent*> passed;
        detail::CollectEvents(*s->motion, WrapOf(*s), before, p.time, p.fresh, passed);
        for (const AnimationEvent* e : passed) {
          Fired f{*e, s->motion};
          f.event.isFiredByAnimator = true;
          // Taken after the move, so the receiver sees the state's time at the end of this step,
          // not the event's own time.
          f.event.animatorStateInfo = InfoOf(l, p);
          fired.push_back(std::move(f));
        }
        // Only the pose depends on the weight; a state faded out to 0 in this step has still had
        // its events collected above.
        if (weight > 0)
          sink.AddClip(gameObject(), *s->motion,
                       static_cast<float>(detail::ClipTime(WrapOf(*s), s->motion->length(), p.time)),
                       static_cast<float>(weight));
      }
      p.fresh = false;
    };
    move(L.current, 1.0 - weight_next);
    if (L.in_transition) {
      move(L.next, weight_next);
      if (weight_next >= 1.0) {
        // The incoming state has already moved and been written at full weight, so taking over its
        // slot with its time intact causes no jump.
        L.current = L.next;
        L.next = Playing{};
        L.in_transition = false;
      }
    }
    sink.Flush();
  }
  const Ref<Animator> self(this);
  for (const auto& f : fired) {
    // A receiver may have destroyed this animator, so the handle is tested before gameObject() is
    // used for each event.
    if (!self) return;
    detail::DispatchAnimationEvent(gameObject(), f.event, f.clip.get());
  }
}

void Animator::Fields(FieldList<Animator>& f) {
  // Applying this field goes through the setter, which also rebinds the layers and parameters.
  f("controller", &Animator::runtimeAnimatorController, &Animator::set_runtimeAnimatorController);
  f("speed", &Animator::speed, &Animator::set_speed);
  f("updateMode", &Animator::updateMode, &Animator::set_updateMode);
  f("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable,
    &Animator::set_keepAnimatorStateOnDisable);
}

namespace detail {
void AnimStep::Advance(Animator& a) {
  // AnimatePhysics takes the same scaled delta as Normal; only UnscaledTime differs.
  a.Advance(a.updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                               : Time::deltaTime());
}
}  // namespace detail

}  // namespace engine
