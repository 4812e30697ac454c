#include "towns/detail/town_unpack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/ZipHelper.h"
#include "platform/engine/safe_path.h"
#include "towns/detail/install_record.h"

namespace NV::GameLobby::detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScratch = ".__tmp";
constexpr const char* kStaging = ".__resfile";
constexpr const char* kOld = ".__resfile.old";
constexpr std::string_view kArchiveExtension = ".zip";
constexpr std::string_view kFinderFile = ".DS_Store";

// Never destroyed: a worker may still hold it while the process's statics go.
std::mutex& InstallLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// A failed step: its text, with the file system's reason.
struct Failure {
  std::string text;
};

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void RemoveAll(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throw Failure{"can't remove " + path.string() + ": " + ec.message()};
}

void Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) throw Failure{"can't move " + from.string() + " to " + to.string() + ": " + ec.message()};
}

void MakeFolders(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !IsFolder(path)) {
    throw Failure{"can't create the folder " + path.string() + (ec ? ": " + ec.message() : "")};
  }
}

// A file's extension: everything from the name's last dot, so that ".DS_Store" is one too.
std::string Extension(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Finder metadata that packers on a Mac leave in archives; it never belongs to a town.
bool IsFinderFile(const fs::path& file) {
  return Extension(file) == kFinderFile;
}

// Archive entries may leave out their folders; each file's folder is made just before it is written. The
// zip helper has checked every entry name before the first callback, so the names are safe here. Finder
// files and an entry named as the install record are not extracted at all.
// It also keeps what each written file's size and digest were, for the install record; a later archive's
// copy of a file replaces an earlier one's.
class FolderMaker : public NV::Game::Core::ZipHelper::UnzipCallback {
 public:
  FolderMaker(fs::path root, std::map<std::string, InstalledFile>& written, std::uint64_t limit)
      : root_(std::move(root)), written_(written), limit_(limit) {}
  void OnPostUnzip(const NV::Game::Core::ZipHelper::ZipEntry& entry) override {
    written_[entry.name] = {.size = entry.size, .md5 = entry.md5};
  }
  std::uint64_t MaxUnpackedBytes() const override { return limit_; }
  bool OnPreUnzip(const NV::Game::Core::ZipHelper::ZipEntry& entry) override {
    if (entry.isDirectory) return true;
    // Finder files never belong to a town, and an archive never supplies its own install record.
    if (IsFinderFile(entry.name) || entry.name == kInstallRecordName) return false;
    const std::string_view name = entry.name;
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return true;
    if (std::optional<std::string> folder =
            engine::SafePath(root_.string(), "zip entry folder").Relative(name.substr(0, slash)).Build()) {
      std::error_code ec;
      fs::create_directories(*folder, ec);  // a failure shows as the entry's own write error
    }
    return true;
  }

 private:
  fs::path root_;
  std::map<std::string, InstalledFile>& written_;
  std::uint64_t limit_;
};

// The head named beside the pending archives, lower-case: nothing when there is no such file (archives
// fetched before heads were named there), empty (no head) when it can't be read.
std::optional<std::string> PendingHead(const fs::path& pending) {
  std::error_code ec;
  const fs::path file = pending / kPendingHeadName;
  if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
  if (!fs::is_regular_file(fs::symlink_status(file, ec)) || fs::file_size(file, ec) > 64)
    return std::string();
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return LowerHex(text);
}

// The decimal version a patch name stands for, compared by length then digits (no overflow for long
// names); nothing for a name that is not all digits.
std::optional<std::string> DecimalKey(const std::string& stem) {
  if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const std::size_t first = std::min(stem.find_first_not_of('0'), stem.size() - 1);
  return stem.substr(first);
}

bool ByVersion(const fs::path& a, const fs::path& b) {
  const std::string sa = a.stem().string(), sb = b.stem().string();
  const std::optional<std::string> ka = DecimalKey(sa), kb = DecimalKey(sb);
  if (ka && kb) {
    if (ka->size() != kb->size()) return ka->size() < kb->size();
    if (*ka != *kb) return *ka < *kb;
    return sa < sb;
  }
  if (ka != kb) return ka.has_value();  // numbers first
  return sa < sb;
}

// The archives directly in `pending`, in apply order: those `order` names, in its order, then the rest.
std::vector<fs::path> Archives(const fs::path& pending, const std::vector<std::string>& order) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(pending, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    if (Extension(it->path()) == kArchiveExtension) found.push_back(it->path());
  }
  if (ec) throw Failure{"can't list " + pending.string() + ": " + ec.message()};

  std::vector<fs::path> ordered;
  for (const std::string& name : order) {
    auto it = std::find_if(found.begin(), found.end(),
                           [&](const fs::path& p) { return p.filename().string() == name + ".zip"; });
    if (it == found.end()) continue;
    ordered.push_back(*it);
    found.erase(it);
  }
  std::sort(found.begin(), found.end(), ByVersion);
  ordered.insert(ordered.end(), found.begin(), found.end());
  return ordered;
}

// Copies every regular file under `from` to the same place under `to`, replacing files there. Links are
// neither followed nor copied.
void CopyTree(const fs::path& from, const fs::path& to) {
  MakeFolders(to);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(from);
    std::error_code type_ec;
    const fs::file_status status = it->symlink_status(type_ec);
    if (fs::is_directory(status)) {
      MakeFolders(to / relative);
    } else if (fs::is_regular_file(status)) {
      const fs::path target = to / relative;
      MakeFolders(target.parent_path());
      std::error_code copy_ec;
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, copy_ec);
      if (copy_ec) {
        throw Failure{"can't copy " + it->path().string() + " to " + target.string() + ": " +
                      copy_ec.message()};
      }
    }
  }
  if (ec) throw Failure{"can't read " + from.string() + ": " + ec.message()};
}

// Moves every regular file under `from` to the same place under `to`, replacing files there; both lie
// on one disk, so each file is renamed, not copied. Links are left behind.
void MoveTree(const fs::path& from, const fs::path& to) {
  MakeFolders(to);
  std::vector<fs::path> files;
  std::error_code ec;
  // Listed first: the files are moved out of the folders being read.
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    const fs::file_status status = it->symlink_status(type_ec);
    const fs::path relative = it->path().lexically_relative(from);
    if (fs::is_directory(status)) {
      MakeFolders(to / relative);
    } else if (fs::is_regular_file(status)) {
      files.push_back(relative);
    }
  }
  if (ec) throw Failure{"can't read " + from.string() + ": " + ec.message()};
  for (const fs::path& relative : files) Rename(from / relative, to / relative);
}

// The run ends here, as a kill would end it.
struct Killed {};

// Puts the assembled staging folder in place of "resfile"; the older files come back when the last step
// fails.
void Swap(const fs::path& staging, const fs::path& resfile, const fs::path& old, UnpackStep stopAfter) {
  const bool hadFiles = Exists(resfile);
  if (hadFiles) Rename(resfile, old);
  if (stopAfter == UnpackStep::OldFilesAside) throw Killed{};
  std::error_code ec;
  fs::rename(staging, resfile, ec);
  if (ec) {
    std::error_code back;
    if (hadFiles) fs::rename(old, resfile, back);
    throw Failure{"can't install " + staging.string() + " as " + resfile.string() + ": " + ec.message()};
  }
}

}  // namespace

bool RestoreFilesSetAside(const std::string& pendingFolder, const std::string& resfileFolder,
                          std::string& error) {
  const fs::path old = fs::path(pendingFolder) / kOld;
  try {
    if (!Exists(resfileFolder) && IsFolder(old)) Rename(old, resfileFolder);
  } catch (const Failure& failure) {
    error = failure.text;
    return false;
  }
  return true;
}

UnpackOutcome RunUnpack(const UnpackRequest& request) {
  std::lock_guard<std::mutex> hold(InstallLock());
  UnpackOutcome outcome;
  const fs::path pending = request.pendingFolder;
  const fs::path resfile = request.resfileFolder;
  if (!IsFolder(pending)) return outcome;

  const fs::path scratch = pending / kScratch;
  const fs::path staging = pending / kStaging;
  const fs::path old = pending / kOld;
  const auto after = [&](UnpackStep step) {
    if (request.stopAfter == step) throw Killed{};
  };
  try {
    // An install cut short between the two renames of the swap left the older files aside: put them back
    // before anything else, then forget the half-built folders.
    if (std::string why; !RestoreFilesSetAside(pending.string(), resfile.string(), why)) throw Failure{why};
    RemoveAll(scratch);
    RemoveAll(staging);
    RemoveAll(old);
    after(UnpackStep::Cleared);

    const std::vector<fs::path> archives = Archives(pending, request.order);
    if (!archives.empty()) {
      std::uint64_t limit = 0;
      if (request.declaredBytes > 0) {
        const std::uint64_t twice =
            request.declaredBytes > UINT64_MAX / 2 ? UINT64_MAX : request.declaredBytes * 2;
        limit = std::max<std::uint64_t>(twice, std::uint64_t{64} << 20);
      }
      // Later archives overwrite what earlier ones extracted: the newest patch of a file wins.
      MakeFolders(scratch);
      std::map<std::string, InstalledFile> written;
      for (const fs::path& archive : archives) {
        FolderMaker folders(scratch, written, limit);
        if (!NV::Game::Core::ZipHelper::UnzipFile(archive.string(), scratch.string(), "", &folders))
          throw Failure{"can't unpack " + archive.string()};
      }
      after(UnpackStep::Extracted);
      const std::optional<std::string> head = PendingHead(pending);
      InstallRecord record{.head = head.value_or(""), .files = {}};
      if (!request.replace && IsFolder(resfile)) {
        // The installed files stay as they are until the swap: the patched folder is a copy.
        CopyTree(resfile, staging);
        // Files the patches leave alone keep what the older record knew of them.
        if (std::optional<InstallRecord> older = ReadInstallRecord(resfile))
          record.files = std::move(older->files);
      }
      // `written` holds no Finder file and no record: the extraction skips those entries.
      for (auto& [name, file] : written) record.files[name] = std::move(file);
      // The scratch folder is fresh and on the staging folder's disk: a full package's files become the
      // staging folder as they are, a patch's files are moved over the copy.
      if (IsFolder(staging)) {
        MoveTree(scratch, staging);
      } else {
        Rename(scratch, staging);
      }
      if (head) {
        std::string why;
        if (!WriteInstallRecord(staging, record, why)) throw Failure{why};
      } else {
        // Archives fetched before installs were recorded: the install stays one of that kind, judged by
        // its installed head file as before.
        RemoveAll(staging / kInstallRecordName);
      }
      after(UnpackStep::Staged);
      Swap(staging, resfile, old, request.stopAfter);
      after(UnpackStep::Swapped);
      outcome.installed = true;
    }
  } catch (const Failure& failure) {
    outcome.ok = false;
    outcome.error = failure.text;
  } catch (const Killed&) {
    outcome.ok = false;
    outcome.error = "stopped as by a kill";
    return outcome;
  }

  // The older files must never go down with the pending folder: when a swap could not be rolled back,
  // everything stays for the next run to restore.
  if (!Exists(resfile) && IsFolder(old)) {
    std::error_code back;
    fs::rename(old, resfile, back);
    if (back) {
      outcome.error += "; the older files stay in " + old.string();
      return outcome;
    }
  }
  // Success or not, the pending archives are done with: installed, or damaged and to be fetched again.
  std::error_code ec;
  fs::remove_all(pending, ec);
  if (ec) {
    const std::string text = "can't remove " + pending.string() + ": " + ec.message();
    if (outcome.ok) {
      outcome.warning = text;
    } else {
      outcome.error += "; " + text;
    }
  }
  return outcome;
}

}  // namespace NV::GameLobby::detail
