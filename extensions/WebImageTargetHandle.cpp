/*
 * Puts a web image, or its placeholder, on the display component of one scene object and reports
 * the outcome to a callback. The set_..._target call comes first: it picks the component that the
 * later calls act on. After that the handle receives either an image or a failure, and destroy
 * blanks the display and drops what was held. The sprite and texture handles follow the same
 * pattern.
 */
#include "extensions/WebImageTargetHandle.h"

#include <utility>

#include "core/NVLog.h"
#include "platform/engine/game_object.h"

namespace NV::Third::Extension {

using NV::Game::Core::NVLog;

// At most one of the two is set by set_sprite_target. With neither, nothing is drawn; a null
// sprite clears the display.
void WebSpriteTargetHandle::Show(const std::shared_ptr<engine::Sprite>& sprite) {
  if (image) image->set_sprite(sprite);
  if (targetRender) targetRender->set_sprite(sprite);
}

void WebSpriteTargetHandle::set_place_holder() {
  Show(placeHolder);
}

void WebSpriteTargetHandle::set_sprite_target(engine::GameObject* go, std::shared_ptr<engine::Sprite> holder,
                                              WebSpriteTargetHandleDelegate callback) {
  // The id is stored even when no fitting component is found; is_avaliable is then false, yet the
  // callback can still be called.
  instanceID = go->GetInstanceID();
  if (auto* found = go->GetComponent<engine::Image>())
    image = found;
  else if (auto* renderer = go->GetComponent<engine::SpriteRenderer>())
    targetRender = renderer;
  placeHolder = std::move(holder);
  call_back = std::move(callback);
}

// The image is put up before the callback runs, so the callback may replace it. A null sprite
// blanks the display and is reported as false.
void WebSpriteTargetHandle::on_sprite(std::shared_ptr<engine::Sprite> sprite, const std::string& url,
                                      const std::string& message) {
  Show(sprite);
  // Copied first: the callback may remove this very target.
  const WebSpriteTargetHandleDelegate callback = call_back;
  if (callback) callback(sprite != nullptr, sprite, url, message);
}

void WebSpriteTargetHandle::on_failure(const std::string& url, const std::string& message) {
  // Copied for the same reason as in on_sprite; no member is touched after the call.
  const WebSpriteTargetHandleDelegate callback = call_back;
  if (callback) callback(false, nullptr, url, message);
}

// Blanks the display whether it shows the image or the placeholder, and does not run the callback.
// With the references reset, a second call changes nothing.
void WebSpriteTargetHandle::destroy() {
  placeHolder.reset();
  if (image) {
    image->set_sprite(nullptr);
    NVLog::Print("网络取图 删除Image图片");
  }
  if (targetRender) {
    targetRender->set_sprite(nullptr);
    NVLog::Print("网络取图 删除targetRender图片");
  }
  image.reset();
  targetRender.reset();
  call_back = nullptr;
}

void WebTextureTargetHandle::Show(const std::shared_ptr<engine::Texture2D>& texture) {
  if (rawImage) rawImage->set_texture(texture);
  if (material) material->set_mainTexture(texture);
}

void WebTextureTargetHandle::set_place_holder() {
  Show(placeHolder);
}

void WebTextureTargetHandle::set_texture_target(engine::GameObject* go,
                                                std::shared_ptr<engine::Texture2D> holder,
                                                WebTextureTargetHandleDelegate callback) {
  instanceID = go->GetInstanceID();
  if (auto* found = go->GetComponent<engine::RawImage>()) {
    rawImage = found;
  } else if (auto* renderer = go->GetComponent<engine::MeshRenderer>()) {
    meshRenderer = renderer;
    // Kept beside the renderer so that Show can set the texture directly on this material.
    material = renderer->material();
  }
  placeHolder = std::move(holder);
  call_back = std::move(callback);
}

void WebTextureTargetHandle::on_texture(std::shared_ptr<engine::Texture2D> texture, const std::string& url,
                                        const std::string& message) {
  Show(texture);
  const WebTextureTargetHandleDelegate callback = call_back;
  if (callback) callback(texture != nullptr, texture, url, message);
}

void WebTextureTargetHandle::on_failure(const std::string& url, const std::string& message) {
  const WebTextureTargetHandleDelegate callback = call_back;
  if (callback) callback(false, nullptr, url, message);
}

void WebTextureTargetHandle::destroy() {
  placeHolder.reset();
  if (rawImage) {
    rawImage->set_texture(nullptr);
    NVLog::Print("网络取图 删除rawImage纹理");
  }
  rawImage.reset();
  // The material is owned jointly and can outlive its renderer, so it is cleared on its own
  // account.
  if (material) {
    material->SetTexture(engine::Material::kMainTex, nullptr);
    NVLog::Print("网络取图 删除material纹理");
  }
  material.reset();
  if (meshRenderer) {
    // The renderer may by now carry another material than the one held, or none, hence the
    // separate clearing and the null check.
    if (const auto& own = meshRenderer->sharedMaterial()) own->set_mainTexture(nullptr);
    NVLog::Print("网络取图 删除meshRenderer纹理");
  }
  meshRenderer.reset();
  call_back = nullptr;
}

}  // namespace NV::Third::Extension
