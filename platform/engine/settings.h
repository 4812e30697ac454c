#pragma once
// The app's settings: one JSON file among the packaged resources, read at start. Values are looked up by
// a dotted path ("host.environment"). Settings hold secrets (passwords of stored files, keys), so
// nothing here ever writes a value to the log; errors name the path only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  // Reads `file`; false (with an error line naming the file) when it is missing or not a JSON object.
  // The previous settings stay in force on failure.
  static bool Load(const std::string& file);
  // `settings.json` in the packaged resources folder.
  static bool LoadPackaged();
  static void Clear();

  static std::optional<std::string> GetString(const std::string& path);
  static std::optional<long long> GetInt(const std::string& path);
  static std::optional<bool> GetBool(const std::string& path);
  // The raw value at `path`, or null when absent.
  static const nlohmann::json* Find(const std::string& path);
  // The string at `path`; an error line and "" when it is missing (a packaging fault).
  static std::string Require(const std::string& path);
};

}  // namespace engine
