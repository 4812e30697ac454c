/*
 * Extracts zip archives, given as a path, a block of bytes or a stream, into a folder. The three
 * UnzipFile overloads turn their input into an open libzip handle and pass it to ExtractArchive,
 * which sets the password and runs an Extractor. That creates the output folder, checks and plans
 * the entries, then works through the plan in archive order and stops at the first failure;
 * entries already extracted stay on disk. The outcome goes through Finished, so a callback hears
 * it once per call.
 */
#include "core/ZipHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/detail/zip_stream_source.h"
#include "platform/engine/log.h"
#include "platform/engine/safe_path.h"

namespace NV::Game::Core {

namespace fs = std::filesystem;

namespace {

// Big enough that one read and one write cover most town files; the block size is not observable.
constexpr std::size_t kCopyBlock = 256 * 1024;

void LogUnzipError(std::string_view text) {
  engine::Debug::LogError("[UnzipFile]: " + std::string(text));
}

bool Finished(ZipHelper::UnzipCallback* cb, bool result) {
  if (cb) cb->OnFinished(result);
  return result;
}

// For libzip calls that report failure as a bare code. The text is copied into a string because
// zip_error_fini releases the storage behind it.
std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// The archives here are opened read-only, so there are no changes to commit and zip_discard is
// enough to close them.
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

// One entry to extract, its target already checked.
struct PlannedEntry {
  // Position in the archive, which can differ from the position in the plan because nameless
  // entries are skipped: names "a", "", "b" give plan slots 0 and 1 with indexes 0 and 2.
  zip_uint64_t index = 0;
  std::string name{};
  fs::path target{};
  bool isDirectory = false;
};

// Writes the entries of one open archive under one folder.
class Extractor {
 public:
  // Borrows the archive; the caller keeps it open until Run returns.
  Extractor(zip_t* archive, fs::path root) : archive_(archive), root_(std::move(root)) {}

  bool Run(ZipHelper::UnzipCallback* cb) {
    std::error_code ec;
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_, ec)) return Fail("can't create the folder " + root_.string());
    // Resolving needs an existing path, so this follows the creation above. Inside compares
    // against the result.
    canonical_root_ = fs::canonical(root_, ec);
    if (ec) return Fail("can't resolve the folder " + root_.string() + ": " + ec.message());

    std::vector<PlannedEntry> plan;
    if (!Plan(plan)) return false;
    buffer_ = std::make_unique<char[]>(kCopyBlock);
    for (const PlannedEntry& planned : plan) {
      zip_stat_t st;
      if (zip_stat_index(archive_, planned.index, 0, &st) < 0) return Fail(zip_strerror(archive_));
      // The valid bits tell which fields libzip filled in. A missing time or size is passed on as
      // 0, so the callback can't tell it from a real 0.
      const ZipHelper::ZipEntry entry{
          .name = planned.name,
          .time = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0,
          .size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0,
          .isDirectory = planned.isDirectory,
      };
      // A refusal skips this entry only, and the run can still succeed. Refusing a folder entry
      // does not skip the files below it; they then fail unless the folder exists already.
      if (cb && !cb->OnPreUnzip(entry)) continue;
      // Folder entries leave the loop here, so OnPostUnzip is called for files only.
      if (planned.isDirectory) {
        if (!MakeFolder(planned)) return false;
        continue;
      }
      if (!WriteFile(planned)) return false;
      if (cb) cb->OnPostUnzip(entry);
    }
    return true;
  }

 private:
  bool Fail(std::string_view text) {
    LogUnzipError(text);
    return false;
  }

  // Checks every entry name before anything is written, so a hostile archive leaves nothing behind.
  bool Plan(std::vector<PlannedEntry>& plan) {
    // A negative count signals an error and has to be caught before the casts to unsigned below.
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) return Fail(zip_strerror(archive_));
    plan.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
      // The raw flag returns the name as stored, without libzip converting its encoding.
      const char* raw = zip_get_name(archive_, i, ZIP_FL_ENC_RAW);
      if (!raw) return Fail(zip_strerror(archive_));
      std::string name = raw;
      if (name.empty()) continue;
      // A trailing slash marks a folder and is cut off before the path check: "maps/" has 5
      // characters and leaves the 4 of "maps".
      const bool folder = name.back() == '/';
      const std::string_view relative(name.data(), name.size() - (folder ? 1 : 0));
      std::optional<std::string> target =
          engine::SafePath(root_.string(), "zip entry").Relative(relative).Build();
      if (!target) return Fail("entry refused, its name leaves the folder or is not a safe path: " + name);
      // `relative` is a view into `name`, so the name may be moved only now that the target is
      // built.
      plan.push_back(
          {.index = i, .name = std::move(name), .target = std::move(*target), .isDirectory = folder});
    }
    return true;
  }

  // True when `folder` resolves inside the target folder (no link inside it leads out).
  bool Inside(const fs::path& folder) {
    // Remembers just the last folder that passed, so a run of files in one folder is resolved
    // once.
    if (folder == last_checked_) return true;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    // Compares whole path components. With the root /a/b, the folder /a/bc differs at the second
    // name before the root is used up and is refused, although it begins with the same text.
    auto [root_end, real_it] =
        std::mismatch(canonical_root_.begin(), canonical_root_.end(), real.begin(), real.end());
    if (root_end != canonical_root_.end()) return false;
    last_checked_ = folder;
    return true;
  }

  // Missing parents are created too, and a folder that already exists is accepted.
  bool MakeFolder(const PlannedEntry& planned) {
    std::error_code ec;
    fs::create_directories(planned.target, ec);
    if (ec || !fs::is_directory(planned.target, ec))
      return Fail("can't create the folder " + planned.target.string() + " of the entry " + planned.name);
    if (!Inside(planned.target)) return Fail("the entry " + planned.name + " resolves outside the folder");
    return true;
  }

  // Does not create the parent folder: it must exist already or come from an earlier folder entry.
  // An archive holding only "a/b.txt" fails when "a" is missing.
  bool WriteFile(const PlannedEntry& planned) {
    const fs::path folder = planned.target.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
      return Fail("the folder of the entry " + planned.name + " does not exist: " + folder.string());
    if (!Inside(folder)) return Fail("the entry " + planned.name + " resolves outside the folder");

    // An encrypted entry is opened with the default password that ExtractArchive set on the
    // archive.
    zip_file_t* file = zip_fopen_index(archive_, planned.index, 0);
    if (!file) return Fail(std::string(zip_strerror(archive_)) + ": " + planned.name);

    // The entry goes to a temporary file beside its target and replaces it only when complete, so a
    // failure never leaves half an entry where an older file was.
    std::string temp = (folder / ".unzip-XXXXXX").string();
    // mkstemp replaces the X characters in place, so from here `temp` holds the real name that the
    // rename and the unlink need. Sharing the target's folder keeps the rename within one
    // directory.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
      zip_fclose(file);
      return Fail("can't write into " + folder.string() + ": " + std::strerror(errno));
    }
    std::string error;
    for (;;) {
      // Returns the number of bytes read, 0 at the end and a negative value on error. A 600 KiB
      // entry needs at least three reads, since one block holds 256 KiB.
      const zip_int64_t got = zip_fread(file, buffer_.get(), kCopyBlock);
      if (got < 0) {
        error = std::string(zip_file_strerror(file)) + ": " + planned.name;
        break;
      }
      if (got == 0) break;
      if (!WriteAll(fd, buffer_.get(), static_cast<std::size_t>(got))) {
        error = "can't write " + planned.target.string() + ": " + std::strerror(errno);
        break;
      }
    }
    // From here each clean-up step runs even after an error, so that both handles get closed, but
    // only the first error is kept for the log.
    if (const int code = zip_fclose(file); code != 0 && error.empty())
      error = ZipErrorText(code) + ": " + planned.name;
    // mkstemp creates the file readable by its owner alone; this gives the extracted file ordinary
    // read permissions whatever the umask.
    if (::fchmod(fd, 0644) != 0 && error.empty())
      error = std::string("can't set file mode: ") + std::strerror(errno);
    // Closing can report a write error that came late, so it is checked before the old file is
    // replaced.
    if (::close(fd) != 0 && error.empty())
      error = "can't write " + planned.target.string() + ": " + std::strerror(errno);
    if (error.empty() && ::rename(temp.c_str(), planned.target.c_str()) != 0)
      error = "can't replace " + planned.target.string() + ": " + std::strerror(errno);
    // Also reached when the rename failed, in which case the temporary file is still there to
    // remove.
    if (!error.empty()) {
      ::unlink(temp.c_str());
      return Fail(error);
    }
    return true;
  }

  // One write may take only part of the data: if 600 of 1000 bytes are accepted, the loop goes on
  // with the remaining 400. On failure errno is left for the caller's message.
  static bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  zip_t* archive_;
  fs::path root_;
  fs::path canonical_root_;
  fs::path last_checked_;
  std::unique_ptr<char[]> buffer_;
};

// Extracts an opened archive (owned from here on) and reports the result.
bool ExtractArchive(ArchivePtr archive, const std::string& out, const std::string& password,
                    ZipHelper::UnzipCallback* cb) {
  if (!password.empty() && zip_set_default_password(archive.get(), password.c_str()) < 0) {
    LogUnzipError(zip_strerror(archive.get()));
    return Finished(cb, false);
  }
  // The archive stays open until this function returns, so it is still open while OnFinished runs.
  const bool ok = Extractor(archive.get(), out).Run(cb);
  return Finished(cb, ok);
}

// Opens an archive over `source`; the source is freed when opening fails.
ArchivePtr OpenSource(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  // On success the archive takes over the source and frees it when discarded; on failure the
  // source still belongs to this function.
  if (!archive) {
    LogUnzipError(std::string("not a readable zip archive: ") + zip_error_strerror(&error));
    zip_source_free(source);
  }
  zip_error_fini(&error);
  return ArchivePtr(archive);
}

}  // namespace

bool ZipHelper::UnzipFile(const std::string& pZipFilePath, const std::string& pOutPath,
                          const std::string& pPassword, UnzipCallback* pCB) {
  // Empty arguments are reported to the callback but not logged.
  if (pZipFilePath.empty() || pOutPath.empty()) return Finished(pCB, false);
  int code = 0;
  ArchivePtr archive(zip_open(pZipFilePath.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    LogUnzipError(ZipErrorText(code) + ": " + pZipFilePath);
    return Finished(pCB, false);
  }
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB);
}

bool ZipHelper::UnzipFile(std::span<const std::uint8_t> pFileBytes, const std::string& pOutPath,
                          const std::string& pPassword, UnzipCallback* pCB) {
  if (pFileBytes.data() == nullptr || pOutPath.empty()) return Finished(pCB, false);
  // libzip would read no bytes as an empty archive; a download cut to nothing is no archive at all.
  if (pFileBytes.empty()) {
    LogUnzipError("not a zip archive: no bytes");
    return Finished(pCB, false);
  }
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the bytes. It does not copy them either, so the span must stay
  // valid until extraction ends.
  zip_source_t* source = zip_source_buffer_create(pFileBytes.data(), pFileBytes.size(), 0, &error);
  if (!source) {
    LogUnzipError(zip_error_strerror(&error));
    zip_error_fini(&error);
    return Finished(pCB, false);
  }
  zip_error_fini(&error);
  ArchivePtr archive = OpenSource(source);
  if (!archive) return Finished(pCB, false);
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB);
}

bool ZipHelper::UnzipFile(std::istream* pInputStream, const std::string& pOutPath,
                          const std::string& pPassword, UnzipCallback* pCB) {
  if (pInputStream == nullptr || pOutPath.empty()) return Finished(pCB, false);
  // peek leaves the first byte in the stream for the reader that follows.
  if (pInputStream->peek() == std::char_traits<char>::eof()) {
    LogUnzipError("not a zip archive: no bytes");
    return Finished(pCB, false);
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = detail::MakeStreamSource(*pInputStream, &error);
  zip_error_fini(&error);
  if (!source) {
    // A stream that can't seek: libzip needs random access, so read it whole.
    std::string bytes{std::istreambuf_iterator<char>(*pInputStream), std::istreambuf_iterator<char>()};
    // `bytes` outlives this call, as the buffer source requires, and the callback is told the
    // result there, not again here.
    return UnzipFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        pOutPath, pPassword, pCB);
  }
  ArchivePtr archive = OpenSource(source);
  if (!archive) return Finished(pCB, false);
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB);
}

}  // namespace NV::Game::Core
