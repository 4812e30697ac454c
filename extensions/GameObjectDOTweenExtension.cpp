/*
 * Ties a tween sequence to a scene object through a watcher component that shares its id; the
 * completion callback tests its engine::Ref first, because the watcher may be destroyed by then.
 */
#include "extensions/GameObjectDOTweenExtension.h"

#include "extensions/DOTweenWatcher.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

tween::Sequence GameObjectDOTweenExtension::create_sequence(engine::GameObject* obj) {
  if (!engine::IsAlive(obj)) return {};
  tween::Sequence sequence = tween::NewSequence();
  auto* watcher = obj->AddComponent<DOTweenWatcher>();
  const int id = watcher->GetInstanceID();
  sequence.SetId(id);
  watcher->setSequenceId(id);
  sequence.OnComplete([watched = engine::Ref<DOTweenWatcher>(watcher)] {
    if (watched) engine::Object::Destroy(watched.get());
  });
  return sequence;
}

}  // namespace NV::Third::Extension
