/*
 * Decides whether a path lies inside the app's folders, and moves files. Both sides are resolved
 * before they are compared, so a link that leads out of a folder does not count as inside it.
 * Confine tries the folders in turn through ConfineTo, and ConfineFile narrows its answer to paths
 * that can name a file. MoveFile does no confinement of its own.
 */
#include "platform/host/detail/app_folders.h"

#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/safe_path.h"

namespace host::detail {
namespace fs = std::filesystem;

namespace {

// Absolute, without "." and "..", with the links of its existing part resolved.
std::optional<fs::path> Resolve(const fs::path& path) {
  if (path.empty() || !path.is_absolute()) return std::nullopt;
  std::error_code ec;
  // Accepts a path whose last parts do not exist yet, so a file about to be created can be checked
  // too.
  fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  return resolved.lexically_normal();
}

}  // namespace

AppFolders AppFolders::Current() {
  return {
      .persistent = engine::Application::persistentDataPath(),
      .temporary = engine::Application::temporaryCachePath(),
      .packaged = engine::Application::streamingAssetsPath(),
  };
}

std::optional<fs::path> AppFolders::ConfineTo(const fs::path& folder, const fs::path& path) {
  if (folder.empty()) return std::nullopt;
  const std::optional<fs::path> root = Resolve(folder);
  const std::optional<fs::path> resolved = Resolve(path);
  if (!root || !resolved || !engine::IsWithinFolder(*root, *resolved)) return std::nullopt;
  return resolved;
}

std::optional<fs::path> AppFolders::Confine(std::string_view path, Access access) const {
  if (path.empty()) return std::nullopt;
  const fs::path target{std::string(path)};
  for (const fs::path* folder : {&persistent, &temporary}) {
    if (auto inside = ConfineTo(*folder, target)) return inside;
  }
  if (access == Access::kRead) return ConfineTo(packaged, target);
  return std::nullopt;
}

std::optional<fs::path> AppFolders::ConfineFile(std::string_view path) const {
  std::optional<fs::path> file = Confine(path, Access::kWrite);
  if (!file) return std::nullopt;
  for (const fs::path* folder : {&persistent, &temporary}) {
    if (folder->empty()) continue;
    const std::optional<fs::path> root = Resolve(*folder);
    // Refuses the folder itself even before it exists on disk, which the directory test below
    // would not catch.
    if (root && *root == *file) return std::nullopt;
  }
  std::error_code ec;
  if (fs::is_directory(*file, ec)) return std::nullopt;
  return file;
}

bool MoveFile(const fs::path& from, const fs::path& to, std::string* why) {
  const auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::error_code ec;
  // The status is taken without following links, so a link at the source is refused even when it
  // points to a regular file.
  if (!fs::is_regular_file(fs::symlink_status(from, ec))) return fail("no file at the source");
  if (fs::is_directory(to, ec)) return fail("the destination is a folder");
  if (to.has_parent_path()) {
    fs::create_directories(to.parent_path(), ec);
    if (ec) return fail("cannot make the destination's folder: " + ec.message());
  }
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) return fail("cannot move: " + ec.message());
  // Another file system: the copy is placed by a rename, so `to` never holds half a file.
  fs::path staged = to;
  // For `a.zip` this is `a.zip.moving` beside it, so the final rename stays within one file
  // system.
  staged += ".moving";
  fs::copy_file(from, staged, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(staged, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(staged, ignored);
    return fail("cannot copy across file systems: " + ec.message());
  }
  // The destination is complete by now, so the move counts as done even if the source cannot be
  // removed.
  fs::remove(from, ec);
  return true;
}

}  // namespace host::detail
