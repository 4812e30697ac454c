#pragma once
// File reading and writing shared by the lobby and town scripts, also reading files packed inside the
// app. None of these throws: failures answer null or false. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace NV::Game::Core {

class Util {
 public:
  Util() = delete;

  // Whether the app runs inside the engine's editor: never, desktop runs as a player.
  static bool IsEditor() { return false; }

  // The whole text file; null when it does not exist or can't be read. On Android a path inside the
  // packaged folder is fetched with a web request instead, and the calling thread spins until the
  // request is done (no frame passes).
  static std::optional<std::string> ReadFile(const std::string& fileName);
  // The same as bytes.
  static std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& fileName);

  // Writes the whole file, creating its folder chain when missing. An existing file is replaced through a
  // temporary file beside it, so it is never left half written. False on any error.
  static bool SaveFile(const std::string& fileName, std::span<const std::uint8_t> data);
  static bool SaveFile(const std::string& fileName, std::string_view data);

  // Moves a file onto `destFileName`, replacing a file there. Nothing (and true) when the source does not
  // exist or both paths are the same text. The destination is replaced in one step, so a failed move
  // leaves it as it was. False on any error.
  static bool MoveFile(const std::string& fromFileName, const std::string& destFileName);

  // Editor asset database only: always null in the player.
  static std::shared_ptr<engine::Object> LoadObjectWithEditor(const std::string& /*path*/) { return nullptr; }
};

}  // namespace NV::Game::Core
