/*
 * Turns a video address into what FFmpeg may open, or into a refusal with its reason.
 * ResolveVideoUrl picks the branch by scheme; web addresses pass unchanged with a protocol list,
 * while every local form ends in LocalFile, which resolves the path and then tests it against the
 * allowed folders.
 */
#include "platform/video/url_policy.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/text_case.h"

namespace video {
namespace {

constexpr std::string_view kAndroidAsset = "file:///android_asset/";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes of a file URL's path; nothing for a broken escape or an escaped NUL.
std::optional<std::string> Unescape(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    // Both digits must exist: "%4" is refused, while "%2F" gives 2 * 16 + 15 = 47, a slash.
    // Decoding runs once, so "%252F" becomes "%2F".
    if (i + 2 >= path.size()) return std::nullopt;
    const int hi = HexValue(path[i + 1]);
    const int lo = HexValue(path[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

bool IsInside(const std::filesystem::path& file, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  // The folder is resolved like the file, or a link in the folder's own path would make its files
  // look outside.
  const auto root = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  return engine::IsWithinFolder(root, file);
}

std::optional<ResolvedUrl> LocalFile(const std::string& path, const UrlRoots& roots, std::string& error) {
  if (path.empty() || path.front() != '/') {
    error = "a local video needs an absolute path";
    return std::nullopt;
  }
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(path, ec);
  if (ec) {
    error = "the video path cannot be resolved";
    return std::nullopt;
  }
  for (const auto& folder : roots.folders) {
    // The resolved path is handed on, not the text that came in, so the path opened is the one
    // that was tested.
    if (IsInside(canonical, folder)) return ResolvedUrl{"file:" + canonical.string(), "file", false, true};
  }
  error = "the video file is outside the app's folders";
  return std::nullopt;
}

}  // namespace

UrlRoots AppUrlRoots() {
  using engine::Application;
  // The packaged folder appears twice because LocalFile tests packaged videos against the folder
  // list too.
  return {{Application::persistentDataPath(), Application::streamingAssetsPath(),
           Application::temporaryCachePath()},
          Application::streamingAssetsPath()};
}

std::optional<ResolvedUrl> ResolveVideoUrl(std::string_view url, const UrlRoots& roots, std::string& error) {
  if (url.empty()) {
    error = "no video address";
    return std::nullopt;
  }
  for (char c : url) {
    // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed and count as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      error = "the video address holds control characters";
      return std::nullopt;
    }
  }
  if (engine::StartsWithNoCase(url, "https://"))
    return ResolvedUrl{std::string(url), "https,tls,tcp", true, false};
  if (engine::StartsWithNoCase(url, "http://"))
    return ResolvedUrl{std::string(url), "http,tcp", false, false};
  if (engine::StartsWithNoCase(url, kAndroidAsset)) {
    const auto relative = Unescape(url.substr(kAndroidAsset.size()));
    if (!relative || !engine::IsSafeRelativePath(*relative) || roots.packaged.empty()) {
      error = "the packaged video path is not a plain relative path";
      return std::nullopt;
    }
    return LocalFile(engine::JoinPath(roots.packaged, *relative), roots, error);
  }
  if (engine::StartsWithNoCase(url, "file://")) {
    const auto path = Unescape(url.substr(7));
    if (!path) {
      error = "the video path has a broken escape";
      return std::nullopt;
    }
    return LocalFile(*path, roots, error);
  }
  // A bare path is not unescaped: a percent sign in it is part of the name.
  if (url.front() == '/') return LocalFile(std::string(url), roots, error);
  error = "only file, http and https videos are played";
  return std::nullopt;
}

}  // namespace video
