/*
 * Turns a settings path into a file path within the app's folders, or refuses it. An empty path
 * means the default file, a relative one is joined to the persistent folder, and an absolute one
 * may also lie in the cache folder. The checks work on the path's text, so the file need not
 * exist.
 */
#include "platform/savestore/detail/paths.h"

#include "platform/engine/application.h"
#include "platform/savestore/settings.h"

namespace savestore::detail {
namespace {

std::filesystem::path NormalFolder(const std::string& folder) {
  std::filesystem::path p = std::filesystem::path(folder).lexically_normal();
  // Normalising keeps a trailing slash: "/data/app/" has no file name, so its parent "/data/app"
  // is taken.
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

// True when `file` (normalised) lies strictly below `folder`.
bool IsBelow(const std::filesystem::path& file, const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  // Compares whole segments: "/data/app2/x" seen from "/data/app" is "../app2/x" and is refused,
  // though the text prefix matches.
  const std::filesystem::path rel = file.lexically_relative(folder);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

Error Refused(const std::string& path, const char* why) {
  return {ErrorCode::InvalidArgument, "save file path \"" + path + "\" refused: " + why};
}

}  // namespace

Result<std::filesystem::path> ResolvePath(const std::string& path) {
  const std::filesystem::path persistent = NormalFolder(engine::Application::persistentDataPath());
  if (path.empty()) return persistent / kDefaultFileName;

  const std::filesystem::path given(path);
  std::filesystem::path file;
  if (given.is_absolute()) {
    file = given.lexically_normal();
    const std::filesystem::path cache = NormalFolder(engine::Application::temporaryCachePath());
    if (!IsBelow(file, persistent) && !IsBelow(file, cache))
      return Refused(path, "outside the app's folders");
  } else {
    // Checked before normalising, which would fold "a/../b" into "b" and hide the segment.
    for (const auto& part : given)
      if (part == "..") return Refused(path, "a \"..\" segment");
    file = (persistent / given).lexically_normal();
    if (!IsBelow(file, persistent)) return Refused(path, "outside the persistent folder");
  }
  if (!file.has_filename() || file.filename() == "." || file.filename() == "..")
    return Refused(path, "names a folder");
  return file;
}

}  // namespace savestore::detail
