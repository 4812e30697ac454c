#pragma once
// The file operations of town delivery. Some go through the host, because on Android the packaged
// asset folder S lies inside the app archive and is not a plain folder; the rest work on the file
// system directly. Callers pass paths that were built from server data through the checked builders of
// `AppRunningEnvironment` (never from the data itself).
//
// Threads: the host operations (`FileExists` for a packaged path on Android, `GetFileMD5`,
// `MoveFileTo`, `CreateFolder`) are main thread only. The local ones may run on worker threads that
// touch only their own town's folders.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/async_operation.h"

namespace NV::GameLobby {

// A local file operation that could not be carried out; the message names the path.
class IOException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileManager {
 public:
  FileManager() = delete;

  // A folder size counted on a worker thread. Await it (a routine can wait on it) and read `size()`
  // once it is done.
  class DirectorySizeOperation : public engine::AsyncOperation {
   public:
    std::int64_t size() const { return size_.load(std::memory_order_acquire); }

   private:
    friend class FileManager;
    std::atomic<std::int64_t> size_{0};
  };

  // Whether `path` is a file (a folder is not). On Android a path inside S is asked of the host
  // ("is_have_file_in_android_assets" with the part after S, starting with "/"); no reply counts as
  // absent.
  static bool FileExists(const std::string& path);
  // The host's MD5 text of the file, unchanged ("file_in_android_assets_md5" with the part after S for
  // a packaged file on Android, "get_file_md5" otherwise).
  static std::string GetFileMD5(const std::string& path);
  // The host moves the file / creates the folder; true only when it answers the JSON boolean true.
  static bool MoveFileTo(const std::string& filePath, const std::string& destPath);
  static bool CreateFolder(const std::string& filePath);

  // Deletes a folder with everything in it, or a file; a path that is neither is ignored. False, with an
  // error line, when something could not be deleted.
  static bool DeleteFileOrDirectory(const std::string& path);
  // Moves a folder or a file. Throws `IOException`: "Source Path does not exist." for a missing source,
  // and when the move fails (an existing destination folder is not merged into).
  static void MoveFileOrDirectory(const std::string& sourcePath, const std::string& destinationPath);
  // A folder with `CopyDirectory`, a file with `CopyFile`; a path that is neither is ignored.
  static void CopyFileOrDirectory(const std::string& sourcePath, const std::string& targetPath);
  // Creates the target, copies every file by name (replacing), then each sub-folder in turn. Throws
  // `IOException` on the first failure; links are not followed.
  static void CopyDirectory(const std::string& sourceDirectory, const std::string& targetDirectory);
  // Creates the target's folder and copies the file, replacing the target whole (through a temporary
  // file beside it, so a failed copy never leaves half a file). Throws `IOException`.
  static void CopyFile(const std::string& sourcePath, const std::string& targetPath);
  // The byte lengths of every file in the folder and, recursively, its sub-folders; 0 for a path that is
  // not a folder. Entries that cannot be read are skipped; links are not followed.
  static std::int64_t GetDirectorySize(const std::string& path);
  // `GetDirectorySize` on a worker thread.
  static std::shared_ptr<DirectorySizeOperation> GetDirectorySizeAsync(const std::string& path);

 private:
  // The part of `path` after the packaged folder S, starting with "/", when the app runs on Android and
  // the path lies inside S; nothing otherwise.
  static std::optional<std::string> AndroidAssetPart(const std::string& path);
};

}  // namespace NV::GameLobby
