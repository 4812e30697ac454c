/*
 * Enters six component classes in the engine's component registry, each paired with the name that
 * documents use for it.
 */
#include "extensions/ExtensionTypes.h"

#include "extensions/Coroutine_Runner.h"
#include "extensions/DOTweenWatcher.h"
#include "extensions/GameObjectAudioPlayer.h"
#include "extensions/GameObjectImagePreloader.h"
#include "extensions/UIButtonExtension.h"
#include "extensions/WebImageCacheManager.h"
#include "platform/engine/component_registry.h"

namespace NV::Third::Extension {

void RegisterExtensionTypes() {
  // Document type name beside the C++ type.
  engine::ComponentRegistry::Register<UIButtonExtension>("UIButtonExtension");
  // This name and DOTweenWatcher's equal what the classes return from TypeName(); change both
  // places together.
  engine::ComponentRegistry::Register<Coroutine_Runner>("Coroutine_Runner");
  engine::ComponentRegistry::Register<DOTweenWatcher>("DOTweenWatcher");
  engine::ComponentRegistry::Register<GameObjectAudioPlayer>("GameObjectAudioPlayer");
  engine::ComponentRegistry::Register<WebImageCacheManager>("WebImageCacheManager");
  // No header of this name is included here; the declaration arrives through the headers above.
  engine::ComponentRegistry::Register<WebImageDestroyWatcher>("WebImageDestroyWatcher");
  engine::ComponentRegistry::Register<GameObjectImagePreloader>("GameObjectImagePreloader");
}

}  // namespace NV::Third::Extension
