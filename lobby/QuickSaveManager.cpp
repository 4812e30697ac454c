/*
 * Keeps quick saves as key and text pairs in one AES-encrypted file under the persistent data
 * path. Init obtains the password from the host, fills the settings and creates a persistent
 * object whose Awake reads the file. Every later operation asks OpenSettings first, which answers
 * only while the settings exist and that object is alive; otherwise loads give their defaults and
 * saves are dropped. Save and Load work through the store's cache, SaveCache has the cached file
 * stored, and LoadCache moves an unreadable file aside.
 */
#include "lobby/QuickSaveManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "lobby/QuickSaveManagerMono.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/settings.h"
#include "platform/savestore/save_store.h"

namespace NV::GameLobby {
namespace {

using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using nlohmann::json;
using NV::Game::Core::NVLog;

constexpr std::size_t kPurposeWordLength = 16;

bool IsPurposeWord(const std::string& word) {
  // The cast to unsigned char in the lambda matters: isalpha is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  return word.size() == kPurposeWordLength &&
         std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

// One host key, or nothing when the host gives none or an empty one. Keys are never logged.
template <typename Ask>
std::optional<std::string> AskKey(const char* which, Ask ask) {
  std::string key;
  try {
    key = ask();
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    // No reply is treated as an empty key, so both cases share the log line and the result below.
    key.clear();
  }
  if (key.empty()) {
    NVLog::Error(std::string("QuickSaveManager: the host gave no ") + which +
                 "; quick saves stay off for this session");
    return std::nullopt;
  }
  return key;
}

// The first backup name beside `path` that is free, so that an earlier backup is never replaced.
std::filesystem::path BackupPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path candidate = path.string() + ".damaged";
  // With ".damaged" and ".damaged.1" taken, the result ends in ".damaged.2". The error code keeps
  // the check from throwing; a check that fails counts as a free name and ends the loop.
  for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
    candidate = path.string() + ".damaged." + std::to_string(n);
  }
  return candidate;
}

}  // namespace

void QuickSaveManager::Init() {
  // Repeated calls do nothing while the object lives. If it was destroyed, the whole opening runs
  // again, including the requests to the host.
  if (engine::IsAlive(_go.get())) return;
  // Old settings go before the password is asked for, so a refusal leaves the store closed.
  // Clearing the flag lets the first dropped save be logged again.
  _settings.reset();
  s_reportedClosed = false;
  std::optional<std::string> password = AskPassword();
  if (!password) return;
  // Filled before the object is created, because OpenSettings needs both the settings and the
  // object by the time Awake runs.
  _settings = savestore::Settings{
      .path = engine::JoinPath(engine::Application::persistentDataPath(), kFileName),
      .location = savestore::Location::Cache,
      .encryption = savestore::Encryption::Aes,
      .password = std::move(*password),
  };
  engine::GameObject* go = engine::GameObject::Create(kObjectName);
  engine::Object::DontDestroyOnLoad(go);
  _go = go;
  // Its Awake reads the file, so `_go` is set first.
  go->AddComponent<QuickSaveManagerMono>();
}

bool QuickSaveManager::IsOpen() {
  return OpenSettings() != nullptr;
}

// The pointer leads into `_settings` and is good only until the next Init resets it, so callers
// fetch it per operation and do not keep it.
const savestore::Settings* QuickSaveManager::OpenSettings() {
  return _settings && engine::IsAlive(_go.get()) ? &*_settings : nullptr;
}

std::optional<std::string> QuickSaveManager::AskPassword() {
  // Checked before the host is asked: a key derived from another word would not open the file.
  const std::optional<std::string> word = engine::Settings::GetString(kPurposeWordSetting);
  if (!word || !IsPurposeWord(*word)) {
    NVLog::Error(std::string("QuickSaveManager: the setting ") + kPurposeWordSetting +
                 " is missing or not 16 letters; quick saves stay off for this session");
    return std::nullopt;
  }
  const std::optional<std::string> base = AskKey("base key", [] { return Ext::NukoKey(); });
  if (!base) return std::nullopt;
  // The store key depends on both the base key and the word, so the host is asked in this order
  // and a missing base key ends the sequence early.
  return AskKey("store key", [&] { return Ext::NukoKeyP1(*base, *word); });
}

void QuickSaveManager::Save(const std::string& key, const std::string& value) {
  const savestore::Settings* settings = OpenSettings();
  if (settings == nullptr) {
    // Only the first dropped save is logged; the flag keeps later ones quiet until Init opens the
    // store anew.
    if (!s_reportedClosed) {
      NVLog::Error("QuickSaveManager: the store is not open; quick saves are dropped");
      s_reportedClosed = true;
    }
    return;
  }
  // A failure is logged by the store with the file and the key.
  (void)savestore::Save(key, value, *settings);
}

std::string QuickSaveManager::Load(const std::string& key, const std::string& defaultValue) {
  const savestore::Settings* settings = OpenSettings();
  if (settings == nullptr) return defaultValue;
  // When the store yields no value for the key, the caller's default is returned.
  return savestore::Load<std::string>(key, *settings).value_or(defaultValue);
}

void QuickSaveManager::SaveObject(const std::string& key, const json& value) {
  std::string text;
  try {
    // dump throws when a string in the value is not valid UTF-8. Nothing is saved then, and an
    // earlier value under the key stays.
    text = value.dump();
  } catch (const json::exception&) {
    NVLog::Error("QuickSaveManager: the value for \"" + key + "\" has no JSON text; not saved");
    return;
  }
  Save(key, text);
}

json QuickSaveManager::LoadObject(const std::string& key) {
  const std::string text = Load(key, "");
  // An absent key, empty text, unparsable text and a stored null all come back as an empty object.
  // Other JSON is returned as it is, so a saved array or number stays one and the caller must
  // check the type.
  if (text.empty()) return json::object();
  json parsed = engine::ReadJsonOrDiscarded(text);
  if (parsed.is_discarded() || parsed.is_null()) return json::object();
  return parsed;
}

void QuickSaveManager::SaveCache() {
  const savestore::Settings* settings = OpenSettings();
  if (settings == nullptr) return;
  // The file is read first if it is not cached yet. If it still is not cached afterwards, nothing
  // is written.
  if (!savestore::IsCached(*settings)) LoadCache();
  if (savestore::IsCached(*settings)) (void)savestore::StoreCachedFile(*settings);
}

void QuickSaveManager::LoadCache() {
  const savestore::Settings* settings = OpenSettings();
  if (settings == nullptr || savestore::IsCached(*settings)) return;
  const savestore::Status loaded = savestore::CacheFile(*settings);
  // InvalidArgument also returns here and leaves the file in place; any other failure goes on to
  // set the file aside.
  if (loaded.ok() || loaded.code() == savestore::ErrorCode::InvalidArgument) return;
  // The store refuses to save over a file it cannot read; setting it aside lets this session save
  // again without losing what the file holds (an older key may still open it).
  SetAside(*settings);
  (void)savestore::CacheFile(*settings);
}

// Renames the unreadable file to a free backup name, within the same directory. If the rename
// fails, both the file and the cache are left untouched.
void QuickSaveManager::SetAside(const savestore::Settings& settings) {
  const std::filesystem::path path = settings.path;
  const std::filesystem::path backup = BackupPath(path);
  std::error_code ec;
  std::filesystem::rename(path, backup, ec);
  if (ec) {
    NVLog::Error("QuickSaveManager: " + path.filename().string() + " cannot be read and cannot be moved to " +
                 backup.filename().string() + " (" + ec.message() + "); it is left as it is");
    return;
  }
  // Dropped only after the move has succeeded, so that LoadCache's second CacheFile starts without
  // the old file's state.
  savestore::DiscardCachedFile(settings);
  NVLog::Error("QuickSaveManager: " + path.filename().string() + " cannot be read; kept aside as " +
               backup.filename().string() + " and the store starts empty");
}

}  // namespace NV::GameLobby
