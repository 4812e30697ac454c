/*
 * Collects folder and file entries in a libzip handle and writes them out in one step. Create
 * opens the handle, the Add methods register entries, and Finish closes it, which is when file
 * bytes are read, compressed and written. A null archive_ marks the stream as finished, whether
 * the write worked or not, and further adds or a second Finish then fail.
 */
#include "core/ZipOutputStream.h"

#include <zip.h>

#include <algorithm>
#include <utility>

namespace NV::Game::Core {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<ZipOutputStream> ZipOutputStream::Create(const std::string& path, std::string password,
                                                         int level, std::string* error) {
  int code = 0;
  // ZIP_TRUNCATE: the archive starts empty whatever the file holds; libzip only replaces the file when
  // the archive is closed.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    SetError(error, std::string(zip_error_strerror(&e)) + ": " + path);
    zip_error_fini(&e);
    return nullptr;
  }
  return std::unique_ptr<ZipOutputStream>(
      new ZipOutputStream(archive, std::move(password), std::clamp(level, 0, 9)));
}

ZipOutputStream::ZipOutputStream(zip* archive, std::string password, int level)
    : archive_(archive), password_(std::move(password)), level_(level) {}

ZipOutputStream::~ZipOutputStream() {
  if (archive_) zip_discard(archive_);
}

// The result is false in every case, so callers can return it directly. Call it before the handle
// is discarded, because the text comes from there.
bool ZipOutputStream::Fail(std::string* error) {
  SetError(error, archive_ ? zip_strerror(archive_) : "the archive is finished");
  return false;
}

bool ZipOutputStream::AddDirectory(const std::string& name, std::time_t time, std::string* error) {
  if (!archive_) return Fail(error);
  const zip_int64_t index = zip_dir_add(archive_, name.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) return Fail(error);
  if (zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), time, 0) < 0) return Fail(error);
  return true;
}

bool ZipOutputStream::AddFile(const std::string& name, const std::filesystem::path& source,
                              std::uint64_t size, std::time_t time, std::string* error) {
  if (!archive_) return Fail(error);
  // A zero length means "to the end of the file" to libzip; an empty file gets an empty buffer instead.
  zip_source_t* data = size == 0
                           ? zip_source_buffer(archive_, nullptr, 0, 0)
                           : zip_source_file(archive_, source.c_str(), 0, static_cast<zip_int64_t>(size));
  if (!data) return Fail(error);
  const zip_int64_t added = zip_file_add(archive_, name.c_str(), data, ZIP_FL_ENC_GUESS);
  // libzip takes over the source only when the add succeeds, so the failure path alone must free
  // it.
  if (added < 0) {
    zip_source_free(data);
    return Fail(error);
  }
  const auto index = static_cast<zip_uint64_t>(added);
  // Level 0 needs the store method, because libzip's deflate takes a 0 as its default level.
  const bool ok =
      zip_set_file_compression(archive_, index, level_ == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               static_cast<zip_uint32_t>(level_)) == 0 &&
      zip_file_set_mtime(archive_, index, time, 0) == 0 &&
      (password_.empty() || zip_file_set_encryption(archive_, index, ZIP_EM_AES_256, password_.c_str()) == 0);
  if (!ok) {
    // The text is copied before zip_delete can change the archive's error. Deleting the entry
    // keeps a file with incomplete settings, such as one left unencrypted, out of the archive.
    std::string text = zip_strerror(archive_);
    zip_delete(archive_, index);
    SetError(error, std::move(text));
    return false;
  }
  return true;
}

bool ZipOutputStream::Finish(std::string* error) {
  if (!archive_) return Fail(error);
  // A failed zip_close leaves the handle open, so it is discarded here, after Fail has copied the
  // error. Clearing archive_ on both paths keeps the destructor off a handle that is gone.
  if (zip_close(archive_) < 0) {
    Fail(error);
    zip_discard(archive_);
    archive_ = nullptr;
    return false;
  }
  archive_ = nullptr;
  return true;
}

}  // namespace NV::Game::Core
