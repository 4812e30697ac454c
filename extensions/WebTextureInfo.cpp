#include "extensions/WebTextureInfo.h"

#include <utility>
#include <vector>

#include "core/NVLog.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

using NV::Game::Core::NVLog;

WebTextureInfo::WebTextureInfo(std::string u, std::string path)
    : url(std::move(u)), filePath(std::move(path)), texture(std::make_shared<engine::Texture2D>(2, 2)) {
  texture->set_name("create by system");
}

WebTextureInfo::~WebTextureInfo() {
  destroy();
}

WebTextureInfo::Targets& WebTextureInfo::Ensure(std::unique_ptr<Targets>& targets) {
  if (!targets) targets = std::make_unique<Targets>();
  return *targets;
}

bool WebTextureInfo::add_sprite_target(engine::GameObject* go, std::shared_ptr<engine::Sprite> placeHolder,
                                       WebSpriteTargetHandle::WebSpriteTargetHandleDelegate callback) {
  const int id = go->GetInstanceID();
  if (is_contain_obj(id, false)) return true;
  auto handle = std::make_unique<WebSpriteTargetHandle>();
  handle->set_sprite_target(go, std::move(placeHolder), std::move(callback));
  if (!handle->is_avaliable()) return false;
  handle->set_place_holder();
  WebSpriteTargetHandle* raw = handle.get();
  Ensure(spriteCachedTargets)[id] = std::move(handle);
  if (is_loaded_state()) raw->on_sprite(get_sprite(), url, "");
  return true;
}

bool WebTextureInfo::add_texture_target(engine::GameObject* go,
                                        std::shared_ptr<engine::Texture2D> placeHolder,
                                        WebTextureTargetHandle::WebTextureTargetHandleDelegate callback) {
  const int id = go->GetInstanceID();
  if (is_contain_obj(id, true)) return true;
  auto handle = std::make_unique<WebTextureTargetHandle>();
  handle->set_texture_target(go, std::move(placeHolder), std::move(callback));
  if (!handle->is_avaliable()) return false;
  handle->set_place_holder();
  WebTextureTargetHandle* raw = handle.get();
  Ensure(textureCachedTargets)[id] = std::move(handle);
  if (is_loaded_state()) raw->on_texture(texture, url, "");
  return true;
}

void WebTextureInfo::remove_target(int instanceID, bool texturemode) {
  std::unique_ptr<Targets>& targets = texturemode ? textureCachedTargets : spriteCachedTargets;
  if (!targets) return;
  const auto it = targets->find(instanceID);
  if (it == targets->end()) return;
  std::unique_ptr<WebImageTargetHandle> handle = std::move(it->second);
  targets->erase(it);
  NVLog::Print(std::string(texturemode ? "网络取图 清理请求记录texture:" : "网络取图 清理请求记录sprite:") +
               std::to_string(instanceID));
  handle->destroy();
}

void WebTextureInfo::clean_target(int instanceID) {
  remove_target(instanceID, true);
  remove_target(instanceID, false);
}

bool WebTextureInfo::is_contain_obj(int instanceID, bool texturemode) const {
  const std::unique_ptr<Targets>& targets = texturemode ? textureCachedTargets : spriteCachedTargets;
  return targets && targets->count(instanceID) > 0;
}

int WebTextureInfo::get_target_count() const {
  return static_cast<int>((textureCachedTargets ? textureCachedTargets->size() : 0) +
                          (spriteCachedTargets ? spriteCachedTargets->size() : 0));
}

std::shared_ptr<engine::Sprite> WebTextureInfo::get_sprite() {
  if (!sprite && texture) {
    sprite = engine::Sprite::Create(
        texture,
        engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        engine::Vector2{0.5f, 0.5f});
  }
  return sprite;
}

void WebTextureInfo::distribute(const std::string& requestedUrl, const std::string& message, bool success) {
  // Callbacks may add or remove targets (of this record too): walk a copy of the ids and look each up.
  const auto ids = [](const std::unique_ptr<Targets>& targets) {
    std::vector<int> out;
    if (targets)
      for (const auto& [id, _] : *targets) out.push_back(id);
    return out;
  };
  for (int id : ids(textureCachedTargets)) {
    if (!textureCachedTargets) break;
    const auto it = textureCachedTargets->find(id);
    if (it == textureCachedTargets->end()) continue;
    if (success)
      it->second->on_texture(texture, requestedUrl, message);
    else
      it->second->on_failure(requestedUrl, message);
  }
  for (int id : ids(spriteCachedTargets)) {
    if (!spriteCachedTargets) break;
    const auto it = spriteCachedTargets->find(id);
    if (it == spriteCachedTargets->end()) continue;
    if (success)
      it->second->on_sprite(get_sprite(), requestedUrl, message);
    else
      it->second->on_failure(requestedUrl, message);
  }
}

void WebTextureInfo::destroy() {
  for (std::unique_ptr<Targets>* targets : {&textureCachedTargets, &spriteCachedTargets}) {
    if (!*targets) continue;
    Targets taken = std::move(**targets);
    targets->reset();
    for (auto& [_, handle] : taken) handle->destroy();
  }
  if (sprite) engine::Object::DestroyImmediate(sprite.get());
  if (texture) engine::Object::DestroyImmediate(texture.get());
  sprite.reset();
  texture.reset();
}

}  // namespace NV::Third::Extension
