/*
 * Turns a password into a cipher key and a check value, and seals or opens bytes with AES-256-GCM
 * under that key. DeriveKeys asks a process-wide memo first; on a miss it runs PBKDF2, expands the
 * result with two labelled HMACs and remembers the pair. GcmSeal and GcmOpen both set the cipher,
 * the nonce length, then key and nonce, and feed the associated data before the text; the tag
 * comes last. A failed derivation, seal or open gives an empty optional.
 */
#include "platform/savestore/detail/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <map>
#include <memory>

namespace savestore::detail {
namespace {

// Remembered derivations are few (one per open save file); the bound only guards against a caller that
// makes files without end.
constexpr std::size_t kMaxRememberedKeys = 64;
// OpenSSL takes lengths as int.
constexpr std::size_t kMaxCipherInput = 0x7fffffff;

struct KeyMemo {
  std::map<std::string, FileKeys> keys;
  ~KeyMemo() { Clear(); }
  void Clear() {
    // OPENSSL_cleanse is used because an optimiser may drop a plain memset on memory that is about
    // to be freed.
    for (auto& [id, k] : keys) OPENSSL_cleanse(&k, sizeof k);
    keys.clear();
  }
};

KeyMemo& Memo() {
  static KeyMemo memo;
  return memo;
}

// The memo's index: a digest of the password (never the password itself), the salt and the count.
std::string MemoId(const std::string& password, const Salt& salt, std::uint32_t iterations) {
  const Digest pw = Sha256(password);
  // The parts have fixed sizes, 32 + 16 + 4 = 52 bytes, so they can be joined without separators
  // and still not run into each other.
  std::string id(reinterpret_cast<const char*>(pw.data()), pw.size());
  id.append(reinterpret_cast<const char*>(salt.data()), salt.size());
  id.append(reinterpret_cast<const char*>(&iterations), sizeof iterations);
  return id;
}

bool HmacSha256(const std::uint8_t* key, std::size_t key_size, std::string_view label, Digest& out) {
  unsigned int len = 0;
  return HMAC(EVP_sha256(), key, static_cast<int>(key_size),
              reinterpret_cast<const unsigned char*>(label.data()), label.size(), out.data(),
              &len) != nullptr &&
         len == out.size();
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

}  // namespace

std::optional<FileKeys> DeriveKeys(const std::string& password, const Salt& salt, std::uint32_t iterations) {
  KeyMemo& memo = Memo();
  const std::string id = MemoId(password, salt, iterations);
  // The caller gets a copy, so a later Clear does not touch keys in use.
  if (auto it = memo.keys.find(id); it != memo.keys.end()) return it->second;

  // 32 bytes are exactly one SHA-256 output, so PBKDF2 runs its iterations once; the two cheap
  // HMACs below make two keys of it.
  std::array<std::uint8_t, 32> master{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(master.size()), master.data()) != 1)
    return std::nullopt;
  // Two independent keys from one derivation: one for the cipher, one for the password check.
  Digest cipher{}, check{};
  // The labels must differ, since the check value is stored readable in the file and must not
  // reveal the cipher key. Changing a label changes the derived values, and existing encrypted
  // files would no longer open.
  const bool ok = HmacSha256(master.data(), master.size(), "savestore aes-256-gcm v1", cipher) &&
                  HmacSha256(master.data(), master.size(), "savestore key check v1", check);
  // Wiped before the result is tested, so the failure path clears it too.
  OPENSSL_cleanse(master.data(), master.size());
  if (!ok) return std::nullopt;
  FileKeys keys;
  std::copy(cipher.begin(), cipher.end(), keys.cipher.begin());
  std::copy(check.begin(), check.begin() + kKeyCheckSize, keys.check.begin());
  OPENSSL_cleanse(cipher.data(), cipher.size());
  // A full memo is emptied whole: with 64 entries held, the next new derivation clears them all
  // and is then the only one. Dropped entries are derived again when needed.
  if (memo.keys.size() >= kMaxRememberedKeys) memo.Clear();
  memo.keys.emplace(id, keys);
  return keys;
}

void ForgetDerivedKeys() {
  Memo().Clear();
}

bool RandomBytes(std::uint8_t* out, std::size_t size) {
  return RAND_bytes(out, static_cast<int>(size)) == 1;
}

Digest Sha256(std::string_view data) {
  Digest d{};
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), d.data(), &len, EVP_sha256(), nullptr);
  return d;
}

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
  return CRYPTO_memcmp(a, b, size) == 0;
}

// Two seals under one key must not share a nonce, or GCM loses both secrecy and authenticity. A
// repeat cannot be noticed here, so the caller must bring a fresh nonce.
std::optional<std::string> GcmSeal(const FileKeys& keys, const Nonce& nonce, std::string_view aad,
                                   std::string_view plain, Tag& tag) {
  if (plain.size() > kMaxCipherInput || aad.size() > kMaxCipherInput) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  std::string out(plain.size(), '\0');
  int len = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The cipher is set without a key first, because the nonce length has to be known before the
  // nonce is loaded. An update with a null output feeds associated data.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, keys.cipher.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1)
    return std::nullopt;
  int total = 0;
  if (!plain.empty()) {
    if (EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
      return std::nullopt;
    total = len;
  }
  // In GCM the final call adds no bytes; it completes the tag, which can be read only after it.
  if (EVP_EncryptFinal_ex(ctx.get(), o + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1)
    return std::nullopt;
  return out;
}

std::optional<std::string> GcmOpen(const FileKeys& keys, const Nonce& nonce, std::string_view aad,
                                   std::string_view cipher, const Tag& tag) {
  if (cipher.size() > kMaxCipherInput || aad.size() > kMaxCipherInput) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  std::string out(cipher.size(), '\0');
  int len = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The OpenSSL control call takes a non-const pointer, hence the copy.
  Tag expected = tag;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, keys.cipher.data(), nonce.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1)
    return std::nullopt;
  int total = 0;
  if (!cipher.empty()) {
    if (EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(cipher.data()),
                          static_cast<int>(cipher.size())) != 1)
      return std::nullopt;
    total = len;
  }
  // The expected tag has to be set before the final call, which does the comparison.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()),
                          expected.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), o + total, &len) != 1) {
    // The buffer already holds decrypted bytes that failed authentication, so they are wiped and
    // not handed out.
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  return out;
}

}  // namespace savestore::detail
