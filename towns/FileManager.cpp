/*
 * Does file work by two routes: requests to the host app through one shared communicator, and
 * direct calls to std::filesystem. For existence and digest checks, AndroidAssetPart decides
 * whether a path belongs to the packaged assets and so how the host is asked. Larger operations
 * are built from smaller ones: a move between file systems becomes a copy and a delete, and a
 * folder copy works its way down to CopyFile. Local failures arrive as error codes and leave as an
 * IOException or a plain result, depending on the operation.
 */
#include "towns/FileManager.h"

#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"

namespace NV::GameLobby {
namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicator;

// The parameters gather in the shared communicator, so MakeParams has to come before the pushes
// and the call has to follow them without another request in between. The order of the list is the
// order in which the host gets them.
std::optional<nlohmann::json> AskHost(const char* message, std::initializer_list<std::string> params) {
  AppNativeCommunicator& communicator = AppNativeCommunicator::Instance();
  communicator.MakeParams();
  for (const std::string& p : params) communicator.PushString(p);
  return communicator.QuickCallNative(message);
}

// Only the JSON boolean true is a yes: the host's file replies are read strictly.
bool IsTrue(const std::optional<nlohmann::json>& reply) {
  // The type is tested before the read because get<bool> throws on other JSON types. No reply, the
  // number 1 and the text "true" all give false.
  return reply && reply->is_boolean() && reply->get<bool>();
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& ec) {
  throw IOException(what + " " + path.string() + ": " + ec.message());
}

// Looks at the path itself and not at what a link points to, so a link to a folder is not a folder
// here. DeleteFileOrDirectory relies on this to remove such a link without touching the folder
// behind it.
bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

// Counts a link whose target is gone as well, so it can still be deleted.
bool IsFileOrLink(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  return fs::is_regular_file(status) || fs::is_symlink(status);
}

// Whether `inner` is `outer` or lies below it, compared as absolute paths.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
  const fs::path b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

void CopyDirectoryAt(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) Fail("Cannot create the folder", target, ec);
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  // The listing is completed before anything is copied, so no directory handle stays open during
  // the recursion. Links are neither regular files nor folders under symlink_status and are left
  // out.
  for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    // Leaves before increment runs, which would overwrite the error and let the copy go on with an
    // incomplete list.
    if (ec) break;
    if (fs::is_regular_file(status)) files.push_back(it->path());
    if (fs::is_directory(status)) folders.push_back(it->path());
  }
  if (ec) Fail("Cannot list the folder", source, ec);
  for (const fs::path& file : files)
    FileManager::CopyFile(file.string(), (target / file.filename()).string());
  for (const fs::path& folder : folders) CopyDirectoryAt(folder, target / folder.filename());
}

}  // namespace

std::optional<std::string> FileManager::AndroidAssetPart(const std::string& path) {
  // On other platforms the packaged folder is an ordinary one, so its paths take the local route.
  if (engine::Application::platform() != engine::RuntimePlatform::Android) return std::nullopt;
  std::string root = engine::Application::streamingAssetsPath();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return std::nullopt;
  // S as a whole folder: "<S>/x" or "<S>" itself, not "<S>x".
  for (std::size_t at = path.find(root); at != std::string::npos; at = path.find(root, at + 1)) {
    const std::size_t end = at + root.size();
    if (end == path.size()) return std::string("/");
    if (path[end] == '/') return path.substr(end);
  }
  return std::nullopt;
}

bool FileManager::FileExists(const std::string& path) {
  if (const std::optional<std::string> asset = AndroidAssetPart(path)) {
    const std::optional<nlohmann::json> reply = AskHost("is_have_file_in_android_assets", {*asset});
    // A missing reply is tested first, since AsBool needs a value to read.
    return reply && NV::Third::Native::AppNativeCommunicatorReply::AsBool(*reply);
  }
  std::error_code ec;
  // Follows links, so a link to a file counts as a file. An error while reading the status gives
  // false.
  return fs::is_regular_file(fs::status(path, ec));
}

std::string FileManager::GetFileMD5(const std::string& path) {
  AppNativeCommunicator& communicator = AppNativeCommunicator::Instance();
  communicator.MakeParams();
  if (const std::optional<std::string> asset = AndroidAssetPart(path)) {
    // This request takes the part without its leading slash, "x.json", while the existence request
    // in FileExists takes "/x.json".
    communicator.PushString(asset->substr(1));
    return communicator.NormalQuickCallNative("file_in_android_assets_md5");
  }
  communicator.PushString(path);
  return communicator.NormalQuickCallNative("get_file_md5");
}

bool FileManager::MoveFileTo(const std::string& filePath, const std::string& destPath) {
  return IsTrue(AskHost("move_file_to", {filePath, destPath}));
}

bool FileManager::CreateFolder(const std::string& filePath) {
  return IsTrue(AskHost("create_folder", {filePath}));
}

// A path that does not exist leaves the error code clear and returns true, so callers can delete
// without checking first.
bool FileManager::DeleteFileOrDirectory(const std::string& path) {
  std::error_code ec;
  if (IsDirectory(path)) {
    fs::remove_all(path, ec);
  } else if (IsFileOrLink(path)) {
    fs::remove(path, ec);
  }
  if (ec) {
    NVLog::Error("FileManager: cannot delete " + path + ": " + ec.message());
    return false;
  }
  return true;
}

void FileManager::MoveFileOrDirectory(const std::string& sourcePath, const std::string& destinationPath) {
  std::error_code ec;
  // Tests the path itself, so a link with a missing target still counts as a source that can be
  // moved.
  if (!fs::exists(fs::symlink_status(sourcePath, ec))) throw IOException("Source Path does not exist.");
  // Refused up front because a POSIX rename would silently replace an empty destination folder.
  if (IsDirectory(sourcePath) && IsDirectory(destinationPath)) {
    throw IOException("Cannot move " + sourcePath + ": the folder " + destinationPath + " exists");
  }
  fs::rename(sourcePath, destinationPath, ec);
  if (!ec) return;
  // Only a move between file systems goes on to the copy below. Another error, such as a denied
  // permission, is thrown with the source still in place.
  if (ec != std::errc::cross_device_link) Fail("Cannot move " + sourcePath + " to", destinationPath, ec);
  // Another file system: copy, then remove the source only once the copy is whole.
  CopyFileOrDirectory(sourcePath, destinationPath);
  if (!DeleteFileOrDirectory(sourcePath)) {
    throw IOException("Moved " + sourcePath + " to " + destinationPath + " but cannot remove the source");
  }
}

void FileManager::CopyFileOrDirectory(const std::string& sourcePath, const std::string& targetPath) {
  std::error_code ec;
  const fs::file_status status = fs::status(sourcePath, ec);
  if (fs::is_directory(status)) {
    CopyDirectory(sourcePath, targetPath);
  } else if (fs::is_regular_file(status)) {
    CopyFile(sourcePath, targetPath);
  }
}

void FileManager::CopyDirectory(const std::string& sourceDirectory, const std::string& targetDirectory) {
  if (!IsDirectory(sourceDirectory)) {
    throw IOException("Cannot copy " + sourceDirectory + ": not a folder");
  }
  // A target inside the source would be copied into itself without end.
  if (IsWithin(targetDirectory, sourceDirectory)) {
    throw IOException("Cannot copy " + sourceDirectory + " into itself (" + targetDirectory + ")");
  }
  CopyDirectoryAt(sourceDirectory, targetDirectory);
}

void FileManager::CopyFile(const std::string& sourcePath, const std::string& targetPath) {
  const fs::path target(targetPath);
  std::error_code ec;
  // A bare file name has no parent, and asking to create an empty path would be an error.
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) Fail("Cannot create the folder", target.parent_path(), ec);
  }
  // Beside the target and so normally on the same file system, where a rename swaps the finished
  // file in as one step. For a.zip the name is a.zip.copying; one left by an interrupted run is
  // overwritten.
  const fs::path temporary = target.string() + ".copying";
  fs::copy_file(sourcePath, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, target, ec);
  if (ec) {
    // A second error code keeps the clean-up from replacing the cause that Fail is about to
    // report.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail("Cannot copy " + sourcePath + " to", target, ec);
  }
}

std::int64_t FileManager::GetDirectorySize(const std::string& path) {
  if (!IsDirectory(path)) return 0;
  std::int64_t total = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    // Separate from the code that drives the loop, so one unreadable entry is left out of the sum
    // without ending the walk.
    std::error_code entry_ec;
    if (!fs::is_regular_file(it->symlink_status(entry_ec))) continue;
    const std::uintmax_t bytes = it->file_size(entry_ec);
    if (!entry_ec) total += static_cast<std::int64_t>(bytes);
  }
  return total;
}

std::shared_ptr<FileManager::DirectorySizeOperation> FileManager::GetDirectorySizeAsync(
    const std::string& path) {
  auto operation = std::make_shared<DirectorySizeOperation>();
  // The worker touches only files; the main thread sees it finish and runs the operation's listeners.
  std::thread([operation, path] {
    // The size is stored before the operation is marked done, so a reader that has seen it done
    // finds the final number. The captured pointer keeps the operation alive even if the caller
    // drops it.
    operation->size_.store(GetDirectorySize(path), std::memory_order_release);
    operation->MarkDone();
  }).detach();
  // The hook has to remove itself, but its token exists only after AddHook returns. The shared
  // holder lets the lambda capture a place that is filled in afterwards.
  auto token = std::make_shared<engine::Engine::HookToken>();
  *token = engine::Engine::Get().AddHook(engine::FramePhase::AsyncWork, [operation, token] {
    // Polled in the AsyncWork phase until the worker has finished. The hook is removed before
    // Complete, so the listeners run once.
    if (!operation->isDone()) return;
    engine::Engine::Get().RemoveHook(*token);
    operation->Complete();
  });
  return operation;
}

}  // namespace NV::GameLobby
