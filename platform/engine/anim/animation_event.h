#pragma once
// Animation events: calls that a clip makes into the components of the animated object at set times.
//
// When the play head of a legacy animation or an animator passes an event's time, the event goes to
// every live component of the animated object that implements IAnimationEventReceiver, in component
// order; the receiver decides by `functionName` what to do. An event no component receives is reported
// once per clip and function name as a warning.
#include <memory>
#include <string>

#include "platform/engine/anim/animator_state_info.h"
#include "platform/engine/object.h"

namespace engine {

class AnimationState;

struct AnimationEvent {
  // Seconds into the clip.
  float time = 0.0f;
  std::string functionName{};
  std::string stringParameter{};
  float floatParameter = 0.0f;
  int intParameter = 0;
  std::shared_ptr<Object> objectReferenceParameter{};

  // Filled in when the event fires: the legacy state that fired it, or the animator state it came from.
  const AnimationState* animationState = nullptr;
  AnimatorStateInfo animatorStateInfo{};
  bool isFiredByLegacy = false;
  bool isFiredByAnimator = false;
};

class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  // Called on the main thread in the animation step of the frame (after the components' Update), once
  // each time the play head passes the event. An exception is logged and the other receivers still run.
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace engine
