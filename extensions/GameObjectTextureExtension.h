#pragma once
// Web images on scene objects, for town scripts: the web image cache's loads and the image preloader.
// Each does nothing (or answers false) for a missing object. Main thread.
#include <memory>
#include <string>

#include "extensions/GameObjectImagePreloader.h"
#include "extensions/WebImageCacheManager.h"

namespace NV::Third::Extension {

class GameObjectTextureExtension {
 public:
  GameObjectTextureExtension() = delete;

  // The cache's `load_sprite` / `load_texture`; nothing without an "AppRoot" object. `scale` is not used.
  static void load_sprite(engine::GameObject* obj, const std::string& url,
                          std::shared_ptr<engine::Sprite> holder = nullptr,
                          WebSpriteTargetHandle::WebSpriteTargetHandleDelegate luaCallback = nullptr,
                          float scale = 1.0f);
  static void load_texture(engine::GameObject* obj, const std::string& url,
                           std::shared_ptr<engine::Texture2D> holder = nullptr,
                           WebTextureTargetHandle::WebTextureTargetHandleDelegate luaCallback = nullptr);
  static void cancel_load_sprite(engine::GameObject* /*obj*/) {}
  static void cancel_load_texture(engine::GameObject* /*obj*/) {}
  // The object's preloader of this URL (its callback unchanged), else a new one with `luaCallback`, runs
  // `PreLoadImageFromURL(url, 1)`; its answer, false for a missing object. `scale` is not used.
  static bool preload_image(engine::GameObject* obj, const std::string& url, float scale = 1.0f,
                            GameObjectImagePreloader::GameObjectSpriteLoaderDelegate luaCallback = nullptr);
};

}  // namespace NV::Third::Extension
