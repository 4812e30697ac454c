#pragma once
// Downloads an image into the web image cache's disk cache before it is shown, optionally with a
// downscaled copy, on a short-lived component that removes itself when done. Files are written through a
// temporary file and a rename (the folder made first); only a body that decodes as an image is kept. A
// failure (network, HTTP, not an image, a failed write) calls back (false, url, scale, why) and removes
// the component. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/media/texture2d.h"
#include "platform/engine/mono_behaviour.h"

namespace NV::Third::Extension {

class GameObjectImagePreloader : public engine::MonoBehaviour {
 public:
  // (result, url, scale, errorMessage): on success `errorMessage` is the path written for the caller
  // (the scaled copy below scale 1, else the full image); on failure the reason.
  using GameObjectSpriteLoaderDelegate =
      std::function<void(bool result, const std::string& url, float min, const std::string& errorMessage)>;

  std::string_view TypeName() const override { return "GameObjectImagePreloader"; }

  GameObjectSpriteLoaderDelegate callback;
  std::string url;
  bool ondownloading = false;

  // True when the wanted file is on disk already (the component then goes 0.1 s later, no callback);
  // false when a download was started or runs already. `minScale` is clamped to [0.01, 1].
  bool PreLoadImageFromURL(const std::string& imageUrl, float minScale = 1.0f);
  void Report(bool result, const std::string& reportUrl, float min, const std::string& errorMessage);
  static std::string GetCacheFileName(const std::string& currentURL);
  static std::string Md5Encrypt(const std::string& strSource);
  // The cache path of the scaled copy: the text "<url>x<scale>", the scale written the same way
  // whatever the device's language (shortest round-trip form: 0.5, 0.01).
  static std::string ScaledCacheFileName(const std::string& currentURL, float scale);
  // `source` drawn into `newWidth` x `newHeight` with point filtering (each side at least 1).
  static std::shared_ptr<engine::Texture2D> Resize(const engine::Texture2D& source, int newWidth,
                                                   int newHeight);
  static bool WriteFileTo(std::span<const std::uint8_t> bytes, const std::string& savePath);

 private:
  engine::Routine Download(std::string imageUrl, float scale, std::string fullPath, std::string scaledPath);
  void Fail(const std::string& imageUrl, float scale, const std::string& why);
};

}  // namespace NV::Third::Extension
