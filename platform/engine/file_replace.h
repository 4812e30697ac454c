#pragma once
// Replacing a file's whole contents so that the path always names either the old file or the new one:
// the bytes go to a temporary file beside it, which is flushed and renamed over the old file, and the
// folder is flushed so the rename lasts. Missing parent folders are made.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False with the reason in `why` (when given) on any failure; the old file is then untouched and the
// temporary file (the path + `temp_suffix`) removed.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::string* why = nullptr,
                         std::string_view temp_suffix = ".tmp");

}  // namespace engine
