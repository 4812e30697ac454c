#pragma once
// Tween sequences that belong to a scene object. Main thread only.
#include "platform/tween/sequence.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class GameObjectDOTweenExtension {
 public:
  GameObjectDOTweenExtension() = delete;

  // An empty sequence in play, watched by a new DOTweenWatcher on `obj` (one per call) whose instance id
  // is the sequence's integer id. The watcher goes when the sequence completes; when the object is
  // destroyed first, the sequence is killed without completing. An empty handle for a missing object.
  static tween::Sequence create_sequence(engine::GameObject* obj);
};

}  // namespace NV::Third::Extension
