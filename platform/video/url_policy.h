#pragma once
// Which video addresses a player may open. A video URL is server data, so only three schemes pass:
// file, http and https. Local files must lie inside one of the app's folders (after resolving "..",
// links and percent escapes); "file:///android_asset/<path>" names a file of the app package. What
// passes is turned into the address handed to FFmpeg together with the protocols it may use, so that a
// redirect or a playlist can never reach another protocol.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace video {

struct ResolvedUrl {
  std::string address;    // for avformat_open_input
  std::string protocols;  // FFmpeg's protocol_whitelist
  bool https = false;     // certificate checks go with it
  bool local = false;
};

struct UrlRoots {
  std::vector<std::string> folders;  // the app's folders a local file may be in
  std::string packaged;              // where "file:///android_asset/" points
};

// The app's persistent, packaged and temporary folders, from the engine.
UrlRoots AppUrlRoots();

// Nothing, with the reason in `error`, for a refused address.
std::optional<ResolvedUrl> ResolveVideoUrl(std::string_view url, const UrlRoots& roots, std::string& error);

}  // namespace video
