#pragma once
// Pausing and resuming a legacy animation by the speed of its states. Nothing for a missing animation.
namespace engine {
class Animation;
}

namespace NV::Third::Extension {

class AnimationExtension {
 public:
  AnimationExtension() = delete;
  // While it plays: every state's speed becomes 0. Otherwise nothing.
  static void pause_animation(engine::Animation* anim);
  // Every state's speed becomes 1, playing or not (a speed other than 1 set before the pause is lost).
  static void resume_animation(engine::Animation* anim);
};

}  // namespace NV::Third::Extension
