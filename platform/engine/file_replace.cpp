/*
 * Writes the temporary file in full, syncs and closes it, and only then renames it. The rename is
 * the step that changes what readers see, so every earlier failure leaves the old contents in
 * place.
 */
#include "platform/engine/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

// write() may accept only part of the data: if 4096 of 10000 bytes go out, the loop continues with
// the remaining 5904. A call interrupted by a signal is retried.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool Fail(std::string* why, int err) {
  if (why) *why = std::strerror(err);
  return false;
}

}  // namespace

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::string* why,
                         std::string_view temp_suffix) {
  std::error_code ec;
  // An error here is not reported by itself; if the folder is missing, the open below fails and
  // supplies the reason.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  tmp += std::string(temp_suffix);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(why, errno);
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved at once, because close() may overwrite errno.
  const int write_err = errno;
  const bool closed = ::close(fd) == 0;
  const int close_err = errno;
  if (!written || !closed) {
    ::unlink(tmp.c_str());
    return Fail(why, written ? close_err : write_err);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Fail(why, err);
  }
  // A bare file name has no parent path, so its folder is the working directory.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace engine
