#pragma once
// A small encrypted key-value store for town scripts: texts under text keys in one save file,
// P/"TownBase.novexa", held in memory and written to disk when the app pauses (on a phone) or quits.
// Changes made after the last write are lost when the process ends without a quit notice.
//
// The file's password is a key that the host derives for this store, asked once at `Init`; it is never
// logged or written anywhere by the lobby. A key the host does not give (or gives empty) is refused: the
// store then stays closed for the session, so the file is never opened with a wrong or empty password,
// saves are dropped and loads answer their defaults. A file that cannot be read or decrypted is never
// overwritten: it is set aside under a backup name beside it ("TownBase.novexa.damaged", then
// ".damaged.1", ...) and the store starts empty.
//
// Static; main thread only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/savestore/settings.h"

namespace engine {
class GameObject;
}

namespace NV::GameLobby {

class QuickSaveManager {
 public:
  class QuickSaveManagerMono;

  QuickSaveManager() = delete;

  static constexpr const char* kFileName = "TownBase.novexa";
  static constexpr const char* kObjectName = "QuickSaveManager";
  // The setting that holds the fixed purpose word the host derives the store's key with.
  static constexpr const char* kPurposeWordSetting = "words.quick_save_purpose";

  // Opens the store: asks the host for its key, makes the persistent object "QuickSaveManager" with the
  // component that loads the file and writes it on pause and quit. Nothing while that object exists, so
  // a second call neither asks the host again nor makes a second object.
  static void Init();

  // Whether the store is open: `Init` got a key and its object is alive.
  static bool IsOpen();

  // Stores `value` under `key` in memory.
  static void Save(const std::string& key, const std::string& value);
  // The text under `key`, else `defaultValue`.
  static std::string Load(const std::string& key, const std::string& defaultValue);
  // Stores the JSON text of `value` under `key`; a value that has no JSON text (text that is not UTF-8)
  // is refused with an error line.
  static void SaveObject(const std::string& key, const nlohmann::json& value);
  // The JSON under `key`; an empty object when there is none, when its text is not JSON or is null.
  static nlohmann::json LoadObject(const std::string& key);

  // Writes the store to disk (reading it first when it is not in memory yet).
  static void SaveCache();
  // Reads the file into memory unless it is there; a file that cannot be read is set aside.
  static void LoadCache();

 private:
  // The settings of the open store; nothing while it is closed.
  static const savestore::Settings* OpenSettings();
  // Asks the host for the store's password; nothing (with an error line) when a key is missing.
  static std::optional<std::string> AskPassword();
  static void SetAside(const savestore::Settings& settings);

  static inline std::optional<savestore::Settings> _settings;
  static inline engine::Ref<engine::GameObject> _go;
  // One error line per closed session, not one per dropped save.
  static inline bool s_reportedClosed = false;
};

}  // namespace NV::GameLobby
