#pragma once
// The save file's container: a fixed header, the body and its protection.
//
//   offset  size  field
//   0       4     magic "SVST"
//   4       2     format version (1), little-endian like every number here
//   6       1     content: 1 keyed records, 2 raw bytes
//   7       1     protection: 0 none, 1 AES-256-GCM
//   plain files:
//   8       8     body length N
//   16      N     body
//   16+N    32    SHA-256 of every byte before it
//   encrypted files:
//   8       4     PBKDF2 iteration count
//   12      16    salt (random per file, kept across rewrites)
//   28      16    password check value
//   44      12    nonce (random per write)
//   56      8     body length N
//   64      N     cipher text of the body
//   64+N    16    GCM tag over the cipher text, with bytes 0..63 as associated data
//
// The file must be exactly as long as its header says: a truncated or extended file is damaged.
// Internal to platform/savestore; messages carry no path (the caller adds it) and never a password.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/savestore/detail/crypto.h"
#include "platform/savestore/result.h"
#include "platform/savestore/settings.h"

namespace savestore::detail {

enum class ContentKind : std::uint8_t { Records = 1, Raw = 2 };

// The passwords of save files are keys the app holds (host-derived keys, app settings), not words a
// person chose, so stretching buys little; files are opened on the main thread during start-up, so the
// count stays modest. It is stored per file and may rise in later writers.
inline constexpr std::uint32_t kDefaultIterations = 10000;
// A header asking for more is treated as damaged rather than stalling the main thread.
inline constexpr std::uint32_t kMaxIterations = 1000000;

struct OpenedFile {
  ContentKind kind = ContentKind::Records;
  std::string body = {};
  // The salt of an encrypted file, for its next write.
  std::optional<Salt> salt = {};
};

// The file bytes for `body`, protected as `settings` asks. For an encrypted file `salt` is the file's
// salt: a new random one is made and left there when it holds none. Requires a non-empty password for
// Encryption::Aes.
Result<std::string> SealFile(ContentKind kind, std::string_view body, const Settings& settings,
                             std::optional<Salt>& salt);

// Checks and opens file bytes as `settings` expects them: Damaged for anything that is not a whole file
// of this format, WrongPassword, EncryptionMismatch.
Result<OpenedFile> OpenFile(std::string_view file, const Settings& settings);

}  // namespace savestore::detail
