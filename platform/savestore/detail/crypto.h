#pragma once
// The save file's cryptography over OpenSSL: key derivation, AES-256-GCM, digests and random bytes.
// Internal to platform/savestore. Main thread only (the derived-key memo is not locked).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace savestore::detail {

inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kKeyCheckSize = 16;

using Salt = std::array<std::uint8_t, kSaltSize>;
using Nonce = std::array<std::uint8_t, kNonceSize>;
using Tag = std::array<std::uint8_t, kTagSize>;
using KeyCheck = std::array<std::uint8_t, kKeyCheckSize>;
using Digest = std::array<std::uint8_t, 32>;

// The two keys of one file, both expanded from the PBKDF2 output: the cipher key, and a short check
// value stored in the header so that a wrong password is told apart from an altered file.
struct FileKeys {
  std::array<std::uint8_t, 32> cipher{};
  KeyCheck check{};
};

// PBKDF2-HMAC-SHA256 of `password` with `salt`, then expanded into FileKeys. Derivations are kept in
// memory per (password, salt, iterations), so a file opened again costs no second derivation; the salt
// of a file stays the same across its rewrites. Nothing on an OpenSSL failure.
std::optional<FileKeys> DeriveKeys(const std::string& password, const Salt& salt, std::uint32_t iterations);
// Drops every remembered derivation (the end of the process, for the store).
void ForgetDerivedKeys();

// Cryptographically random bytes; false when the generator fails.
bool RandomBytes(std::uint8_t* out, std::size_t size);
template <std::size_t N>
bool RandomBytes(std::array<std::uint8_t, N>& out) {
  return RandomBytes(out.data(), N);
}

Digest Sha256(std::string_view data);
// Constant-time comparison of two equal-sized buffers.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size);

// AES-256-GCM. `aad` is authenticated but not encrypted. Seal gives the cipher text (same length as
// the plain text) and the tag; Open gives nothing when the tag does not match.
std::optional<std::string> GcmSeal(const FileKeys& keys, const Nonce& nonce, std::string_view aad,
                                   std::string_view plain, Tag& tag);
std::optional<std::string> GcmOpen(const FileKeys& keys, const Nonce& nonce, std::string_view aad,
                                   std::string_view cipher, const Tag& tag);

}  // namespace savestore::detail
