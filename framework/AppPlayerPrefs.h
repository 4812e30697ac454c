#pragma once
// The app's small preferences: texts, integers and floats under keys that carry the app's prefix, kept
// in the engine's preferences file (`engine::PlayerPrefs`). Keys written there by other code without the
// prefix are not visible here. Every setter writes the preferences file at once, so a stored value
// survives a process that ends without a quit notice. Main thread only.
#include <string>

namespace RLFramework {

class AppPlayerPrefs {
 public:
  AppPlayerPrefs() = delete;

  // Each setter returns true once the value is stored and written; false (the failure is in the log)
  // when the value could not be stored or the file not written. A value that could not be written
  // stays set in memory and is written with the next successful write.
  static bool SetString(const std::string& key, const std::string& value);
  static bool SetInt(const std::string& key, int value);
  static bool SetFloat(const std::string& key, float value);

  // The stored value, or `defaultValue` when the key is missing (or holds another type).
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);

  static bool HasKey(const std::string& key);
  // Removes the key and writes the file.
  static void DeleteKey(const std::string& key);

 private:
  static std::string Stored(const std::string& key) { return BASE_PREFIX + key; }

  static inline const std::string BASE_PREFIX = "com.plumio.rovodiza.app.";
};

}  // namespace RLFramework
