/*
 * Fetches images by URL, keeps one shared record per URL and hands the outcome to the scene
 * objects registered on it. load_sprite and load_texture both go through Load, which ties the
 * object to its current URL, registers a target and starts Download when the record is idle.
 * Download tries the disk cache, then the network, and distributes the result. Releasing an object
 * marks the manager dirty, and Update later lets Clean sweep the records without targets. The map
 * may change while a transfer runs, so Download looks its record up again after waiting.
 */
#include "extensions/WebImageCacheManager.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/NVLog.h"
#include "extensions/detail/media_url.h"
#include "platform/engine/application.h"
#include "platform/engine/file_replace.h"
#include "platform/engine/game_object.h"
#include "platform/engine/md5.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/web/web_request.h"

namespace NV::Third::Extension {
namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;

constexpr const char* kAppRoot = "AppRoot";

// Outcome of one transfer. Download also clears `ok` when network bytes arrive but do not decode,
// so false covers both kinds of failure.
struct Fetched {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

}  // namespace

WebImageCacheManager* WebImageCacheManager::existing_instance() {
  return instance_.get();
}

WebImageCacheManager* WebImageCacheManager::shared_instance() {
  if (WebImageCacheManager* live = instance_.get()) return live;
  engine::GameObject* root = engine::GameObject::Find(kAppRoot);
  if (!root) return nullptr;
  // A component already on the root is adopted before a new one is added, so its records stay in
  // use.
  WebImageCacheManager* manager = root->GetComponent<WebImageCacheManager>();
  if (!manager) manager = root->AddComponent<WebImageCacheManager>();
  instance_ = manager;
  return manager;
}

std::string WebImageCacheManager::md5_encrypt(const std::string& strSource) {
  return engine::Md5HexUpper(strSource);
}

std::string WebImageCacheManager::get_cached_file_name(const std::string& currentURL) {
  return engine::Application::persistentDataPath() + "/png/" + md5_encrypt(currentURL);
}

bool WebImageCacheManager::write_to_file(std::span<const std::uint8_t> bytes, const std::string& savePath) {
  std::string why;
  if (engine::ReplaceFileContents(savePath, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                  &why))
    return true;
  NVLog::Error("网络取图 写入缓存失败:" + savePath + " " + why);
  return false;
}

// The map owns the record and the returned pointer is borrowed: look it up again after anything
// that may run callbacks or Clean.
WebTextureInfo* WebImageCacheManager::get_image_info_by_url(const std::string& url, bool created) {
  if (url.empty()) return nullptr;
  if (const auto it = all_images_info.find(url); it != all_images_info.end()) return it->second.get();
  if (!created) return nullptr;
  auto record = std::make_shared<WebTextureInfo>(url, get_cached_file_name(url));
  WebTextureInfo* raw = record.get();
  all_images_info.emplace(url, std::move(record));
  return raw;
}

// Common path of sprite and texture requests. An object has one current URL here: asking for B
// after A drops its target on A before one is added on B, so a late A does not overwrite B. Asking
// for the same URL again likewise drops the earlier target first.
template <typename Add>
void WebImageCacheManager::Load(engine::GameObject* obj, const std::string& url, Add&& add) {
  if (!engine::IsAlive(obj)) return;
  const int id = obj->GetInstanceID();
  if (const auto it = request_record_cache.find(id); it != request_record_cache.end()) {
    const std::string previous = it->second;
    request_record_cache.erase(it);
    NVLog::Print("网络取图 清理之前的请求" + obj->name() + " " + url);
    // The old record may already have been swept, hence a lookup that creates nothing.
    if (WebTextureInfo* old = get_image_info_by_url(previous, false)) old->clean_target(id);
  }
  request_record_cache[id] = url;
  if (!obj->GetComponent<WebImageDestroyWatcher>()) obj->AddComponent<WebImageDestroyWatcher>();
  WebTextureInfo* record = get_image_info_by_url(url, true);
  if (!record) return;
  add(*record);
  // A callback run by `add` may have released the record.
  record = get_image_info_by_url(url, false);
  // Only an idle record starts a download; an object that asks while a transfer runs just joins
  // the targets. State and generation are set before the routine starts, because Download compares
  // the generation.
  if (record && record->is_init_state()) {
    record->set_as_requesting_state();
    record->generation = next_generation_++;
    StartCoroutine(Download(url, record->generation));
  }
}

void WebImageCacheManager::load_sprite(engine::GameObject* obj, const std::string& url,
                                       std::shared_ptr<engine::Sprite> holder,
                                       WebSpriteTargetHandle::WebSpriteTargetHandleDelegate luaCallback,
                                       float) {
  // Load runs this lambda before it returns and at most once, so capturing by reference and moving
  // the arguments out is fine.
  Load(obj, url, [&](WebTextureInfo& record) {
    record.add_sprite_target(obj, std::move(holder), std::move(luaCallback));
  });
}

void WebImageCacheManager::load_texture(engine::GameObject* obj, const std::string& url,
                                        std::shared_ptr<engine::Texture2D> holder,
                                        WebTextureTargetHandle::WebTextureTargetHandleDelegate luaCallback) {
  Load(obj, url, [&](WebTextureInfo& record) {
    record.add_texture_target(obj, std::move(holder), std::move(luaCallback));
  });
}

namespace {

// One GET of `url` whose body is kept in memory, bounded by the cache's cap.
engine::Routine Fetch(std::string url, Fetched& out) {
  auto request = engine::WebRequest::Get(url);
  request->maxDownloadBytes = WebImageCacheManager::maxDownloadBytes;
  co_await std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
  out.ok = request->result() == engine::WebRequestResult::Success;
  if (out.ok) {
    // The body is copied out before Dispose, as the caller decodes and stores it after the request
    // is gone.
    const auto data = request->downloadHandler()->data();
    out.bytes.assign(data.begin(), data.end());
    // A successful transfer without a body counts as a failure, so Download neither decodes nor
    // caches it.
    if (out.bytes.empty()) {
      out.ok = false;
      out.error = "The answer is empty";
    }
  } else {
    out.error = request->error();
  }
  request->Dispose();
}

}  // namespace

// Takes the URL by value because the routine outlives the call that started it. A cached file that
// loads and decodes skips the network; otherwise one network attempt follows, and its failure is
// final for this run.
engine::Routine WebImageCacheManager::Download(std::string url, std::uint64_t generation) {
  // Held, not borrowed: a callback may release the record or destroy the manager while it is told.
  const auto current = [&]() -> std::shared_ptr<WebTextureInfo> {
    const auto it = all_images_info.find(url);
    // The generation tells a record from a later one under the same URL. If record 1 is swept
    // during its transfer and a new request makes record 2, the first routine finds 2 here, gets
    // null and ends without touching it.
    if (it == all_images_info.end() || it->second->generation != generation) return nullptr;
    return it->second;
  };
  const std::string filePath = get_cached_file_name(url);
  std::error_code ec;
  Fetched fetched;
  // An error while probing the path reads as "no file", which leads to the network.
  bool fromDisk = fs::is_regular_file(filePath, ec);
  if (fromDisk) {
    NVLog::Print("网络取图 本地加载:" + url);
    co_await Fetch("file://" + filePath, fetched);
  }
  std::shared_ptr<WebTextureInfo> record = current();
  if (!record) co_return;
  std::string decodeError;
  if (fromDisk && !(fetched.ok && record->texture->LoadImage(fetched.bytes, false, &decodeError))) {
    // A cached file that no longer decodes is thrown away; the image comes from the network again.
    NVLog::Warning("网络取图 缓存损坏，重新下载:" + url);
    // A failed removal is ignored: a successful download replaces the file anyway.
    fs::remove(filePath, ec);
    fromDisk = false;
  }
  if (!fromDisk) {
    const std::optional<std::string> checked = detail::CheckedMediaUrl(url, "[WebImageCacheManager]");
    fetched = {};
    if (checked) {
      NVLog::Print("网络取图 网络加载:" + url);
      co_await Fetch(*checked, fetched);
    } else {
      fetched.error = "Refused URL";
    }
    record = current();
    if (!record) co_return;
    decodeError.clear();
    if (fetched.ok && !record->texture->LoadImage(fetched.bytes, false, &decodeError)) {
      fetched.ok = false;
      fetched.error = "The answer is not an image: " + decodeError;
    }
    if (!fetched.ok) {
      NVLog::Print("网络取图 加载失败:" + url + " " + fetched.error);
      // Back to the initial state before the targets are told, so a callback that asks for this
      // URL again can start a new download.
      record->set_as_init_state();
      record->distribute(url, fetched.error, false);
      co_return;
    }
  }
  record->texture->Apply();
  record->texture->set_name(url);
  // Set before distribute, so a callback asking for the same URL finds a loaded record and starts
  // no second download. A failed cache write is only logged; the targets still get the image.
  record->set_as_loaded_state();
  // Only bytes that decoded are kept, and only those that came from the network need writing.
  if (!fromDisk) write_to_file(fetched.bytes, filePath);
  record->distribute(url, "", true);
}

void WebImageCacheManager::remove_record(engine::GameObject* go) {
  if (go) remove_all_record_by_instance_id(go->GetInstanceID());
}

// Full release of one object: its targets on all records, its current-URL entry, and a restart of
// the sweep delay.
void WebImageCacheManager::remove_all_record_by_instance_id(int instanceID) {
  clean_info_by_instance_id(instanceID);
  remove_request_record_by_instance_id(instanceID);
  set_dirty(true);
}

// Drops the targets only; the object's entry in `request_record_cache` stays.
void WebImageCacheManager::clean_info_for_go(engine::GameObject* go) {
  if (go) clean_info_by_instance_id(go->GetInstanceID());
}

void WebImageCacheManager::clean_info_by_instance_id(int instanceID) {
  for (auto& [_, record] : all_images_info) record->clean_target(instanceID);
}

void WebImageCacheManager::remove_request_record(engine::GameObject* go) {
  if (go) remove_request_record_by_instance_id(go->GetInstanceID());
}

void WebImageCacheManager::remove_request_record_by_instance_id(int instanceID) {
  request_record_cache.erase(instanceID);
}

void WebImageCacheManager::clean_info_for_go_by_url(engine::GameObject* go, const std::string& url) {
  if (!go) return;
  if (WebTextureInfo* record = get_image_info_by_url(url, false)) record->clean_target(go->GetInstanceID());
}

bool WebImageCacheManager::is_object_request_url(engine::GameObject* game, const std::string& url,
                                                 bool texturemode) const {
  if (!game) return false;
  const auto it = all_images_info.find(url);
  return it != all_images_info.end() && it->second->is_contain_obj(game->GetInstanceID(), texturemode);
}

// Each true restarts the full delay: releases at 0 s and 3 s lead to a sweep at about 8 s, not 5
// s. False cancels a pending sweep.
void WebImageCacheManager::set_dirty(bool bl) {
  dirty = bl;
  if (bl) delay_time = kCleanDelay;
}

void WebImageCacheManager::Update() {
  if (!dirty) return;
  delay_time -= engine::Time::deltaTime();
  if (delay_time <= 0.0f) Clean();
}

// Sweeps records without targets, including one whose download is still running; that routine then
// finds no record and stops. Files on disk stay, so a later request can load from there.
void WebImageCacheManager::Clean() {
  dirty = false;
  for (auto it = all_images_info.begin(); it != all_images_info.end();) {
    if (it->second->is_have_target()) {
      ++it;
      continue;
    }
    NVLog::Print("网络取图 清理textureinfo " + it->first);
    // Taken out of the map before destroy, so the record stays alive for the call while lookups no
    // longer find it.
    std::shared_ptr<WebTextureInfo> record = std::move(it->second);
    it = all_images_info.erase(it);
    record->destroy();
  }
  engine::Resources::UnloadUnusedAssets();
  NVLog::Print("网络取图 清理缓存 剩余数量:" + std::to_string(all_images_info.size()));
}

void WebImageCacheManager::OnDestroy() {
  // Handles refer to other objects' components; release them before the records go.
  std::map<std::string, std::shared_ptr<WebTextureInfo>> records = std::move(all_images_info);
  // A moved-from map has unspecified contents; clearing it ensures that lookups made during the
  // destroy calls find nothing.
  all_images_info.clear();
  for (auto& [_, record] : records) record->destroy();
  if (instance_.get() == this) instance_.reset();
}

void WebImageDestroyWatcher::Awake() {
  instanceID = gameObject()->GetInstanceID();
}

void WebImageDestroyWatcher::OnDestroy() {
  // The id is zero if Awake never ran; the object is then asked directly.
  const int id = instanceID != 0 ? instanceID : gameObject()->GetInstanceID();
  // Only a manager that exists can hold targets of this object; none is made for the clean-up.
  if (WebImageCacheManager* manager = WebImageCacheManager::existing_instance())
    manager->remove_all_record_by_instance_id(id);
}

}  // namespace NV::Third::Extension
