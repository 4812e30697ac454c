#pragma once
// Small preferences of the app (integers, floats and texts under string keys), held in memory and kept
// in the file `PlayerPrefs::kFileName` in the persistent folder.
//
// Changes reach the disk on `Save` and by themselves when the application pauses or quits; a process
// that ends otherwise loses the changes since the last write. The file is replaced atomically (a
// temporary file, flushed, then renamed), so it always holds one whole set. A damaged file is reported
// with an error line naming it, kept beside as "<file>.damaged" and the preferences start empty. Values
// are never written to the log.
//
// The preferences belong to the running engine: after `Engine::Reset` (a new process, for the engine)
// they are read again from the persistent folder on first use, and unsaved changes of the old engine are
// gone. A hidden object "[PlayerPrefs]" that survives scene loads carries the pause and quit listener.
// Main thread only.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  static constexpr const char* kFileName = "PlayerPrefs.json";

  // Each key holds one value of one type; setting a key replaces its value of any type. A setter returns
  // false, with an error line and nothing changed, when the key or the text is not UTF-8 (the file is
  // JSON text). A getter of a missing key, or of a key that holds another type, returns `defaultValue`.
  static bool SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static bool SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static bool SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the preferences now when they changed since the last write. False, with an error line, when
  // the file could not be written; the preferences in memory stay as they are and a later write retries.
  static bool Save();
};

}  // namespace engine
