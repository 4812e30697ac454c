/*
 * Streams a body to disk through a temporary file. Begin opens it, ReceiveData appends to it, and
 * Finish closes it and renames it onto the destination, or calls Discard when the body was refused
 * or a step fails. Close nulls the handle, so these paths and the destructor can each call it
 * without closing twice.
 */
#include "platform/engine/web/download_handler_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

DownloadHandlerFile::DownloadHandlerFile(fs::path path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() {
  Close();
}

// Appends to the whole name instead of replacing the extension: "a.zip" becomes "a.zip.download".
fs::path DownloadHandlerFile::temporaryPath() const {
  fs::path temp = path_;
  temp += ".download";
  return temp;
}

void DownloadHandlerFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool DownloadHandlerFile::Begin(std::uint64_t, std::string& error) {
  std::error_code ec;
  // A path ending in a separator, such as "maps/", has an empty filename and is refused before any
  // folder is made.
  if (path_.empty() || path_.filename().empty()) {
    error = "no file to download into";
    return false;
  }
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    error = "can't make the folder of " + path_.string() + ": " + ec.message();
    return false;
  }
  file_ = std::fopen(temporaryPath().c_str(), "wb");
  if (!file_) {
    error = "can't write " + temporaryPath().string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::ReceiveData(std::span<const std::uint8_t> bytes, std::string& error) {
  if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    error = "can't write " + temporaryPath().string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::Finish(bool accepted, std::string& error) {
  if (!accepted) {
    Discard();
    return true;
  }
  // Buffered bytes may only reach the disk here, so a full disk can show up this late; renaming
  // without this check could put a truncated file in place.
  const bool flushed = file_ && std::fflush(file_) == 0;
  Close();
  if (!flushed) {
    error = "can't write " + temporaryPath().string();
    Discard();
    return false;
  }
  std::error_code ec;
  fs::rename(temporaryPath(), path_, ec);
  if (ec) {
    error = "can't move the download onto " + path_.string() + ": " + ec.message();
    Discard();
    return false;
  }
  MarkDone();
  return true;
}

void DownloadHandlerFile::Discard() {
  Close();
  std::error_code ec;
  fs::remove(temporaryPath(), ec);
}

}  // namespace engine
