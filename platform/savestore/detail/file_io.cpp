/*
 * Reads save files whole and replaces them through a temporary file beside the target. ReplaceFile
 * creates, writes, flushes, closes and renames in that order, then flushes the folder. When the
 * write, flush, close or rename fails, it removes the temporary file and the old file stays as it
 * was. TemporaryPathFor gives the name that ReplaceFile writes and RemoveFile cleans up.
 */
#include "platform/savestore/detail/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace savestore::detail {
namespace {

// Stays set until it is changed again, so a test has to put it back to None.
WriteFault g_fault = WriteFault::None;

Error IoError(const std::filesystem::path& path, std::string_view what, int err) {
  return {ErrorCode::Io, path.string() + ": " + std::string(what) + " (" + std::strerror(err) + ")"};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal arrived before any byte was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than offered: of 10 bytes with 4 written, the next round offers
    // the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A rename is durable only once the folder holding it is flushed.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Not reported, since the rename has already put the new file in place.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  // Kept in the target's folder because a rename is atomic only within one file system.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  return tmp;
}

void SetWriteFaultForTesting(WriteFault fault) {
  g_fault = fault;
}

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return Error{ErrorCode::NotFound, path.string() + ": no such file"};
  // Opening a folder for reading can succeed and fail only at the first read, so the type is
  // tested beforehand.
  if (!std::filesystem::is_regular_file(status))
    return Error{ErrorCode::Io, path.string() + ": not a regular file"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return IoError(path, "cannot open", errno);
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return IoError(path, "read failed", errno);
  }
  if (in.bad()) return IoError(path, "read failed", errno);
  return bytes;
}

Status ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{ErrorCode::Io, folder.string() + ": cannot make the folder (" + ec.message() + ")"};
  }
  const std::filesystem::path tmp = TemporaryPathFor(path);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return IoError(tmp, "cannot create", errno);
  // The data must reach the device before the rename, or a power loss could leave the final name
  // on an incomplete file.
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    // Saved at once, because close and unlink may overwrite errno.
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return IoError(tmp, "write failed", err);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return IoError(tmp, "write failed", err);
  }
  if (g_fault == WriteFault::StopBeforeRename)
    return Error{ErrorCode::Io, path.string() + ": stopped before the rename (test fault)"};
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return IoError(path, "cannot replace", err);
  }
  SyncFolder(folder);
  return {};
}

Status RemoveFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(TemporaryPathFor(path), ec);
  // This call overwrites ec, so only a failure to remove the file itself is reported.
  std::filesystem::remove(path, ec);
  if (ec) return Error{ErrorCode::Io, path.string() + ": cannot delete (" + ec.message() + ")"};
  return {};
}

}  // namespace savestore::detail
