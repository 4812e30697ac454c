#pragma once
// The host's file operations, as the lobby asks for them: "move_file_to", "create_folder",
// "get_file_md5", and the package-folder questions of the Android build ("is_have_file_in_android_assets",
// "file_in_android_assets_md5"). Every path must lie inside the app's folders (writes: persistent and
// temporary; reads: the packaged folder too); anything else is refused with the failure reply and a
// warning line. Internal to the host.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/host/responder.h"

namespace host::detail {

class FileMessages {
 public:
  // `refused_move` answers whether a move of this (confined) source path is refused by a download's
  // fault switch.
  explicit FileMessages(std::function<bool(const std::filesystem::path& from)> refused_move);

  // True for the messages this service answers.
  static bool Handles(std::string_view message);
  // Answers one call; main thread (it reads the app's folders from the engine).
  Reply Handle(const HostCall& call) const;

  // While set, every "move_file_to" answers false.
  void SetRefuseMoves(bool refuse) { refuse_moves_.store(refuse); }

 private:
  Reply MoveFileTo(const HostCall& call) const;
  Reply CreateFolder(const HostCall& call) const;
  Reply GetFileMd5(const HostCall& call) const;
  Reply IsInPackage(const HostCall& call) const;
  Reply PackageFileMd5(const HostCall& call) const;

  std::function<bool(const std::filesystem::path&)> refused_move_;
  std::atomic<bool> refuse_moves_{false};
};

}  // namespace host::detail
