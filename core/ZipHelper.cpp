#include "core/ZipHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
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

std::optional<std::uint64_t> DiskFreeSpace(const fs::path& folder) {
  std::error_code ec;
  const fs::space_info space = fs::space(folder, ec);
  if (ec) return std::nullopt;
  return static_cast<std::uint64_t>(space.available);
}

ZipHelper::FreeSpaceQuery& FreeSpace() {
  static ZipHelper::FreeSpaceQuery query = DiskFreeSpace;
  return query;
}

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

// Another handle on the archive being extracted, for a worker thread; null when there is none (the
// source can't be shared, or it could not be opened again).
using ArchiveOpener = std::function<ArchivePtr()>;

// Below these an archive is inflated on the calling thread alone: starting threads costs more than they
// would save.
constexpr std::size_t kParallelMinFiles = 16;
constexpr std::uint64_t kParallelMinBytes = std::uint64_t{4} << 20;
constexpr unsigned kDefaultWorkers = 4;
constexpr unsigned kMostWorkers = 16;

// A file entry let through by the callback, waiting to be written.
struct FileJob {
  const PlannedEntry* planned = nullptr;
  ZipHelper::ZipEntry entry{};
};

// What writing one file gave: its digest, or why it failed. Each job's slot is written by the one worker
// that took the job and read only after every worker has been joined.
struct FileResult {
  bool written = false;
  std::string md5{};
  std::string error{};
};

// Writes the entries of one open archive under one folder.
class Extractor {
 public:
  Extractor(zip_t* archive, fs::path root, std::uint64_t limit, ArchiveOpener opener, unsigned workers,
            bool digests)
      : archive_(archive),
        root_(std::move(root)),
        limit_(limit),
        opener_(std::move(opener)),
        workers_(std::clamp(workers, 1u, kMostWorkers)),
        digests_(digests) {}

  // `forceWorkers`: the worker count was asked for, so it holds for archives of any size.
  bool Run(ZipHelper::UnzipCallback* cb, bool forceWorkers) {
    std::vector<PlannedEntry> plan;
    if (!Plan(plan)) return false;
    if (!CheckRoom()) return false;
    if (!CheckFolders(plan)) return false;
    std::error_code ec;
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_, ec)) return Fail("can't create the folder " + root_.string());
    canonical_root_ = fs::canonical(root_, ec);
    if (ec) return Fail("can't resolve the folder " + root_.string() + ": " + ec.message());

    const std::size_t files = static_cast<std::size_t>(
        std::count_if(plan.begin(), plan.end(), [](const PlannedEntry& p) { return !p.isDirectory; }));
    const bool parallel = workers_ > 1 && opener_ && files > 1 && !SharesTargets(plan) &&
                          (forceWorkers || (files >= kParallelMinFiles && stated_ >= kParallelMinBytes));
    return parallel ? RunParallel(plan, cb) : RunInOrder(plan, cb);
  }

 private:
  // What a thread needs of its own to write files: its archive handle, its copy buffer and the folders
  // it has found inside the target folder.
  struct Writer {
    zip_t* archive = nullptr;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kCopyBlock);
    std::unordered_set<std::string> inside{};
  };

  bool Fail(std::string_view text) {
    LogUnzipError(text);
    return false;
  }

  // One entry as the callbacks see it; false (logged) when the archive can't say.
  bool Describe(const PlannedEntry& planned, ZipHelper::ZipEntry& entry) {
    zip_stat_t st;
    if (zip_stat_index(archive_, planned.index, 0, &st) < 0) return Fail(zip_strerror(archive_));
    entry = {
        .name = planned.name,
        .time = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0,
        .size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0,
        .isDirectory = planned.isDirectory,
    };
    return true;
  }

  // Every entry in archive order on this thread: each file is written before the next entry is looked at.
  bool RunInOrder(const std::vector<PlannedEntry>& plan, ZipHelper::UnzipCallback* cb) {
    Writer writer{.archive = archive_};
    for (const PlannedEntry& planned : plan) {
      ZipHelper::ZipEntry entry;
      if (!Describe(planned, entry)) return false;
      if (cb && !cb->OnPreUnzip(entry)) continue;
      if (planned.isDirectory) {
        if (!MakeFolder(planned, writer)) return false;
        continue;
      }
      if (!FolderReady(planned, writer)) return false;
      FileResult result;
      if (!WriteFile(planned, writer, result)) return Fail(result.error);
      entry.md5 = std::move(result.md5);
      if (cb) cb->OnPostUnzip(entry);
    }
    return true;
  }

  // The callbacks and the folders in archive order on this thread, then the files inflated by several
  // threads at once (this one among them), each over its own handle on the archive. `OnPostUnzip` follows
  // on this thread in archive order, once every file is written. A failure stops the workers at their next
  // file; the files written by then stay, as on the single-threaded path.
  bool RunParallel(const std::vector<PlannedEntry>& plan, ZipHelper::UnzipCallback* cb) {
    std::vector<FileJob> jobs;
    bool walked = true;
    {
      Writer walker{.archive = archive_};
      for (const PlannedEntry& planned : plan) {
        ZipHelper::ZipEntry entry;
        if (!Describe(planned, entry)) {
          walked = false;
          break;
        }
        if (cb && !cb->OnPreUnzip(entry)) continue;
        if (planned.isDirectory) {
          if (!MakeFolder(planned, walker)) {
            walked = false;
            break;
          }
          continue;
        }
        // A file whose folder is missing ends the walk where the single-threaded path would end.
        if (!FolderReady(planned, walker)) {
          walked = false;
          break;
        }
        jobs.push_back({.planned = &planned, .entry = std::move(entry)});
      }
    }

    std::vector<ArchivePtr> handles;
    const std::size_t wanted = std::min<std::size_t>(workers_, jobs.size());
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (std::size_t i = 1; i < wanted; ++i) {
      ArchivePtr handle = opener_();
      // A handle that does not list the same entries is not the archive that was checked.
      if (!handle || zip_get_num_entries(handle.get(), 0) != count) break;
      handles.push_back(std::move(handle));
    }

    // The largest files are taken first, so that no thread is left with a big one while the rest wait.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].entry.size > jobs[b].entry.size; });

    std::vector<FileResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](zip_t* archive) {
      Writer writer{.archive = archive};
      while (!failed.load(std::memory_order_relaxed)) {
        const std::size_t taken = next.fetch_add(1, std::memory_order_relaxed);
        if (taken >= jobs.size()) break;
        const std::size_t i = order[taken];
        if (!WriteFile(*jobs[i].planned, writer, results[i])) failed.store(true, std::memory_order_relaxed);
      }
    };
    {
      std::vector<std::jthread> threads;
      for (ArchivePtr& handle : handles) {
        try {
          threads.emplace_back(work, handle.get());
        } catch (const std::system_error&) {
          break;  // fewer threads: the ones running and this one share the files
        }
      }
      work(archive_);
    }  // joined here, before any result is read

    for (const FileResult& result : results) {
      if (!result.error.empty()) {
        LogUnzipError(result.error);
        break;
      }
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      if (!results[i].written || !cb) continue;
      jobs[i].entry.md5 = std::move(results[i].md5);
      cb->OnPostUnzip(jobs[i].entry);
    }
    return walked && !failed.load();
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

  // Whether two file entries write the same file: then the later one must win, which only writing them
  // in archive order guarantees.
  static bool SharesTargets(const std::vector<PlannedEntry>& plan) {
    std::unordered_set<std::string> seen;
    for (const PlannedEntry& planned : plan)
      if (!planned.isDirectory && !seen.insert(planned.target.string()).second) return true;
    return false;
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
    const std::optional<std::uint64_t> available = FreeSpace()(existing);
    if (available && stated_ > *available) {
      return Fail("the archive unpacks to " + std::to_string(stated_) + " bytes, more than the " +
                  std::to_string(*available) + " free on the disk of " + root_.string());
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
  bool Inside(const fs::path& folder, Writer& writer) const {
    if (writer.inside.contains(folder.native())) return true;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    auto [root_end, real_it] =
        std::mismatch(canonical_root_.begin(), canonical_root_.end(), real.begin(), real.end());
    if (root_end != canonical_root_.end()) return false;
    writer.inside.insert(folder.native());
    return true;
  }

  bool MakeFolder(const PlannedEntry& planned, Writer& writer) {
    std::error_code ec;
    fs::create_directories(planned.target, ec);
    if (ec || !fs::is_directory(planned.target, ec))
      return Fail("can't create the folder " + planned.target.string() + " of the entry " + planned.name);
    if (!Inside(planned.target, writer))
      return Fail("the entry " + planned.name + " resolves outside the folder");
    return true;
  }

  // The file entry's folder exists and lies inside the target folder (logged when not).
  bool FolderReady(const PlannedEntry& planned, Writer& writer) {
    const fs::path folder = planned.target.parent_path();
    if (writer.inside.contains(folder.native())) return true;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
      return Fail("the folder of the entry " + planned.name + " does not exist: " + folder.string());
    if (!Inside(folder, writer)) return Fail("the entry " + planned.name + " resolves outside the folder");
    return true;
  }

  // Writes one file entry through `writer`'s handle; on failure `result.error` says why (not logged
  // here, so that a worker's failure is logged once, by the thread that reports it). Any thread.
  bool WriteFile(const PlannedEntry& planned, Writer& writer, FileResult& result) {
    const fs::path folder = planned.target.parent_path();
    auto fail = [&result](std::string text) {
      result.error = std::move(text);
      return false;
    };
    if (!Inside(folder, writer)) return fail("the entry " + planned.name + " resolves outside the folder");
    // A handle opened again for a worker must name the entry the checks were made for.
    if (writer.archive != archive_) {
      const char* name = zip_get_name(writer.archive, planned.index, ZIP_FL_ENC_RAW);
      if (!name || planned.name != name) return fail("the archive changed while reading: " + planned.name);
    }

    zip_file_t* file = zip_fopen_index(writer.archive, planned.index, 0);
    if (!file) return fail(std::string(zip_strerror(writer.archive)) + ": " + planned.name);

    // A new file is written in place and removed again when it fails. Over an older file the entry goes
    // to a temporary file beside it and replaces it only when complete, so a failure never leaves half
    // an entry where an older file was.
    std::string temp;
    int fd = ::open(planned.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      temp = (folder / ".unzip-XXXXXX").string();
      fd = ::mkstemp(temp.data());
    }
    if (fd < 0) {
      zip_fclose(file);
      return fail("can't write into " + folder.string() + ": " + std::strerror(errno));
    }
    std::string error;
    engine::Md5Stream digest;
    char* buffer = writer.buffer.get();
    for (;;) {
      const zip_int64_t got = zip_fread(file, buffer, kCopyBlock);
      if (got < 0) {
        error = std::string(zip_file_strerror(file)) + ": " + planned.name;
        break;
      }
      if (got == 0) break;
      // The stated sizes were checked; this holds an archive that lies about them to the same limit.
      const std::uint64_t total =
          written_.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed) +
          static_cast<std::uint64_t>(got);
      if (total > limit_) {
        error = "the archive unpacks to more than the limit of " + std::to_string(limit_) + " bytes";
        break;
      }
      if (digests_) digest.Update(std::string_view(buffer, static_cast<std::size_t>(got)));
      if (!WriteAll(fd, buffer, static_cast<std::size_t>(got))) {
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
    const std::string& written = temp.empty() ? planned.target.native() : temp;
    if (error.empty() && !temp.empty() && ::rename(temp.c_str(), planned.target.c_str()) != 0)
      error = "can't replace " + planned.target.string() + ": " + std::strerror(errno);
    if (!error.empty()) {
      ::unlink(written.c_str());
      return fail(std::move(error));
    }
    if (digests_) result.md5 = digest.Finish();
    result.written = true;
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
  std::uint64_t limit_;
  ArchiveOpener opener_;
  unsigned workers_;
  bool digests_;
  std::uint64_t stated_ = 0;
  // Bytes written by all threads together, against the limit.
  std::atomic<std::uint64_t> written_{0};
};

// The worker count an extraction asked for, and whether it asked at all.
std::pair<unsigned, bool> WorkerCount(const ZipHelper::UnzipCallback* cb) {
  if (cb && cb->UnzipWorkers() > 0) return {cb->UnzipWorkers(), true};
  const unsigned cores = std::thread::hardware_concurrency();
  return {cores == 0 ? 1 : std::min(cores, kDefaultWorkers), false};
}

// Extracts an opened archive (owned from here on) and reports the result.
// `layout` reads the raw archive, for the check that its entries don't share their data; `opener` gives
// worker threads handles of their own (null: the calling thread alone).
bool ExtractArchive(ArchivePtr archive, const std::string& out, const std::string& password,
                    ZipHelper::UnzipCallback* cb, const detail::ArchiveReader& layout,
                    std::uint64_t archiveSize, ArchiveOpener opener = nullptr) {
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
  if (opener && !password.empty()) {
    opener = [open = std::move(opener), password]() -> ArchivePtr {
      ArchivePtr handle = open();
      if (handle && zip_set_default_password(handle.get(), password.c_str()) < 0) return nullptr;
      return handle;
    };
  }
  const auto [workers, asked] = WorkerCount(cb);
  const bool digests = cb && cb->WantsDigests();
  const bool ok = Extractor(archive.get(), out, limit, std::move(opener), workers, digests).Run(cb, asked);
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
  // On success the archive takes over the source and frees it when discarded; on failure the
  // source still belongs to this function.
  if (!archive) {
    LogUnzipError(std::string("not a readable zip archive: ") + zip_error_strerror(&error));
    zip_source_free(source);
  }
  zip_error_fini(&error);
  return ArchivePtr(archive);
}

// Opens the archive file again, for a worker; null (nothing logged) when it can't be.
ArchivePtr ReopenFile(const std::string& path) {
  int code = 0;
  return ArchivePtr(zip_open(path.c_str(), ZIP_RDONLY, &code));
}

// Opens another archive over the same bytes, for a worker; null (nothing logged) when it can't be.
ArchivePtr ReopenBytes(std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (source && !archive) zip_source_free(source);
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
  return ExtractArchive(std::move(archive), pOutPath, pPassword, pCB, StreamReader(raw, 0), ec ? 0 : size,
                        [pZipFilePath] { return ReopenFile(pZipFilePath); });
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
                        pFileBytes.size(), [pFileBytes] { return ReopenBytes(pFileBytes); });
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

void ZipHelper::SetFreeSpaceQuery(FreeSpaceQuery query) {
  FreeSpace() = query ? std::move(query) : FreeSpaceQuery(DiskFreeSpace);
}

}  // namespace NV::Game::Core
