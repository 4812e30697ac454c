#pragma once
// One URL's record in the web image cache: its texture (2 x 2 until the image is decoded into it), its
// sprite made on first need, and the targets that show it, by object instance id and mode. The record
// owns its texture, sprite and handles. Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "extensions/WebImageTargetHandle.h"

namespace NV::Third::Extension {

class WebTextureInfo {
 public:
  explicit WebTextureInfo(std::string url, std::string filePath);
  ~WebTextureInfo();
  WebTextureInfo(const WebTextureInfo&) = delete;
  WebTextureInfo& operator=(const WebTextureInfo&) = delete;

  std::string url;
  std::string filePath;
  // 0 init, 1 requesting, 2 loaded.
  std::int32_t state = 0;
  std::shared_ptr<engine::Texture2D> texture;
  std::shared_ptr<engine::Sprite> sprite;
  std::unique_ptr<std::map<int, std::unique_ptr<WebImageTargetHandle>>> textureCachedTargets;
  std::unique_ptr<std::map<int, std::unique_ptr<WebImageTargetHandle>>> spriteCachedTargets;
  // Which download owns the record's outcome: a record made again for the same URL ignores an older one.
  std::uint64_t generation = 0;

  // A target for `go` unless it has one in that mode; false when the object shows neither kind of image
  // (nothing is kept then). A loaded record shows its image at once.
  bool add_sprite_target(engine::GameObject* go, std::shared_ptr<engine::Sprite> placeHolder,
                         WebSpriteTargetHandle::WebSpriteTargetHandleDelegate callback);
  bool add_texture_target(engine::GameObject* go, std::shared_ptr<engine::Texture2D> placeHolder,
                          WebTextureTargetHandle::WebTextureTargetHandleDelegate callback);
  void remove_target(int instanceID, bool texturemode);
  void clean_target(int instanceID);
  bool is_have_target() const { return get_target_count() > 0; }
  bool is_contain_obj(int instanceID, bool texturemode) const;
  int get_target_count() const;
  std::shared_ptr<engine::Sprite> get_sprite();
  // Hands the decoded texture (and the sprite, to sprite targets) to every target; `url` is the one
  // asked for.
  void distribute(const std::string& requestedUrl, const std::string& message, bool success);
  void destroy();

  bool is_init_state() const { return state == 0; }
  bool is_requesting_state() const { return state == 1; }
  bool is_loaded_state() const { return state == 2; }
  void set_as_init_state() { state = 0; }
  void set_as_requesting_state() { state = 1; }
  void set_as_loaded_state() { state = 2; }

 private:
  using Targets = std::map<int, std::unique_ptr<WebImageTargetHandle>>;
  static Targets& Ensure(std::unique_ptr<Targets>& targets);
};

}  // namespace NV::Third::Extension
