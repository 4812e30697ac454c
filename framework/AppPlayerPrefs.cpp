/*
 * Puts each key through Stored and hands the call to the engine's preferences. The setters and
 * DeleteKey follow the change in memory with a save of the file, while the getters and HasKey only
 * read.
 */
#include "framework/AppPlayerPrefs.h"

#include "platform/engine/player_prefs.h"

namespace RLFramework {

using engine::PlayerPrefs;

// The && skips the save when the value is refused, so true means that both steps succeeded. The
// integer and float setters work the same way.
bool AppPlayerPrefs::SetString(const std::string& key, const std::string& value) {
  return PlayerPrefs::SetString(Stored(key), value) && PlayerPrefs::Save();
}

bool AppPlayerPrefs::SetInt(const std::string& key, int value) {
  return PlayerPrefs::SetInt(Stored(key), value) && PlayerPrefs::Save();
}

bool AppPlayerPrefs::SetFloat(const std::string& key, float value) {
  return PlayerPrefs::SetFloat(Stored(key), value) && PlayerPrefs::Save();
}

std::string AppPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return PlayerPrefs::GetString(Stored(key), defaultValue);
}

int AppPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return PlayerPrefs::GetInt(Stored(key), defaultValue);
}

float AppPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return PlayerPrefs::GetFloat(Stored(key), defaultValue);
}

bool AppPlayerPrefs::HasKey(const std::string& key) {
  return PlayerPrefs::HasKey(Stored(key));
}

void AppPlayerPrefs::DeleteKey(const std::string& key) {
  PlayerPrefs::DeleteKey(Stored(key));
  // A failed write is in the log already; the key stays deleted in memory.
  PlayerPrefs::Save();
}

}  // namespace RLFramework
