#pragma once
// The app's own folders, and the one test every host file operation passes: a path from the lobby is
// used only when it lies inside one of them. Internal to the host.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host::detail {

// What a file operation does with a path.
enum class Access {
  kRead,   // inside the persistent, temporary or packaged folder
  kWrite,  // inside the persistent or temporary folder: the packaged folder is read-only
};

struct AppFolders {
  std::filesystem::path persistent{};
  std::filesystem::path temporary{};
  std::filesystem::path packaged{};

  // The folders as the engine's `Application` gives them now. Main thread.
  static AppFolders Current();

  // `path` made absolute and free of ".", ".." and symbolic links (for the part that exists), when it
  // lies inside a folder `access` allows, the folder itself included; nothing for a relative or empty
  // path and for anything outside. An empty folder allows nothing.
  std::optional<std::filesystem::path> Confine(std::string_view path, Access access) const;
  // A file to write: `Confine` with write access, below one of the folders (never a folder itself) and
  // not an existing folder; a download or a move there would put its bytes beside the folder.
  std::optional<std::filesystem::path> ConfineFile(std::string_view path) const;
  // The same test against one folder.
  static std::optional<std::filesystem::path> ConfineTo(const std::filesystem::path& folder,
                                                        const std::filesystem::path& path);
};

// Moves the regular file `from` to `to`, replacing a file there and making missing folders. Across file
// systems the bytes are copied to a temporary file beside `to`, renamed into place, and `from` removed.
// False, with the reason in `why`, when `from` is not a file, `to` is a folder, or the move fails; a
// failed move leaves `from` where it was.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why);

}  // namespace host::detail
