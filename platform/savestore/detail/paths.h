#pragma once
// Where a save file lives. Internal to platform/savestore.
#include <filesystem>
#include <string>

#include "platform/savestore/result.h"

namespace savestore::detail {

// The file that a settings path names (see Settings::path). InvalidArgument for a relative path with a
// ".." segment, an absolute path outside the persistent and temporary cache folders, or a path that
// names a folder.
Result<std::filesystem::path> ResolvePath(const std::string& path);

}  // namespace savestore::detail
