#pragma once
// Where a web image is shown on one scene object: a sprite target (UI image or sprite renderer) or a
// texture target (raw UI image, or a mesh renderer's own material). A handle refers to the object's
// display components through weak handles and owns none of them; it shows the placeholder until the
// image arrives, then the image, and tells its callback. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/object.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class WebSpriteTargetHandle;
class WebTextureTargetHandle;

class WebImageTargetHandle {
 public:
  virtual ~WebImageTargetHandle() = default;

  // The object's instance id; -1 until a target is set.
  int instanceID = -1;

  virtual bool is_avaliable() const { return false; }
  int get_instance_id() const { return instanceID; }
  virtual void set_place_holder() {}
  virtual void set_sprite_target(engine::GameObject* /*go*/, std::shared_ptr<engine::Sprite> /*placeHolder*/,
                                 std::function<void(bool, std::shared_ptr<engine::Sprite>, const std::string&,
                                                    const std::string&)> /*callback*/) {}
  virtual void set_texture_target(engine::GameObject* /*go*/,
                                  std::shared_ptr<engine::Texture2D> /*placeholder*/,
                                  std::function<void(bool, std::shared_ptr<engine::Texture2D>,
                                                     const std::string&, const std::string&)> /*callback*/) {}
  virtual bool is_texture_mode() const { return true; }
  virtual void on_texture(std::shared_ptr<engine::Texture2D> /*texture*/, const std::string& /*url*/,
                          const std::string& /*message*/) {}
  virtual void on_sprite(std::shared_ptr<engine::Sprite> /*sprite*/, const std::string& /*url*/,
                         const std::string& /*message*/) {}
  // The image could not be had: the placeholder stays and the callback hears (false, null, url, why).
  virtual void on_failure(const std::string& /*url*/, const std::string& /*message*/) {}
  virtual void destroy() {}
};

class WebSpriteTargetHandle final : public WebImageTargetHandle {
 public:
  using WebSpriteTargetHandleDelegate =
      std::function<void(bool result, std::shared_ptr<engine::Sprite> obj, const std::string& url,
                         const std::string& errorMessage)>;

  engine::Ref<engine::Image> image;
  engine::Ref<engine::SpriteRenderer> targetRender;
  std::shared_ptr<engine::Sprite> placeHolder;
  WebSpriteTargetHandleDelegate call_back;

  bool is_avaliable() const override { return image || targetRender; }
  void set_place_holder() override;
  // Takes the object's UI image, or else its sprite renderer.
  void set_sprite_target(engine::GameObject* go, std::shared_ptr<engine::Sprite> holder,
                         WebSpriteTargetHandleDelegate callback) override;
  bool is_texture_mode() const override { return false; }
  void on_sprite(std::shared_ptr<engine::Sprite> sprite, const std::string& url,
                 const std::string& message) override;
  void on_failure(const std::string& url, const std::string& message) override;
  void destroy() override;

 private:
  void Show(const std::shared_ptr<engine::Sprite>& sprite);
};

class WebTextureTargetHandle final : public WebImageTargetHandle {
 public:
  using WebTextureTargetHandleDelegate =
      std::function<void(bool result, std::shared_ptr<engine::Texture2D> obj, const std::string& url,
                         const std::string& errorMessage)>;

  WebTextureTargetHandleDelegate call_back;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  // The renderer's own material instance.
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::Texture2D> placeHolder;

  bool is_avaliable() const override { return rawImage || meshRenderer; }
  void set_place_holder() override;
  // Takes the object's raw UI image, or else its mesh renderer and that renderer's own material.
  void set_texture_target(engine::GameObject* go, std::shared_ptr<engine::Texture2D> holder,
                          WebTextureTargetHandleDelegate callback) override;
  bool is_texture_mode() const override { return true; }
  void on_texture(std::shared_ptr<engine::Texture2D> texture, const std::string& url,
                  const std::string& message) override;
  void on_failure(const std::string& url, const std::string& message) override;
  void destroy() override;

 private:
  void Show(const std::shared_ptr<engine::Texture2D>& texture);
};

}  // namespace NV::Third::Extension
