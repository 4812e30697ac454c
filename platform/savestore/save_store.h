#pragma once
// The save store: typed values under string keys in save files, optionally encrypted.
//
// A file is named by Settings (the default file, or a path under the app's folders) and used through
// one location: File (every save rewrites the disk file atomically; every load reads it) or Cache (read
// into memory on first use, changed there, written by StoreCachedFile). Files are checked whole on every
// read: a damaged file, a wrong password or a value read as the wrong type gives an error result and an
// error line in the engine log that names the file and the key, never the password or a value. A missing
// file or key is the NotFound result and is not logged. A failed read never changes a file, and a save
// into a file that cannot be read fails rather than replace it: delete the file to start again.
//
// What the store holds in memory (cached files, keys derived from passwords) lives as long as the
// process, also across `engine::Engine::Reset`; a test that simulates a new process calls
// DiscardAllCachedFiles. Main thread only: nothing here is locked.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/savestore/detail/value_codec.h"
#include "platform/savestore/result.h"
#include "platform/savestore/settings.h"
#include "platform/savestore/value_type.h"

namespace savestore {

namespace detail {
Status SaveEncoded(std::string_view key, ValueType type, std::string bytes, const Settings& settings);
Result<std::string> LoadEncoded(std::string_view key, ValueType type, const Settings& settings);
Error RefuseJsonValue(std::string_view key, const Settings& settings);
Error BadStoredValue(std::string_view key, ValueType type, const Settings& settings);
}  // namespace detail

// Stores `value` under `key`, replacing any value of any type. JSON values must hold valid UTF-8 text
// (InvalidArgument otherwise).
template <StorableValue T>
Status Save(std::string_view key, const T& value, const Settings& settings = {}) {
  std::string bytes;
  if constexpr (ValueTypeOf<T>() == ValueType::Json) {
    try {
      bytes = value.dump();
    } catch (const nlohmann::json::exception&) {
      return detail::RefuseJsonValue(key, settings);
    }
  } else {
    bytes = detail::EncodeValue(value);
  }
  return detail::SaveEncoded(key, ValueTypeOf<T>(), std::move(bytes), settings);
}
inline Status Save(std::string_view key, const char* value, const Settings& settings = {}) {
  return Save(key, std::string(value), settings);
}

// The value under `key`: NotFound when the file or the key is missing, WrongType when the key holds
// another type, or the file's error.
template <StorableValue T>
Result<T> Load(std::string_view key, const Settings& settings = {}) {
  auto stored = detail::LoadEncoded(key, ValueTypeOf<T>(), settings);
  if (!stored) return stored.error();
  auto value = detail::DecodeValue<T>(stored.value());
  if (!value) return detail::BadStoredValue(key, ValueTypeOf<T>(), settings);
  return std::move(*value);
}

// Whether the file holds `key` (false for a missing file); an error when the file cannot be read.
Result<bool> KeyExists(std::string_view key, const Settings& settings = {});
// Removes `key`; a missing key or file is not an error.
Status DeleteKey(std::string_view key, const Settings& settings = {});
// Every key of the file in byte order; empty for a missing file.
Result<std::vector<std::string>> GetKeys(const Settings& settings = {});

// Whether the file exists on disk or, for the Cache location, in memory.
bool FileExists(const Settings& settings = {});
// Removes the file from the disk and from memory (whatever the location). No file is not an error.
Status DeleteFile(const Settings& settings = {});

// A whole file of raw bytes in place of keys, read and written straight on disk whatever the location
// (SaveRaw drops any cached copy of the path). Reading a keyed file as raw, or the other way round, is
// WrongType.
Status SaveRaw(std::span<const std::uint8_t> bytes, const Settings& settings = {});
Status SaveRaw(std::string_view bytes, const Settings& settings = {});
Result<Bytes> LoadRawBytes(const Settings& settings = {});

// Reads the file into memory unless it is there already (a missing file gives an empty one); after a
// failure nothing is cached. Cache-location operations do this on first use by themselves.
Status CacheFile(const Settings& settings = {});
// Writes the file held in memory to disk, atomically. NotFound when it is not in memory.
Status StoreCachedFile(const Settings& settings = {});
bool IsCached(const Settings& settings = {});
// Forgets the file held in memory without writing it.
void DiscardCachedFile(const Settings& settings = {});
// Forgets every file held in memory and every key derived from a password: what the end of the
// process does. Unstored changes are lost.
void DiscardAllCachedFiles();

}  // namespace savestore
