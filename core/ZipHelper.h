#pragma once
// Extracting zip archives into a folder and packing files and folders into a zip archive, with an
// optional password and a callback object that may skip entries and hears about each entry and the end.
//
// Extraction is confined to its target folder: every entry name is checked with the engine's path
// builder before anything is written (an absolute name, a ".." segment, a backslash, a drive letter or a
// name outside the safe alphabet refuses the whole archive). A file that replaces an older one is written
// through a temporary file beside it, and a new file that fails is removed, so a failed entry never
// leaves half a file behind. Errors go to the
// engine log directly (not through NVLog), tagged "[UnzipFile]: ", "[ZipDirectory]: " or
// "[ZipUtility.ZipFile]: ", and end in false and `OnFinished(false)`.
//
// Archives are written with deflate (level 0 stores) and, with a password, WinZip AES-256; reading also
// takes traditional PKWARE encryption. Any thread, one call at a time per archive.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ZipOutputStream.h"

namespace NV::Game::Core {

class ZipHelper {
 public:
  ZipHelper() = delete;

  // One archive entry as the callbacks see it. Folder entries end in "/" and have size 0.
  struct ZipEntry {
    std::string name{};
    std::time_t time = 0;    // modification time, seconds since the epoch
    std::uint64_t size = 0;  // uncompressed bytes
    bool isDirectory = false;
    // For a file entry in `OnPostUnzip`: the MD5 of the bytes written, as 32 lower-case hexadecimal
    // digits, computed while writing (no second read). Empty otherwise.
    std::string md5{};
  };

  // Optional observer of an extraction; every operation has a default that accepts and ignores.
  class UnzipCallback {
   public:
    virtual ~UnzipCallback() = default;
    // False skips the entry.
    virtual bool OnPreUnzip(const ZipEntry& /*entry*/) { return true; }
    // After a file entry has been written (not for folders).
    virtual void OnPostUnzip(const ZipEntry& /*entry*/) {}
    // Once, with the call's result.
    virtual void OnFinished(bool /*result*/) {}
    // The most bytes this extraction may write in all, or 0 for `DefaultMaxUnpackedBytes()`. A smaller
    // of the two is taken, so a caller can only tighten the setting.
    virtual std::uint64_t MaxUnpackedBytes() const { return 0; }
    // How many threads may inflate file entries at once: 0 for the default (a few, and only for an
    // archive big enough to gain from them), 1 for the calling thread alone; a count above 1 holds for
    // archives of any size (up to 16). Either way the callbacks run on the calling thread.
    virtual unsigned UnzipWorkers() const { return 0; }
    // False when `OnPostUnzip` needs no `md5`: the files then go undigested, which saves about as much
    // time as inflating them takes. (Without a callback nobody sees a digest, so none is made.)
    virtual bool WantsDigests() const { return true; }
  };

  // Optional observer of a packing.
  class ZipCallback {
   public:
    virtual ~ZipCallback() = default;
    // False leaves the entry out (a folder with everything in it).
    virtual bool OnPreZip(const ZipEntry& /*entry*/) { return true; }
    virtual void OnPostZip(const ZipEntry& /*entry*/) {}
    virtual void OnFinished(bool /*result*/) {}
  };

  // The setting "limits.zip_max_unpacked_bytes" (1 GiB when unset or not positive): no extraction writes
  // more than this.
  static std::uint64_t DefaultMaxUnpackedBytes();

  // The bytes this process may still write on the disk that holds `folder` (an existing folder), or
  // nothing when the disk can't tell; an extraction then checks only its limit.
  using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const std::filesystem::path& folder)>;
  // Replaces the question every later extraction asks (tests stand for a full disk with it); an empty
  // function gives the disk's own answer back. Not while an extraction runs.
  static void SetFreeSpaceQuery(FreeSpaceQuery query);

  // Extracts the archive file into `pOutPath` (created when missing). An empty password reads
  // unencrypted entries only. Entries are written in archive order; a file entry's folder must exist or
  // come earlier in the archive (folders are not made for files). False when either path is empty, the
  // archive can't be opened, an entry name is refused, or an entry can't be read or written; entries
  // written before a failure stay.
  //
  // An archive file or bytes in memory of many files may be inflated by several threads at once
  // (`UnzipCallback::UnzipWorkers`); a stream always by the calling thread. Then `OnPreUnzip` is called
  // for the entries in archive order and their folders made before the files are written, and
  // `OnPostUnzip` in archive order once they all are; after a failure, files later in the archive than
  // the failed one may have been written too. Two file entries of one name are always written in order.
  //
  // Before anything is created, the archive is refused when two entries share their data, when its
  // entries' stated sizes add up to more than the limit (`MaxUnpackedBytes`) or to more than the free
  // space of the target's disk, or when the target folder (or a folder an entry names inside it) leads
  // outside through a link. While writing, the bytes written are held to the same limit.
  static bool UnzipFile(const std::string& pZipFilePath, const std::string& pOutPath,
                        const std::string& pPassword = "", UnzipCallback* pCB = nullptr);
  // The same from a whole archive in memory; no bytes (a null span) fails like an empty path.
  static bool UnzipFile(std::span<const std::uint8_t> pFileBytes, const std::string& pOutPath,
                        const std::string& pPassword = "", UnzipCallback* pCB = nullptr);
  // The same from a readable stream, read from its current position (a stream that can't seek is read
  // into memory first). A null stream fails like an empty path.
  static bool UnzipFile(std::istream* pInputStream, const std::string& pOutPath,
                        const std::string& pPassword = "", UnzipCallback* pCB = nullptr);

  // Packs each path in order (a folder recursively, a file as it is) at the archive's root into
  // `pZipFilePath`, replacing it. `pZipLevel` is 0 (store) to 9 (smallest), clamped. The archive file is
  // written only when everything was packed: after a failure an older file at that path is untouched.
  // False for an empty list or path, a path that is neither file nor folder, or a failed entry.
  static bool Zip(const std::vector<std::string>& pFileOrDirArray, const std::string& pZipFilePath,
                  const std::string& pPassword = "", ZipCallback* pCB = nullptr, int pZipLevel = 6);

  // Adds the folder as `pParentPath` + its own name + "/", then its files (by name), then its
  // subfolders (by name), recursively. A file that fails is left out; a subfolder that fails makes the
  // call fail.
  static bool ZipDirectory(const std::string& pDirPath, const std::string& pParentPath,
                           ZipOutputStream& pZipOutputStream, ZipCallback* pCB = nullptr);
  // Adds one file as `pParentPath` + its file name.
  static bool ZipFile(const std::string& pFileName, const std::string& pParentPath,
                      ZipOutputStream& pZipOutputStream, ZipCallback* pCB = nullptr);

  // The folder's own name followed by "/" ("a/b/" and "a\\b" give "b/"); empty when `pPath` is not an
  // existing folder.
  static std::string GetDirName(const std::string& pPath);
};

}  // namespace NV::Game::Core
