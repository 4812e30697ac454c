#include "extensions/detail/media_url.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/text_case.h"

namespace NV::Third::Extension::detail {

namespace fs = std::filesystem;

std::optional<std::string> ConfinedAppFile(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  // Links and ".." are resolved first, so neither can lead out of a folder that the text names.
  const fs::path file = fs::weakly_canonical(fs::path(std::string(path)), ec);
  if (ec || !file.is_absolute()) return std::nullopt;
  for (const std::string* folder :
       {&engine::Application::persistentDataPath(), &engine::Application::streamingAssetsPath(),
        &engine::Application::temporaryCachePath()}) {
    if (folder->empty()) continue;
    const fs::path root = fs::weakly_canonical(fs::path(*folder), ec);
    if (!ec && engine::IsWithinFolder(root, file) && file != root) return file.string();
  }
  return std::nullopt;
}

std::optional<std::string> CheckedMediaUrl(std::string_view url, std::string_view what) {
  if (engine::StartsWithNoCase(url, "http://") || engine::StartsWithNoCase(url, "https://"))
    return std::string(url);
  if (engine::StartsWithNoCase(url, "file://")) {
    if (std::optional<std::string> file = ConfinedAppFile(url.substr(7))) return "file://" + *file;
    engine::Debug::LogError(std::string(what) +
                            ": refused a file outside the app's folders: " + std::string(url));
    return std::nullopt;
  }
  engine::Debug::LogError(std::string(what) +
                          ": refused a URL that is not http, https or file: " + std::string(url));
  return std::nullopt;
}

}  // namespace NV::Third::Extension::detail
