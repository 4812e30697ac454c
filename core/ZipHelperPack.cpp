// The packing half of ZipHelper: archives written from files and folders.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/ZipHelper.h"
#include "platform/engine/log.h"

namespace NV::Game::Core {

namespace fs = std::filesystem;

namespace {

// Passes the result through, so each return of Zip reports and returns in one expression and
// OnFinished comes exactly once per call.
bool Finished(ZipHelper::ZipCallback* cb, bool result) {
  if (cb) cb->OnFinished(result);
  return result;
}

void LogError(std::string_view tag, std::string_view text) {
  engine::Debug::LogError(std::string(tag) + std::string(text));
}

}  // namespace

std::string ZipHelper::GetDirName(const std::string& pPath) {
  std::string path = pPath;
  // Trailing separators must go because the filename of "a/b/" is empty: "a\b\" becomes "a/b/",
  // then "a/b", and gives "b/". A lone "/" is kept whole, has no filename and gives an empty
  // result.
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return {};
  const std::string name = fs::path(path).filename().string();
  if (name.empty() || name == "/") return {};
  return name + "/";
}

// An entry the callback declines counts as success. OnPreZip runs before the file is looked at, so
// it sees size 0; OnPostZip sees the real size.
bool ZipHelper::ZipFile(const std::string& pFileName, const std::string& pParentPath,
                        ZipOutputStream& pZipOutputStream, ZipCallback* pCB) {
  constexpr std::string_view kTag = "[ZipUtility.ZipFile]: ";
  const fs::path file(pFileName);
  ZipEntry entry{.name = pParentPath + file.filename().string(), .time = std::time(nullptr)};
  if (pCB && !pCB->OnPreZip(entry)) return true;

  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    LogError(kTag, "not a file: " + pFileName);
    return false;
  }
  entry.size = fs::file_size(file, ec);
  // Opened here so that a file that can't be read is left out now; its bytes are read when the archive
  // is finished.
  if (ec || !std::ifstream(file, std::ios::binary)) {
    LogError(kTag, "can't read " + pFileName + (ec ? ": " + ec.message() : ""));
    return false;
  }
  std::string error;
  if (!pZipOutputStream.AddFile(entry.name, file, entry.size, entry.time, &error)) {
    LogError(kTag, error + ": " + pFileName);
    return false;
  }
  // The entry is only registered by now. Its bytes are read in ZipOutputStream::Finish, so the
  // file must stay in place and unchanged after this callback.
  if (pCB) pCB->OnPostZip(entry);
  return true;
}

bool ZipHelper::ZipDirectory(const std::string& pDirPath, const std::string& pParentPath,
                             ZipOutputStream& pZipOutputStream, ZipCallback* pCB) {
  constexpr std::string_view kTag = "[ZipDirectory]: ";
  const std::string dirName = GetDirName(pDirPath);
  if (dirName.empty()) {
    LogError(kTag, "not a folder: " + pDirPath);
    return false;
  }
  const ZipEntry entry{.name = pParentPath + dirName, .time = std::time(nullptr), .isDirectory = true};
  if (pCB && !pCB->OnPreZip(entry)) return true;

  std::string error;
  if (!pZipOutputStream.AddDirectory(entry.name, entry.time, &error)) {
    LogError(kTag, error + ": " + entry.name);
    return false;
  }
  // Files first, then subfolders, each by name, so an archive of the same tree always has the same order.
  std::vector<fs::path> files, folders;
  std::error_code ec;
  // The iterator becomes the end on an error, so only ec tells a failed listing from a finished
  // one. The separate kind lets an entry whose type can't be read be passed over without ending
  // the loop.
  for (fs::directory_iterator it(pDirPath, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind))
      folders.push_back(it->path());
    else if (it->is_regular_file(kind))
      files.push_back(it->path());
  }
  if (ec) {
    LogError(kTag, "can't list " + pDirPath + ": " + ec.message());
    return false;
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  // ZipFile has already logged a failure, and ignoring its result is what leaves the file out; the
  // same file named directly in Zip's list fails the whole call. Names grow through entry.name:
  // "a/b" holding c/x.txt gives "b/", "b/c/" and "b/c/x.txt".
  for (const fs::path& file : files) ZipFile(file.string(), entry.name, pZipOutputStream, pCB);
  for (const fs::path& folder : folders)
    if (!ZipDirectory(folder.string(), entry.name, pZipOutputStream, pCB)) return false;
  if (pCB) pCB->OnPostZip(entry);
  return true;
}

bool ZipHelper::Zip(const std::vector<std::string>& pFileOrDirArray, const std::string& pZipFilePath,
                    const std::string& pPassword, ZipCallback* pCB, int pZipLevel) {
  constexpr std::string_view kTag = "[Zip]: ";
  // libzip writes no file for an archive without entries, so an empty list has nothing to produce.
  if (pFileOrDirArray.empty() || pZipFilePath.empty()) return Finished(pCB, false);
  std::string error;
  auto archive = ZipOutputStream::Create(pZipFilePath, pPassword, pZipLevel, &error);
  if (!archive) {
    LogError(kTag, error);
    return Finished(pCB, false);
  }
  for (const std::string& path : pFileOrDirArray) {
    std::error_code ec;
    bool ok = false;
    if (fs::is_directory(path, ec))
      ok = ZipDirectory(path, "", *archive, pCB);
    else if (fs::is_regular_file(path, ec))
      ok = ZipFile(path, "", *archive, pCB);
    else
      LogError(kTag, "neither a file nor a folder: " + path);
    // OnFinished runs while the archive is still open; its destructor then discards the entries
    // gathered so far.
    if (!ok) return Finished(pCB, false);
  }
  // Sources are read here, so a non-empty file removed since it was added fails the whole archive,
  // not just its own entry.
  if (!archive->Finish(&error)) {
    LogError(kTag, error);
    return Finished(pCB, false);
  }
  return Finished(pCB, true);
}

}  // namespace NV::Game::Core
