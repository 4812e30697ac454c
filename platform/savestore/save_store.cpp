/*
 * Keeps typed records under string keys in save files, reading and writing them either straight on
 * disk or through a map of files held in memory. A keyed operation goes through Modify or Inspect,
 * which resolve the path, fetch the records for the chosen location and run a callback on them; in
 * the File location a change is then sealed and replaces the disk file. Helpers return errors
 * unlogged and the outer functions pass them to Logged, so one failure does not give several
 * lines. Raw files skip the records and the memory copy but share the path, sealing and opening
 * steps.
 */
#include "platform/savestore/save_store.h"

#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "platform/engine/log.h"
#include "platform/savestore/detail/crypto.h"
#include "platform/savestore/detail/file_format.h"
#include "platform/savestore/detail/file_io.h"
#include "platform/savestore/detail/paths.h"
#include "platform/savestore/detail/records.h"

namespace savestore {

const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::NotFound:
      return "not found";
    case ErrorCode::WrongType:
      return "wrong type";
    case ErrorCode::Damaged:
      return "damaged";
    case ErrorCode::WrongPassword:
      return "wrong password";
    case ErrorCode::EncryptionMismatch:
      return "encryption mismatch";
    case ErrorCode::InvalidArgument:
      return "invalid argument";
    case ErrorCode::Io:
      return "i/o error";
  }
  // Reached for a number outside the enumeration, which a cast can produce.
  return "unknown";
}

const char* ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::String:
      return "string";
    case ValueType::Int32:
      return "int32";
    case ValueType::Int64:
      return "int64";
    case ValueType::Float:
      return "float";
    case ValueType::Bool:
      return "bool";
    case ValueType::Bytes:
      return "bytes";
    case ValueType::Json:
      return "json";
  }
  return "unknown";
}

namespace {

namespace fs = std::filesystem;
using detail::ContentKind;
using detail::Records;
using detail::Salt;

// One file as the store holds it: its records and, when encrypted, the salt it keeps on rewrites.
struct FileState {
  Records records;
  // Empty for a plain or new file. ReadFile fills it from the opened file so that WriteFile can
  // hand the same salt back to SealFile.
  std::optional<Salt> salt;
};

// Files of the Cache location, by resolved path.
std::map<std::string, FileState>& Cached() {
  // Built on the first call. Pointers to its entries stay valid while other files are added,
  // because std::map does not move its nodes; erasing the entry or clearing the map ends them.
  static std::map<std::string, FileState> files;
  return files;
}

// Every failure but a missing file or key is a fault worth a line; messages hold no secret.
Error Logged(Error error) {
  if (error.code != ErrorCode::NotFound) engine::Debug::LogError("[SaveStore] " + error.message);
  return error;
}
template <typename T>
Result<T> Logged(Result<T> result) {
  // Picks the Error overload, whose result converts back to a failed Result<T>.
  if (!result.ok()) return Logged(result.error());
  return result;
}
// A plain function wins overload resolution over the template above, so a Status comes here.
Status Logged(Status status) {
  if (!status.ok()) return Logged(status.error());
  return status;
}

// Puts the path in front of messages that come without one, such as those of DecodeRecords.
// ReadFile does not use it for ReadWholeFile errors, which it passes on as they are.
Error AtPath(const fs::path& path, Error error) {
  error.message = path.string() + ": " + error.message;
  return error;
}

std::string Quoted(std::string_view key) {
  return "key \"" + std::string(key) + "\"";
}

// The file's path for a message about a value, whether or not the path resolves.
std::string DisplayPath(const Settings& settings) {
  auto path = detail::ResolvePath(settings.path);
  return path ? path.value().string() : settings.path;
}

Result<fs::path> Resolve(const Settings& settings) {
  // Checked before the path. FileExists, DeleteFile, IsCached and DiscardCachedFile call
  // ResolvePath directly instead, so they need no password even with Aes settings.
  if (settings.encryption == Encryption::Aes && settings.password.empty())
    return Error{ErrorCode::InvalidArgument, "encryption asked for without a password"};
  return detail::ResolvePath(settings.path);
}

// The file's records from disk; NotFound when it does not exist.
Result<FileState> ReadFile(const fs::path& path, const Settings& settings) {
  auto bytes = detail::ReadWholeFile(path);
  if (!bytes) return bytes.error();
  auto opened = detail::OpenFile(bytes.value(), settings);
  if (!opened) return AtPath(path, opened.error());
  // Tested before decoding, so a raw file gives WrongType rather than the Damaged that parsing its
  // bytes as records could give.
  if (opened.value().kind != ContentKind::Records)
    return Error{ErrorCode::WrongType, path.string() + ": holds raw bytes, not keys"};
  auto records = detail::DecodeRecords(opened.value().body);
  if (!records) return AtPath(path, records.error());
  return FileState{std::move(records).value(), opened.value().salt};
}

// The same, with a missing file read as an empty one.
Result<FileState> ReadFileOrEmpty(const fs::path& path, const Settings& settings) {
  auto state = ReadFile(path, settings);
  // Only NotFound turns into an empty file. A damaged file or a wrong password stays an error,
  // which keeps a later save from replacing contents that could not be read.
  if (state.notFound()) return FileState{};
  return state;
}

// Takes the state by reference, so a salt dropped for a plain write is also gone from the copy
// held in memory.
Status WriteFile(const fs::path& path, FileState& state, const Settings& settings) {
  // A plain file has no salt; one that turns encrypted gets a fresh one.
  if (settings.encryption == Encryption::None) state.salt.reset();
  auto sealed =
      detail::SealFile(ContentKind::Records, detail::EncodeRecords(state.records), settings, state.salt);
  // The whole file is sealed before the disk is touched, so a failure here leaves the old file in
  // place.
  if (!sealed) return AtPath(path, sealed.error());
  return detail::ReplaceFile(path, sealed.value());
}

// The file held in memory, read from disk on first use.
Result<FileState*> CachedFile(const fs::path& path, const Settings& settings) {
  auto& files = Cached();
  // Settings that resolve to the same path share one entry.
  if (auto it = files.find(path.string()); it != files.end()) return &it->second;
  auto state = ReadFileOrEmpty(path, settings);
  // Returns before the insertion, so a failed read caches nothing and the next call tries the disk
  // again.
  if (!state) return state.error();
  // The pointer refers to the map's own node. Use it at once and don't keep it past a call that
  // may erase the entry.
  return &files.emplace(path.string(), std::move(state).value()).first->second;
}

// Runs `change` on the file's records and makes the change last as the location says. `change` returns
// whether it changed anything.
template <typename F>
Status Modify(const Settings& settings, bool create_missing, F&& change) {
  auto path = Resolve(settings);
  if (!path) return path.error();
  if (settings.location == Location::Cache) {
    auto file = CachedFile(path.value(), settings);
    if (!file) return file.error();
    // The result is ignored: the change is already made in memory, and the disk waits for
    // StoreCachedFile.
    change(file.value()->records);
    return {};
  }
  auto state = ReadFile(path.value(), settings);
  // This test must come before the general error check, since a missing file is an error result
  // too. With create_missing false it means success with nothing written; otherwise the change
  // starts from an empty set.
  if (state.notFound()) {
    if (!create_missing) return {};
    state = FileState{};
  }
  if (!state) return state.error();
  FileState file = std::move(state).value();
  // Nothing changed, so the disk file is not rewritten. DeleteKey relies on this for an absent
  // key.
  if (!change(file.records)) return {};
  return WriteFile(path.value(), file, settings);
}

// Runs `read` on the file's records (an empty set for a missing file).
template <typename F>
auto Inspect(const Settings& settings, F&& read)
    -> decltype(read(std::declval<const Records&>(), fs::path{})) {
  // The callbacks return a Result, so the errors returned here convert to the same type.
  auto path = Resolve(settings);
  if (!path) return path.error();
  if (settings.location == Location::Cache) {
    auto file = CachedFile(path.value(), settings);
    if (!file) return file.error();
    return read(file.value()->records, path.value());
  }
  auto state = ReadFileOrEmpty(path.value(), settings);
  if (!state) return state.error();
  // These records die when the function returns, so a callback must copy what it gives back, as
  // LoadEncoded does with the bytes and GetKeys with the keys.
  return read(state.value().records, path.value());
}

}  // namespace

namespace detail {

Status SaveEncoded(std::string_view key, ValueType type, std::string bytes, const Settings& settings) {
  return Logged(Modify(settings, true, [&](Records& records) {
    // Replaces type and bytes together, so a key saved as int32 and then as string holds only the
    // string. Moving `bytes` out of the capture is fine because Modify runs the callback at most
    // once.
    records.insert_or_assign(std::string(key), StoredValue{type, std::move(bytes)});
    return true;
  }));
}

Result<std::string> LoadEncoded(std::string_view key, ValueType type, const Settings& settings) {
  return Logged(Inspect(settings, [&](const Records& records, const fs::path& path) -> Result<std::string> {
    // The map's std::less<> lets it search by string_view without building a string.
    const auto it = records.find(key);
    if (it == records.end()) return Error{ErrorCode::NotFound, path.string() + ": no " + Quoted(key)};
    // Compared before the bytes are handed out, so DecodeValue sees only bytes stored under the
    // tag that was asked for. A key saved as int32 and loaded as int64 stops here instead of being
    // widened.
    if (it->second.type != type)
      return Error{ErrorCode::WrongType, path.string() + ": " + Quoted(key) + " holds a " +
                                             ValueTypeName(it->second.type) + ", not a " +
                                             ValueTypeName(type)};
    return it->second.bytes;
  }));
}

// Called by Save when dumping the JSON throws, before any file is opened, so it has to log for
// itself.
Error RefuseJsonValue(std::string_view key, const Settings& settings) {
  return Logged(Error{ErrorCode::InvalidArgument, DisplayPath(settings) + ": the JSON value for " +
                                                      Quoted(key) + " holds text that is not UTF-8"});
}

// Called by Load when the stored tag matches but the bytes do not decode, such as an int32 record
// of 3 bytes.
Error BadStoredValue(std::string_view key, ValueType type, const Settings& settings) {
  return Logged(Error{ErrorCode::Damaged, DisplayPath(settings) + ": damaged save file (" + Quoted(key) +
                                              " is not a valid " + ValueTypeName(type) + ")"});
}

}  // namespace detail

Result<bool> KeyExists(std::string_view key, const Settings& settings) {
  return Logged(Inspect(settings, [&](const Records& records, const fs::path&) -> Result<bool> {
    // A missing file arrives as an empty set, so the answer is false and not NotFound.
    return records.find(key) != records.end();
  }));
}

Status DeleteKey(std::string_view key, const Settings& settings) {
  return Logged(Modify(settings, false, [&](Records& records) {
    const auto it = records.find(key);
    if (it == records.end()) return false;
    records.erase(it);
    return true;
  }));
}

Result<std::vector<std::string>> GetKeys(const Settings& settings) {
  return Logged(
      Inspect(settings, [&](const Records& records, const fs::path&) -> Result<std::vector<std::string>> {
        std::vector<std::string> keys;
        keys.reserve(records.size());
        // The map iterates in key order, which gives the sorted result.
        for (const auto& [key, value] : records) keys.push_back(key);
        return keys;
      }));
}

bool FileExists(const Settings& settings) {
  auto path = detail::ResolvePath(settings.path);
  if (!path) {
    Logged(path.error());
    return false;
  }
  // An entry in memory counts even with no file on disk, including the empty one that CacheFile
  // makes for a missing file.
  if (settings.location == Location::Cache && Cached().contains(path.value().string())) return true;
  // With an error code the check does not throw on a file system error; the answer is then false.
  std::error_code ec;
  return fs::is_regular_file(path.value(), ec);
}

Status DeleteFile(const Settings& settings) {
  auto path = detail::ResolvePath(settings.path);
  if (!path) return Logged(path.error());
  // Dropped first, and even if the removal then fails; a copy left behind could be written back by
  // StoreCachedFile.
  Cached().erase(path.value().string());
  return Logged(detail::RemoveFile(path.value()));
}

Status SaveRaw(std::span<const std::uint8_t> bytes, const Settings& settings) {
  return SaveRaw(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), settings);
}

Status SaveRaw(std::string_view bytes, const Settings& settings) {
  auto path = Resolve(settings);
  if (!path) return Logged(path.error());
  // Keep the salt of an encrypted raw file that the same password opens; otherwise start afresh.
  std::optional<Salt> salt;
  if (settings.encryption == Encryption::Aes) {
    // A missing or unopenable old file just leaves the salt empty. The raw save replaces the whole
    // file, so it needs nothing else from the old one.
    if (auto old = detail::ReadWholeFile(path.value()); old.ok())
      if (auto opened = detail::OpenFile(old.value(), settings); opened.ok()) salt = opened.value().salt;
  }
  auto sealed = detail::SealFile(ContentKind::Raw, bytes, settings, salt);
  if (!sealed) return Logged(AtPath(path.value(), sealed.error()));
  // A keyed copy left in memory would hide the new raw file from Cache operations, and
  // StoreCachedFile would overwrite it. It goes only after sealing succeeded, but before the
  // write, so a failed write does not bring it back.
  Cached().erase(path.value().string());
  return Logged(detail::ReplaceFile(path.value(), sealed.value()));
}

Result<Bytes> LoadRawBytes(const Settings& settings) {
  auto path = Resolve(settings);
  if (!path) return Logged(path.error());
  auto bytes = detail::ReadWholeFile(path.value());
  if (!bytes) return Logged(bytes.error());
  auto opened = detail::OpenFile(bytes.value(), settings);
  if (!opened) return Logged(AtPath(path.value(), opened.error()));
  // The mirror of the check in ReadFile.
  if (opened.value().kind != ContentKind::Raw)
    return Logged(Error{ErrorCode::WrongType, path.value().string() + ": holds keys, not raw bytes"});
  const std::string& body = opened.value().body;
  return Bytes(body.begin(), body.end());
}

Status CacheFile(const Settings& settings) {
  auto path = Resolve(settings);
  if (!path) return Logged(path.error());
  // Called for its effect of filling the map; the pointer is not needed.
  auto file = CachedFile(path.value(), settings);
  if (!file) return Logged(file.error());
  return {};
}

Status StoreCachedFile(const Settings& settings) {
  auto path = Resolve(settings);
  if (!path) return Logged(path.error());
  auto& files = Cached();
  const auto it = files.find(path.value().string());
  if (it == files.end()) return Error{ErrorCode::NotFound, path.value().string() + ": not held in memory"};
  // The entry stays in memory after the write, so later changes build on it, and a failed write
  // loses none of them.
  return Logged(WriteFile(path.value(), it->second, settings));
}

bool IsCached(const Settings& settings) {
  auto path = detail::ResolvePath(settings.path);
  // A path that does not resolve gives false without a log line, unlike in FileExists.
  return path.ok() && Cached().contains(path.value().string());
}

void DiscardCachedFile(const Settings& settings) {
  if (auto path = detail::ResolvePath(settings.path); path.ok()) Cached().erase(path.value().string());
}

void DiscardAllCachedFiles() {
  Cached().clear();
  detail::ForgetDerivedKeys();
}

}  // namespace savestore
