#pragma once
// Images given by URL on scene objects, for town scripts. Every URL is fetched once: all objects that ask
// for it share one request, one texture and one sprite. Images that decoded are kept on local storage
// (P/png/<MD5U of the URL>), so a later request loads from the disk cache instead of the network; a
// cached file that no longer decodes is deleted and the URL fetched again. Records that no object uses
// any more are destroyed 5 s of game time after the last object let go (a time scale of 0 holds them).
//
// The manager is a component on the scene object "AppRoot" (`shared_instance` is null without one); its
// download routines run there and stop with it. Downloads have a size cap (`maxDownloadBytes`); a body
// that is not a PNG or JPG, a network or HTTP error, or a refused URL tells every target (false, null,
// url, why) and leaves the record at state 0, so the next request retries. Callbacks always hear the URL
// that was asked for. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "extensions/WebTextureInfo.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"

namespace NV::Third::Extension {

class WebImageCacheManager : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "WebImageCacheManager"; }

  // Game seconds from the last release until unused records go.
  static constexpr float kCleanDelay = 5.0f;
  // Largest image body a download takes, in bytes.
  static inline std::uint64_t maxDownloadBytes = 16u << 20;

  // The live manager, else the one on "AppRoot" (added there when missing); null without "AppRoot".
  static WebImageCacheManager* shared_instance();
  // The live manager only; never makes one.
  static WebImageCacheManager* existing_instance();

  // Shared so that a download's routine keeps its record alive while callbacks run.
  std::map<std::string, std::shared_ptr<WebTextureInfo>> all_images_info;
  std::map<int, std::string> request_record_cache;
  bool dirty = false;
  float delay_time = 0.0f;

  // Shows the URL's image on `obj` (a sprite on its UI image or sprite renderer / a texture on its raw
  // image or mesh renderer), with `holder` until it arrives. `scale` is not used.
  void load_sprite(engine::GameObject* obj, const std::string& url,
                   std::shared_ptr<engine::Sprite> holder = nullptr,
                   WebSpriteTargetHandle::WebSpriteTargetHandleDelegate luaCallback = nullptr,
                   float scale = 1.0f);
  void load_texture(engine::GameObject* obj, const std::string& url,
                    std::shared_ptr<engine::Texture2D> holder = nullptr,
                    WebTextureTargetHandle::WebTextureTargetHandleDelegate luaCallback = nullptr);

  void remove_record(engine::GameObject* go);
  void remove_all_record_by_instance_id(int instanceID);
  void clean_info_for_go(engine::GameObject* go);
  void clean_info_by_instance_id(int instanceID);
  void remove_request_record(engine::GameObject* go);
  void remove_request_record_by_instance_id(int instanceID);
  void clean_info_for_go_by_url(engine::GameObject* go, const std::string& url);
  bool is_object_request_url(engine::GameObject* game, const std::string& url, bool texturemode) const;
  // The URL's record; with `created` a new one when there is none. Null for an empty URL.
  WebTextureInfo* get_image_info_by_url(const std::string& url, bool created);
  // P + "/png/" + MD5U(url).
  static std::string get_cached_file_name(const std::string& currentURL);
  // MD5 of the text's bytes as 32 upper-case hexadecimal digits.
  static std::string md5_encrypt(const std::string& strSource);
  // Writes `bytes` to a temporary file beside `savePath` and renames it into place, making the folder
  // first; false (and nothing changed at `savePath`) on failure.
  static bool write_to_file(std::span<const std::uint8_t> bytes, const std::string& savePath);
  void set_dirty(bool bl);

  void Update() override;
  void OnDestroy() override;

 private:
  template <typename Add>
  void Load(engine::GameObject* obj, const std::string& url, Add&& add);
  engine::Routine Download(std::string url, std::uint64_t generation);
  void Clean();

  std::uint64_t next_generation_ = 1;
  static inline engine::Ref<WebImageCacheManager> instance_;
};

// Added to every object that asks for an image: its destruction releases the object's targets.
class WebImageDestroyWatcher : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "WebImageDestroyWatcher"; }
  int instanceID = 0;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace NV::Third::Extension
