#pragma once
// The record of what a town's install put in its "resfile" folder: the digest of the head the files were
// installed for, and each file's size and MD5 as it was unpacked. It is a file inside "resfile" itself,
// written into the staging folder before the folder is renamed into place, so the town's recorded
// version and its files change in the same step: after a kill at any moment the folder holds either the
// old files with the old record or the new files with the new one. Internal to towns/.
//
// Stored as JSON: {"head":"<md5 of the head>","files":[["<path in resfile>",<bytes>,"<md5>"],...]}.
// Towns installed before the record existed have none; `HeadOfInstall` then falls back to the installed
// head file, which the older installer wrote after its files.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NV::GameLobby::detail {

// The record's file name inside "resfile"; no archive entry of this name is ever installed.
inline constexpr const char* kInstallRecordName = ".__installed.json";
// The file beside pending archives ("zip" or "patch" folder) naming the head they were fetched for.
inline constexpr const char* kPendingHeadName = ".__head";

struct InstalledFile {
  std::uint64_t size = 0;
  std::string md5{};  // lower-case hexadecimal
};

struct InstallRecord {
  std::string head{};                            // lower-case MD5 of the head; empty names none
  std::map<std::string, InstalledFile> files{};  // by path relative to "resfile", "/"-separated
};

// The record in `resfile`: nothing when there is none; a record that can't be read (damaged, hostile)
// reads as one with no head, which no head matches, so the town is delivered again. Any thread.
std::optional<InstallRecord> ReadInstallRecord(const std::filesystem::path& resfile);
// Writes the record into `folder` through a temporary file; false with `error` set on failure.
bool WriteInstallRecord(const std::filesystem::path& folder, const InstallRecord& record, std::string& error);

// The digest of the head a town's files were installed for: the record's, else (an install from before
// records) the digest of the installed head file, else the digest of the package's installed head (a
// town shipped with the app), else nothing (what is there is taken as it is). Main thread; remembers a
// record by its file's time and size.
std::optional<std::string> HeadOfInstall(const std::string& gameCode);

// Checks the installed files against the record before a town starts: every recorded file that `names`
// lists must have its recorded size, and those of `digested` their recorded MD5 too. A file the record
// does not know (a packaged town, an install from before records) is not checked. Empty when all is
// well, else what is wrong. Main thread.
std::string VerifyInstall(const std::string& gameCode, const std::vector<std::string>& names,
                          const std::vector<std::string>& digested);

// Writes a record for files that were fetched one by one into "resfile" (no archive): the sizes on disk,
// digests kept from the older record where the size still matches, else read from the file. Main thread.
bool CommitLooseFiles(const std::string& gameCode, const std::string& head,
                      const std::vector<std::string>& names, std::string& error);

// Lower-case copy of a digest.
std::string LowerHex(std::string_view hex);

}  // namespace NV::GameLobby::detail
