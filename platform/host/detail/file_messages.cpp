/*
 * Answers the host's file calls at once, inside the reply. `Handles` is asked first, then `Handle`
 * picks one method by the message name; that method reads its texts from the JSON parameters,
 * turns them into confined paths and only then touches the disk. A refused path and a failed
 * operation give the same answer, false or an empty text, so a refusal shows only in the log. The
 * switch for refusing moves is atomic because it may change while a call is running.
 */
#include "platform/host/detail/file_messages.h"

#include <array>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/md5.h"
#include "platform/host/detail/app_folders.h"

namespace host::detail {
namespace fs = std::filesystem;

namespace {

// `Handles` tests against this list alone, while `Handle` compares names itself, so a new message
// needs an entry here and a branch there.
constexpr std::array<std::string_view, 5> kMessages = {
    "move_file_to",
    "create_folder",
    "get_file_md5",
    "is_have_file_in_android_assets",
    "file_in_android_assets_md5",
};

// The text parameter at `index`, or nothing when the parameters are not an array with a text there.
std::optional<std::string> TextParam(const std::string& paramStr, std::size_t index) {
  // Parsing without exceptions turns bad JSON into a discarded value, which is no array, so it
  // ends as nothing, like a missing entry. With ["a",3], index 0 gives a, while 1 (a number) and 2
  // (past the end) give nothing.
  const nlohmann::json params = nlohmann::json::parse(paramStr, nullptr, false);
  if (!params.is_array() || index >= params.size() || !params[index].is_string()) return std::nullopt;
  return params[index].get<std::string>();
}

Reply Bool(bool value) {
  return {.sync = ValueReply(value ? "true" : "false"), .block = std::nullopt, .hostMessages = {}};
}
Reply Raw(std::string text) {
  return {.sync = std::move(text), .block = std::nullopt, .hostMessages = {}};
}

void Refuse(std::string_view message, std::string_view why, std::string_view path) {
  engine::Debug::LogWarning("[SimulatedHost] " + std::string(message) + " refused, " + std::string(why) +
                            ": \"" + std::string(path) + "\"");
}

// A package-folder path as the Android build sends it ("/a/b", or "a/b"), inside the packaged folder.
std::optional<fs::path> PackagePath(std::string_view relative) {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  // The leading slashes had to go first: joining a folder with an absolute path drops the folder,
  // so "/a/b" would replace the packaged folder instead of extending it. A text of slashes alone
  // ends up empty and is refused below.
  const fs::path packaged = AppFolders::Current().packaged;
  if (relative.empty() || packaged.empty()) return std::nullopt;
  return AppFolders::ConfineTo(packaged, packaged / std::string(relative));
}

}  // namespace

FileMessages::FileMessages(std::function<bool(const fs::path& from)> refused_move)
    : refused_move_(std::move(refused_move)) {}

bool FileMessages::Handles(std::string_view message) {
  for (std::string_view m : kMessages)
    if (m == message) return true;
  return false;
}

Reply FileMessages::Handle(const HostCall& call) const {
  if (call.message == "move_file_to") return MoveFileTo(call);
  if (call.message == "create_folder") return CreateFolder(call);
  if (call.message == "get_file_md5") return GetFileMd5(call);
  if (call.message == "is_have_file_in_android_assets") return IsInPackage(call);
  // The last name is not compared: whatever reaches this point is answered as a package digest, so
  // `Handles` must have accepted the message before.
  return PackageFileMd5(call);
}

Reply FileMessages::MoveFileTo(const HostCall& call) const {
  const std::optional<std::string> fromText = TextParam(call.paramStr, 0);
  const std::optional<std::string> toText = TextParam(call.paramStr, 1);
  if (!fromText || !toText) {
    Refuse(call.message, "the parameters are not [fromPath, toPath]", call.paramStr);
    return Bool(false);
  }
  // One snapshot of the folders serves both paths, so source and destination are judged against
  // the same set.
  const AppFolders folders = AppFolders::Current();
  const std::optional<fs::path> from = folders.Confine(*fromText, Access::kWrite);
  if (!from) {
    Refuse(call.message, "the source is outside the app's writable folders", *fromText);
    return Bool(false);
  }
  const std::optional<fs::path> to = folders.Confine(*toText, Access::kWrite);
  if (!to) {
    Refuse(call.message, "the destination is outside the app's writable folders", *toText);
    return Bool(false);
  }
  // Asked only after both paths are confined, because the callback expects the confined source.
  // The callback may be empty, and calling an empty std::function throws, hence the test before
  // the call.
  if (refuse_moves_.load() || (refused_move_ && refused_move_(*from))) {
    engine::Debug::LogWarning("[SimulatedHost] move_file_to refused by its fault switch: \"" + *fromText +
                              "\"");
    return Bool(false);
  }
  std::string why;
  if (!detail::MoveFile(*from, *to, &why)) {
    engine::Debug::LogWarning("[SimulatedHost] move_file_to failed (" + why + "): \"" + *fromText + "\"");
    return Bool(false);
  }
  return Bool(true);
}

Reply FileMessages::CreateFolder(const HostCall& call) const {
  const std::optional<std::string> text = TextParam(call.paramStr, 0);
  const std::optional<fs::path> folder =
      text ? AppFolders::Current().Confine(*text, Access::kWrite) : std::nullopt;
  if (!folder) {
    Refuse(call.message, "outside the app's writable folders", text.value_or(call.paramStr));
    return Bool(false);
  }
  std::error_code ec;
  // The return value is no use here, as it is false for a folder that already exists. Asking
  // afterwards whether the folder is there answers true in that case, and false when creation
  // failed or a plain file has the name.
  fs::create_directories(*folder, ec);
  return Bool(fs::is_directory(*folder, ec));
}

Reply FileMessages::GetFileMd5(const HostCall& call) const {
  const std::optional<std::string> text = TextParam(call.paramStr, 0);
  // Reading is allowed in more places than writing, so a packaged file can be digested here
  // although it cannot be moved.
  const std::optional<fs::path> file =
      text ? AppFolders::Current().Confine(*text, Access::kRead) : std::nullopt;
  if (!file) {
    Refuse(call.message, "outside the app's folders", text.value_or(call.paramStr));
    return Raw("");
  }
  // No digest for a missing file: "" matches no expected digest.
  return Raw(engine::FileMd5Hex(*file).value_or(""));
}

Reply FileMessages::IsInPackage(const HostCall& call) const {
  const std::optional<std::string> text = TextParam(call.paramStr, 0);
  const std::optional<fs::path> file = text ? PackagePath(*text) : std::nullopt;
  if (!file) {
    Refuse(call.message, "outside the packaged folder", text.value_or(call.paramStr));
    return Bool(false);
  }
  std::error_code ec;
  // A folder or a missing file answers false, and the error code keeps a failed lookup from
  // throwing.
  return Bool(fs::is_regular_file(*file, ec));
}

Reply FileMessages::PackageFileMd5(const HostCall& call) const {
  const std::optional<std::string> text = TextParam(call.paramStr, 0);
  const std::optional<fs::path> file = text ? PackagePath(*text) : std::nullopt;
  if (!file) {
    Refuse(call.message, "outside the packaged folder", text.value_or(call.paramStr));
    return Raw("");
  }
  return Raw(engine::FileMd5Hex(*file).value_or(""));
}

}  // namespace host::detail
