/*
 * Keeps the account of what a town was installed with, and answers from it which head the files
 * belong to and whether they are still intact. Questions by town code go through a per-run memory
 * that rereads the record when its time or size changes. Reading has three outcomes to tell apart:
 * no record, a record with an empty head, and a usable one. Without a record, the head's digest is
 * computed from a head file and the file check reports nothing.
 */
#include "towns/detail/install_record.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/md5.h"

namespace NV::GameLobby::detail {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A record names every file of a town; no honest one comes near this.
constexpr std::uintmax_t kMaxRecordBytes = 64u * 1024 * 1024;
constexpr std::uintmax_t kMaxHeadBytes = 64u * 1024 * 1024;

// Gives the whole text, or nothing for anything but a regular file of at most `limit` bytes. A
// symbolic link is refused whatever it points to, and the size is checked before any content is
// loaded.
std::optional<std::string> ReadSmallFile(const fs::path& path, std::uintmax_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

bool IsDigest(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return std::isdigit(c) || (c >= 'a' && c <= 'f');
         });
}

// A record whose text is not what `WriteInstallRecord` writes counts as none of any head.
InstallRecord Parse(std::string_view text) {
  const std::optional<Json> json = engine::ReadJson(text, nullptr, 4);
  if (!json || !json->is_object()) return {};
  InstallRecord record;
  const auto head = json->find("head");
  const auto files = json->find("files");
  if (head == json->end() || !head->is_string() || files == json->end() || !files->is_array()) return {};
  for (const Json& row : *files) {
    // One bad row empties the whole result, so a partly damaged record can't pass for a shorter
    // one. The parser stores only non-negative integers as unsigned: a size of 1200 is accepted,
    // while -5 or 1200.0 is not.
    if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_number_unsigned() ||
        !row[2].is_string())
      return {};
    const std::string md5 = LowerHex(row[2].get<std::string>());
    if (!IsDigest(md5)) return {};
    record.files[row[0].get<std::string>()] = {.size = row[1].get<std::uint64_t>(), .md5 = md5};
  }
  record.head = LowerHex(head->get<std::string>());
  if (!record.head.empty() && !IsDigest(record.head)) return {};
  return record;
}

// Records read this run, by file, with the file's time and size when it was read: heads are asked about
// on every redraw of a cell.
struct Remembered {
  fs::file_time_type time{};
  std::uintmax_t size = 0;
  std::optional<InstallRecord> record{};
};
std::unordered_map<std::string, Remembered>& RememberedRecords() {
  static std::unordered_map<std::string, Remembered> records;
  return records;
}

std::optional<InstallRecord> RecordOf(const std::string& gameCode) {
  const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(gameCode);
  if (!resfile) return std::nullopt;
  const fs::path file = fs::path(*resfile) / kInstallRecordName;
  std::error_code ec;
  const fs::file_time_type time = fs::last_write_time(file, ec);
  const std::uintmax_t size = ec ? 0 : fs::file_size(file, ec);
  if (ec) {
    RememberedRecords().erase(file.string());
    return ReadInstallRecord(*resfile);  // none, or a path of the wrong kind (read as damaged)
  }
  // A first visit creates an entry without a record, which fails the test below and forces a read.
  // Time and size were taken before that read: if the file is replaced in between, the entry
  // carries the old stamp and the next call reads again.
  Remembered& known = RememberedRecords()[file.string()];
  if (known.record && known.time == time && known.size == size) return known.record;
  known = {.time = time, .size = size, .record = ReadInstallRecord(*resfile)};
  return known.record;
}

}  // namespace

std::string LowerHex(std::string_view hex) {
  std::string lower(hex);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::optional<InstallRecord> ReadInstallRecord(const fs::path& resfile) {
  const fs::path file = resfile / kInstallRecordName;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status)) return std::nullopt;
  const std::optional<std::string> text = ReadSmallFile(file, kMaxRecordBytes);
  // Something is there but unreadable, so the answer is an empty record. Returning nothing would
  // send `HeadOfInstall` on to the head files, which could then vouch for a damaged install.
  if (!text) return InstallRecord{};
  return Parse(*text);
}

bool WriteInstallRecord(const fs::path& folder, const InstallRecord& record, std::string& error) {
  Json files = Json::array();
  for (const auto& [name, file] : record.files) files.push_back(Json::array({name, file.size, file.md5}));
  const std::string text = Json{{"head", record.head}, {"files", std::move(files)}}.dump();
  const fs::path target = folder / kInstallRecordName;
  const fs::path temp = folder / (std::string(kInstallRecordName) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the last buffered bytes, so a full disk may show in the stream state only
    // after this; testing earlier could let a truncated record through to the rename.
    out.close();
    if (!out) {
      error = "can't write " + temp.string();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The temporary file sits in the same folder, so this rename stays within one file system and
  // replaces an existing record in one step; if it fails, the older record remains.
  fs::rename(temp, target, ec);
  if (ec) {
    error = "can't write " + target.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

std::optional<std::string> HeadOfInstall(const std::string& gameCode) {
  if (std::optional<InstallRecord> record = RecordOf(gameCode)) return record->head;
  const std::optional<std::string> installed =
      AppRunningEnvironment::GetLocalThirdGameConfigCachePath(gameCode);
  if (!installed) return std::nullopt;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(*installed, ec))) {
    // An older install: its head file was written after its files, so it names what is installed.
    const std::optional<std::string> text = ReadSmallFile(*installed, kMaxHeadBytes);
    // An unreadable head file gives an empty string: an install exists, but its head is unknown
    // and equals no digest. The packaged head below gives nothing in the same case.
    return text ? engine::Md5Hex(*text) : std::string();
  }
  // Nothing installed in the download folder: the files are the package's, shipped with its head.
  const std::optional<std::string> packaged =
      AppRunningEnvironment::GetThirdGameConfigBundlePath(gameCode, {});
  if (!packaged) return std::nullopt;
  const std::optional<std::string> text = ReadSmallFile(*packaged, kMaxHeadBytes);
  if (!text) return std::nullopt;
  return engine::Md5Hex(*text);
}

std::string VerifyInstall(const std::string& gameCode, const std::vector<std::string>& names,
                          const std::vector<std::string>& digested) {
  const std::optional<InstallRecord> record = RecordOf(gameCode);
  if (!record) return {};
  const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(gameCode);
  if (!resfile) return "no folder for the town";
  for (const std::string& name : names) {
    const auto known = record->files.find(name);
    if (known == record->files.end()) continue;
    const fs::path file = fs::path(*resfile) / name;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return name + " is missing";
    const std::uintmax_t size = fs::file_size(file, ec);
    // With 1200 bytes recorded and 900 on disk, the result reads "a.png has 900 bytes, 1200 were
    // installed". Size comes first because it needs no reading of the file.
    if (ec || size != known->second.size) {
      return name + " has " + (ec ? std::string("no size") : std::to_string(size)) + " bytes, " +
             std::to_string(known->second.size) + " were installed";
    }
    // Hashing reads the entire file, so only names in `digested` pay for it; the rest are accepted
    // on size.
    if (std::find(digested.begin(), digested.end(), name) == digested.end()) continue;
    const std::optional<std::string> md5 = engine::FileMd5Hex(file);
    if (!md5 || *md5 != known->second.md5) return name + " does not have the digest it was installed with";
  }
  return {};
}

bool CommitLooseFiles(const std::string& gameCode, const std::string& head,
                      const std::vector<std::string>& names, std::string& error) {
  const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(gameCode);
  if (!resfile) {
    error = "no folder for the town";
    return false;
  }
  const std::optional<InstallRecord> older = ReadInstallRecord(*resfile);
  std::error_code time_ec;
  // Taken before the new record is written, since that write moves the time forward and fetched
  // files would then look untouched.
  const fs::file_time_type recorded = fs::last_write_time(fs::path(*resfile) / kInstallRecordName, time_ec);
  InstallRecord record{.head = LowerHex(head), .files = {}};
  for (const std::string& name : names) {
    const fs::path file = fs::path(*resfile) / name;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) continue;  // a packaged file
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) continue;
    // A file untouched since the older record keeps its digest; one fetched since is read.
    if (older && !time_ec) {
      const auto known = older->files.find(name);
      const fs::file_time_type changed = fs::last_write_time(file, ec);
      // Example: the older record was written at 10:00 and gives a file 500 bytes. Changed at 9:58
      // and still 500 bytes, the file keeps its digest unread; changed at 10:05, it is hashed even
      // if the size is the same.
      if (!ec && changed <= recorded && known != older->files.end() && known->second.size == size) {
        record.files[name] = known->second;
        continue;
      }
    }
    const std::optional<std::string> md5 = engine::FileMd5Hex(file);
    if (!md5) continue;
    record.files[name] = {.size = size, .md5 = *md5};
  }
  std::error_code ec;
  // The folder may not exist yet when all the files are packaged ones. A failure here surfaces
  // when the temporary file can't be opened.
  fs::create_directories(*resfile, ec);
  return WriteInstallRecord(*resfile, record, error);
}

}  // namespace NV::GameLobby::detail
