/*
 * Fetches an image to disk ahead of its display. PreLoadImageFromURL works out the cache paths
 * and, when the wanted file is absent, starts Download, which checks the URL, waits for the body,
 * decodes it and writes the full image, then any scaled copy. The component serves one load: each
 * way out of the routine reports the result and then destroys it.
 */
#include "extensions/GameObjectImagePreloader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/NVLog.h"
#include "extensions/WebImageCacheManager.h"
#include "extensions/detail/media_url.h"
#include "platform/engine/web/web_request.h"

namespace NV::Third::Extension {
namespace {

using NV::Game::Core::NVLog;

// The shortest form of a float fits well within 32 characters, so the error code is not checked.
// to_chars writes no terminating null, hence the end pointer.
std::string ScaleText(float scale) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, scale);
  return std::string(buffer, result.ptr);
}

// Matches anywhere in the text, so "a.PNG?v=2" and "/png/a.jpg" both count. The unsigned char
// parameter keeps std::tolower defined for bytes above 127.
bool ContainsPngNoCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("png") != std::string::npos;
}

}  // namespace

std::string GameObjectImagePreloader::Md5Encrypt(const std::string& strSource) {
  return WebImageCacheManager::md5_encrypt(strSource);
}

std::string GameObjectImagePreloader::GetCacheFileName(const std::string& currentURL) {
  return WebImageCacheManager::get_cached_file_name(currentURL);
}

std::string GameObjectImagePreloader::ScaledCacheFileName(const std::string& currentURL, float scale) {
  return GetCacheFileName(currentURL + "x" + ScaleText(scale));
}

bool GameObjectImagePreloader::WriteFileTo(std::span<const std::uint8_t> bytes, const std::string& savePath) {
  return WebImageCacheManager::write_to_file(bytes, savePath);
}

void GameObjectImagePreloader::Report(bool result, const std::string& reportUrl, float min,
                                      const std::string& errorMessage) {
  if (callback) callback(result, reportUrl, min, errorMessage);
}

std::shared_ptr<engine::Texture2D> GameObjectImagePreloader::Resize(const engine::Texture2D& source,
                                                                    int newWidth, int newHeight) {
  newWidth = std::max(1, newWidth);
  newHeight = std::max(1, newHeight);
  auto out = std::make_shared<engine::Texture2D>(newWidth, newHeight);
  const std::vector<engine::Color32> pixels = source.GetPixels32();
  std::vector<engine::Color32> resized(static_cast<std::size_t>(newWidth) * newHeight);
  const int sw = source.width(), sh = source.height();
  for (int y = 0; y < newHeight; ++y) {
    // Samples at the centre of each target pixel: from 4 rows to 2, y = 0 gives 0.5 * 4 / 2 = 1
    // and y = 1 gives 3. The min keeps the index within the last row.
    const int sy = std::min(sh - 1, static_cast<int>((y + 0.5) * sh / newHeight));
    for (int x = 0; x < newWidth; ++x) {
      const int sx = std::min(sw - 1, static_cast<int>((x + 0.5) * sw / newWidth));
      resized[static_cast<std::size_t>(y) * newWidth + x] = pixels[static_cast<std::size_t>(sy) * sw + sx];
    }
  }
  out->SetPixels32(resized);
  out->Apply();
  return out;
}

bool GameObjectImagePreloader::PreLoadImageFromURL(const std::string& imageUrl, float minScale) {
  // NaN would pass through std::clamp unchanged, so it is mapped to 1 first. A scale of 0 becomes
  // 0.01, and 3 becomes 1, which uses the full image's path.
  const float scale = std::isnan(minScale) ? 1.0f : std::clamp(minScale, 0.01f, 1.0f);
  const std::string fullPath = GetCacheFileName(imageUrl);
  const std::string scaledPath = scale < 1.0f ? ScaledCacheFileName(imageUrl, scale) : fullPath;
  std::error_code ec;
  if (std::filesystem::is_regular_file(scaledPath, ec)) {
    engine::Object::Destroy(this, 0.1f);
    return true;
  }
  if (!ondownloading) {
    ondownloading = true;
    StartCoroutine(Download(imageUrl, scale, fullPath, scaledPath));
  }
  return false;
}

// Reports before destroying, so the callback still has a live component. The routine must return
// right after calling this.
void GameObjectImagePreloader::Fail(const std::string& imageUrl, float scale, const std::string& why) {
  NVLog::Print("[GameObjectImagePreloader] " + why + " " + imageUrl);
  Report(false, imageUrl, scale, why);
  engine::Object::Destroy(this);
}

engine::Routine GameObjectImagePreloader::Download(std::string imageUrl, float scale, std::string fullPath,
                                                   std::string scaledPath) {
  const std::optional<std::string> checked = detail::CheckedMediaUrl(imageUrl, "[GameObjectImagePreloader]");
  if (!checked) {
    ondownloading = false;
    Fail(imageUrl, scale, "Refused URL");
    co_return;
  }
  auto request = engine::WebRequest::Get(*checked);
  request->maxDownloadBytes = WebImageCacheManager::maxDownloadBytes;
  co_await std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
  ondownloading = false;
  if (request->result() != engine::WebRequestResult::Success) {
    const std::string error = request->error();
    request->Dispose();
    Fail(imageUrl, scale, error);
    co_return;
  }
  const auto data = request->downloadHandler()->data();
  // Copied before Dispose(), since the data belongs to the request's handler.
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  request->Dispose();
  auto decoded = std::make_shared<engine::Texture2D>(2, 2);
  std::string decodeError;
  // Decoding comes before writing, so an error page sent with a success status does not reach the
  // cache.
  if (bytes.empty() || !decoded->LoadImage(bytes, false, &decodeError)) {
    Fail(imageUrl, scale, "The answer is not an image" + (decodeError.empty() ? "" : ": " + decodeError));
    co_return;
  }
  if (!WriteFileTo(bytes, fullPath)) {
    Fail(imageUrl, scale, "Cannot write " + fullPath);
    co_return;
  }
  if (scale < 1.0f) {
    // Rounded down but at least 1: at scale 0.01 a width of 150 gives 1, and a width of 50 gives
    // 0, raised to 1.
    const int w = std::max(1, static_cast<int>(std::floor(scale * decoded->width())));
    const int h = std::max(1, static_cast<int>(std::floor(scale * decoded->height())));
    std::shared_ptr<engine::Texture2D> resized = Resize(*decoded, w, h);
    const std::vector<std::uint8_t> encoded =
        ContainsPngNoCase(url) ? resized->EncodeToPNG() : resized->EncodeToJPG();
    engine::Object::DestroyImmediate(resized.get());
    // The full image is already on disk here and stays there when the scaled copy fails.
    if (encoded.empty() || !WriteFileTo(encoded, scaledPath)) {
      Fail(imageUrl, scale, "Cannot write " + scaledPath);
      co_return;
    }
  }
  Report(true, imageUrl, scale, scale < 1.0f ? scaledPath : fullPath);
  engine::Object::Destroy(this);
}

}  // namespace NV::Third::Extension
