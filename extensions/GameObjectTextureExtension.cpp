/*
 * Guards the web image features behind a check that the scene object is alive. Sprite and texture
 * loads are handed on to the shared cache manager, while preloading runs on a component added to
 * the object itself and found again by its URL.
 */
#include "extensions/GameObjectTextureExtension.h"

#include <utility>

#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

void GameObjectTextureExtension::load_sprite(engine::GameObject* obj, const std::string& url,
                                             std::shared_ptr<engine::Sprite> holder,
                                             WebSpriteTargetHandle::WebSpriteTargetHandleDelegate luaCallback,
                                             float scale) {
  if (!engine::IsAlive(obj)) return;
  if (WebImageCacheManager* manager = WebImageCacheManager::shared_instance())
    manager->load_sprite(obj, url, std::move(holder), std::move(luaCallback), scale);
}

void GameObjectTextureExtension::load_texture(
    engine::GameObject* obj, const std::string& url, std::shared_ptr<engine::Texture2D> holder,
    WebTextureTargetHandle::WebTextureTargetHandleDelegate luaCallback) {
  if (!engine::IsAlive(obj)) return;
  if (WebImageCacheManager* manager = WebImageCacheManager::shared_instance())
    manager->load_texture(obj, url, std::move(holder), std::move(luaCallback));
}

bool GameObjectTextureExtension::preload_image(
    engine::GameObject* obj, const std::string& url, float,
    GameObjectImagePreloader::GameObjectSpriteLoaderDelegate luaCallback) {
  if (!engine::IsAlive(obj)) return false;
  // A repeated request for the same URL reuses the live preloader; the new callback is dropped and
  // the first one gets the report.
  for (GameObjectImagePreloader* preloader : obj->GetComponents<GameObjectImagePreloader>())
    if (engine::IsAlive(preloader) && preloader->url == url) return preloader->PreLoadImageFromURL(url, 1.0f);
  auto* preloader = obj->AddComponent<GameObjectImagePreloader>();
  if (!preloader) return false;
  // Set before the call below, which can report a refused URL through the callback before it
  // returns.
  preloader->callback = std::move(luaCallback);
  preloader->url = url;
  return preloader->PreLoadImageFromURL(url, 1.0f);
}

}  // namespace NV::Third::Extension
