#include "core/ZipHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/detail/zip_layout.h"
#include "core/detail/zip_stream_source.h"
#include "platform/engine/log.h"
#include "platform/engine/md5.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/settings.h"

namespace NV::Game::Core {

namespace fs = std::filesystem;

namespace {

// Big enough that one read and one write cover most town files; the block size is not observable.
constexpr std::size_t kCopyBlock = 256 * 1024;
constexpr std::uint64_t kDefaultMaxUnpacked = std::uint64_t{1} << 30;
constexpr const char* kMaxUnpackedSetting = "limits.zip_max_unpacked_bytes";

void LogUnzipError(std::string_view text) {
  engine::Debug::LogError("[UnzipFile]: " + std::string(text));
}

bool Finished(ZipHelper::UnzipCallback* cb, bool result) {
  if (cb) cb->OnFinished(result);
  return result;
}

std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

// One entry to extract, its target already checked.
struct PlannedEntry {
  zip_uint64_t index = 0;
  std::string name{};
  fs::path target{};
  bool isDirectory = false;
};

// Writes the entries of one open archive under one folder.
class Extractor {
 public:
  Extractor(zip_t* archive, fs::path root, std::uint64_t limit)
      : archive_(archive), root_(std::move(root)), limit_(limit) {}

  bool Run(ZipHelper::UnzipCallback* cb) {
    std::vector<PlannedEntry> plan;
    if (!Plan(plan)) return false;
    if (!CheckRoom()) return false;
    if (!CheckFolders(plan)) return false;
    std::error_code ec;
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_, ec)) return Fail("can't create the folder " + root_.string());
    canonical_root_ = fs::canonical(root_, ec);
    if (ec) return Fail("can't resolve the folder " + root_.string() + ": " + ec.message());

    buffer_ = std::make_unique<char[]>(kCopyBlock);
    for (const PlannedEntry& planned : plan) {
      zip_stat_t st;
      if (zip_stat_index(archive_, planned.index, 0, &st) < 0) return Fail(zip_strerror(archive_));
      const ZipHelper::ZipEntry entry{
          .name = planned.name,
          .time = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0,
          .size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0,
          .isDirectory = planned.isDirectory,
      };
      if (cb && !cb->OnPreUnzip(entry)) continue;
      if (planned.isDirectory) {
        if (!MakeFolder(planned)) return false;
        continue;
      }
      ZipHelper::ZipEntry written = entry;
      if (!WriteFile(planned, written.md5)) return false;
      if (cb) cb->OnPostUnzip(written);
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
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) return Fail(zip_strerror(archive_));
    plan.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
      const char* raw = zip_get_name(archive_, i, ZIP_FL_ENC_RAW);
      if (!raw) return Fail(zip_strerror(archive_));
      std::string name = raw;
      if (name.empty()) continue;
      const bool folder = name.back() == '/';
      const std::string_view relative(name.data(), name.size() - (folder ? 1 : 0));
      std::optional<std::string> target =
          engine::SafePath(root_.string(), "zip entry").Relative(relative).Build();
      if (!target) return Fail("entry refused, its name leaves the folder or is not a safe path: " + name);
      zip_stat_t st;
      if (zip_stat_index(archive_, i, 0, &st) < 0) return Fail(zip_strerror(archive_));
      if (!folder && (st.valid & ZIP_STAT_SIZE)) {
        stated_ = st.size > UINT64_MAX - stated_ ? UINT64_MAX : stated_ + st.size;
      }
      plan.push_back(
          {.index = i, .name = std::move(name), .target = std::move(*target), .isDirectory = folder});
    }
    return true;
  }

  // The sizes the archive states, against the limit and the disk, before the first byte is written.
  bool CheckRoom() {
    if (stated_ > limit_) {
      return Fail("the archive unpacks to " + std::to_string(stated_) + " bytes, more than the limit of " +
                  std::to_string(limit_));
    }
    std::error_code ec;
    fs::path existing = root_;
    while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();
    if (existing.empty()) existing = ".";
    const fs::space_info space = fs::space(existing, ec);
    if (!ec && stated_ > space.available) {
      return Fail("the archive unpacks to " + std::to_string(stated_) + " bytes, more than the " +
                  std::to_string(space.available) + " free on the disk of " + root_.string());
    }
    return true;
  }

  // Every folder an entry will be written into, as far as it exists already, resolves inside the target
  // folder: a link there must not carry the folders made for the entry elsewhere.
  bool CheckFolders(const std::vector<PlannedEntry>& plan) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root_, ec))) return true;  // all made fresh, as real folders
    const fs::path realRoot = fs::canonical(root_, ec);
    if (ec) return Fail("can't resolve the folder " + root_.string() + ": " + ec.message());
    std::vector<fs::path> checked;
    for (const PlannedEntry& planned : plan) {
      fs::path folder = planned.isDirectory ? planned.target : planned.target.parent_path();
      while (folder.string().size() > root_.string().size() && !fs::exists(fs::symlink_status(folder, ec)))
        folder = folder.parent_path();
      if (std::find(checked.begin(), checked.end(), folder) != checked.end()) continue;
      const fs::path real = fs::canonical(folder, ec);
      if (ec) return Fail("can't resolve the folder " + folder.string() + " of the entry " + planned.name);
      auto [rootEnd, realIt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
      if (rootEnd != realRoot.end())
        return Fail("the entry " + planned.name + " resolves outside the folder");
      checked.push_back(std::move(folder));
    }
    return true;
  }

  // True when `folder` resolves inside the target folder (no link inside it leads out).
  bool Inside(const fs::path& folder) {
    if (folder == last_checked_) return true;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    auto [root_end, real_it] =
        std::mismatch(canonical_root_.begin(), canonical_root_.end(), real.begin(), real.end());
    if (root_end != canonical_root_.end()) return false;
    last_checked_ = folder;
    return true;
  }

  bool MakeFolder(const PlannedEntry& planned) {
    std::error_code ec;
    fs::create_directories(planned.target, ec);
    if (ec || !fs::is_directory(planned.target, ec))
      return Fail("can't create the folder " + planned.target.string() + " of the entry " + planned.name);
    if (!Inside(planned.target)) return Fail("the entry " + planned.name + " resolves outside the folder");
    return true;
  }

  bool WriteFile(const PlannedEntry& planned, std::string& md5) {
    const fs::path folder = planned.target.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
      return Fail("the folder of the entry " + planned.name + " does not exist: " + folder.string());
    if (!Inside(folder)) return Fail("the entry " + planned.name + " resolves outside the folder");

    zip_file_t* file = zip_fopen_index(archive_, planned.index, 0);
    if (!file) return Fail(std::string(zip_strerror(archive_)) + ": " + planned.name);

    // The entry goes to a temporary file beside its target and replaces it only when complete, so a
    // failure never leaves half an entry where an older file was.
    std::string temp = (folder / ".unzip-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
      zip_fclose(file);
      return Fail("can't write into " + folder.string() + ": " + std::strerror(errno));
    }
    std::string error;
    engine::Md5Stream digest;
    for (;;) {
      const zip_int64_t got = zip_fread(file, buffer_.get(), kCopyBlock);
      if (got < 0) {
        error = std::string(zip_file_strerror(file)) + ": " + planned.name;
        break;
      }
      if (got == 0) break;
      // The stated sizes were checked; this holds an archive that lies about them to the same limit.
      written_ += static_cast<std::uint64_t>(got);
      if (written_ > limit_) {
        error = "the archive unpacks to more than the limit of " + std::to_string(limit_) + " bytes";
        break;
      }
      digest.Update(std::string_view(buffer_.get(), static_cast<std::size_t>(got)));
      if (!WriteAll(fd, buffer_.get(), static_cast<std::size_t>(got))) {
        error = "can't write " + planned.target.string() + ": " + std::strerror(errno);
        break;
      }
    }
    if (const int code = zip_fclose(file); code != 0 && error.empty())
      error = ZipErrorText(code) + ": " + planned.name;
    if (::fchmod(fd, 0644) != 0 && error.empty())
      error = std::string("can't set file mode: ") + std::strerror(errno);
    if (::close(fd) != 0 && error.empty())
      error = "can't write " + planned.target.string() + ": " + std::strerror(errno);
    if (error.empty() && ::rename(temp.c_str(), planned.target.c_str()) != 0)
      error = "can't replace " + planned.target.string() + ": " + std::strerror(errno);
    if (!error.empty()) {
      ::unlink(temp.c_str());
      return Fail(error);
    }
    md5 = digest.Finish();
    return true;
  }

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
  std::uint64_t limit_;
  std::uint64_t stated_ = 0;
  std::uint64_t written_ = 0;
};

// Extracts an opened archive (owned from here on) and reports the result.
// `layout` reads the raw archive, for the check that its entries don't share their data.
bool ExtractArchive(ArchivePtr archive, const std::string& out, const std::string& password,
                    ZipHelper::UnzipCallback* cb, const detail::ArchiveReader& layout,
                    std::uint64_t archiveSize) {
  if (!password.empty() && zip_set_default_password(archive.get(), password.c_str()) < 0) {
    LogUnzipError(zip_strerror(archive.get()));
    return Finished(cb, false);
  }
  if (const std::string overlap = detail::FindOverlappingEntries(layout, archiveSize); !overlap.empty()) {
    LogUnzipError("archive refused: " + overlap);
    return Finished(cb, false);
  }
  std::uint64_t limit = ZipHelper::DefaultMaxUnpackedBytes();
  if (cb && cb->MaxUnpackedBytes() > 0) limit = std::min(limit, cb->MaxUnpackedBytes());
  const bool ok = Extractor(archive.get(), out, limit).Run(cb);
  return Finished(cb, ok);
}

detail::ArchiveReader MemoryReader(std::span<const std::uint8_t> bytes) {
  return [bytes](std::uint64_t offset, std::size_t size, std::uint8_t* out) {
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    if (size > 0) std::memcpy(out, bytes.data() + offset, size);
    return true;
  };
}

// Reads `stream` from `start`; the stream's position is left wherever the last read ended.
detail::ArchiveReader StreamReader(std::istream& stream, std::streamoff start) {
  return [&stream, start](std::uint64_t offset, std::size_t size, std::uint8_t* out) {
    stream.clear();
    stream.seekg(start + static_cast<std::streamoff>(offset));
    stream.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
    const bool ok = stream.gcount() == static_cast<std::streamsize>(size);
    stream.clear();
    return ok;
  };
}

// Opens an archive over `source`; the source is freed when opening fails.
ArchivePtr OpenSource(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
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
  if (pZipFilePath.empty() || pOutPath.empty()) return Finished(pCB, false);
  int code = 0;
  ArchivePtr archive(zip_open(pZipFilePath.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    LogUnzipError(ZipErrorText(code) + ": " + pZipFilePath);
    return Finished(pCB, false);
  }
  std::ifstream raw(pZipFilePath, std::ios::binary);
  std::error_code ec;
  const std::uint64_t size = fs::file_size(pZipFilePath, ec);
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB, StreamReader(raw, 0), ec ? 0 : size);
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
  zip_source_t* source = zip_source_buffer_create(pFileBytes.data(), pFileBytes.size(), 0, &error);
  if (!source) {
    LogUnzipError(zip_error_strerror(&error));
    zip_error_fini(&error);
    return Finished(pCB, false);
  }
  zip_error_fini(&error);
  ArchivePtr archive = OpenSource(source);
  if (!archive) return Finished(pCB, false);
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB, MemoryReader(pFileBytes),
                        pFileBytes.size());
}

bool ZipHelper::UnzipFile(std::istream* pInputStream, const std::string& pOutPath,
                          const std::string& pPassword, UnzipCallback* pCB) {
  if (pInputStream == nullptr || pOutPath.empty()) return Finished(pCB, false);
  if (pInputStream->peek() == std::char_traits<char>::eof()) {
    LogUnzipError("not a zip archive: no bytes");
    return Finished(pCB, false);
  }
  // Where the archive begins and how long it is, for the layout check; taken before the zip library
  // reads the stream.
  const std::streamoff start = pInputStream->tellg();
  pInputStream->seekg(0, std::ios::end);
  const std::streamoff end = pInputStream->tellg();
  pInputStream->clear();
  pInputStream->seekg(start);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = detail::MakeStreamSource(*pInputStream, &error);
  zip_error_fini(&error);
  if (!source) {
    // A stream that can't seek: libzip needs random access, so read it whole.
    std::string bytes{std::istreambuf_iterator<char>(*pInputStream), std::istreambuf_iterator<char>()};
    return UnzipFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        pOutPath, pPassword, pCB);
  }
  ArchivePtr archive = OpenSource(source);
  if (!archive) return Finished(pCB, false);
  // The layout check reads the stream too; the zip library seeks before every read of its own.
  const std::uint64_t size = start >= 0 && end >= start ? static_cast<std::uint64_t>(end - start) : 0;
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB, StreamReader(*pInputStream, start),
                        size);
}

std::uint64_t ZipHelper::DefaultMaxUnpackedBytes() {
  const std::optional<long long> set = engine::Settings::GetInt(kMaxUnpackedSetting);
  return set && *set > 0 ? static_cast<std::uint64_t>(*set) : kDefaultMaxUnpacked;
}

}  // namespace NV::Game::Core
