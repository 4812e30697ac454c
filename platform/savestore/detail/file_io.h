#pragma once
// Whole-file reads and crash-safe replacement of save files. Internal to platform/savestore.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/savestore/result.h"

namespace savestore::detail {

// The file's bytes; NotFound when there is no file, Io when it cannot be read. Messages name the path.
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces `path` with `bytes` so that at every moment the path holds either the old file or the new
// one, whole: the bytes go to "<path>.tmp", which is flushed to the device and then renamed over the
// path, and the folder entry is flushed too. Missing parent folders are made.
Status ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Removes the file and any temporary file a stopped replacement left beside it. No file is not an error.
Status RemoveFile(const std::filesystem::path& path);

// The temporary file ReplaceFile writes before the rename.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Fault switch for the store's own tests: StopBeforeRename makes ReplaceFile stop after the temporary
// file is written and flushed, as a process killed at that point would, and report an Io error.
enum class WriteFault { None, StopBeforeRename };
void SetWriteFaultForTesting(WriteFault fault);

}  // namespace savestore::detail
