/*
 * Turns text into Base64 cipher text and back, with the key's length choosing the AES variant.
 * `Encrypt` runs the cipher and then encodes; `Decrypt` checks the key length, decodes, checks the
 * block length and then runs the cipher. The helpers report failure as an empty optional, and the
 * two public methods also turn exceptions, such as a failed allocation, into that same result. No
 * state is kept between calls.
 */
#include "lobby/AES.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <exception>
#include <memory>

namespace NV::GameLobby {
namespace {

constexpr std::size_t kBlock = 16;

// The size is in bytes; null marks an unsupported length, which both directions treat as failure.
const EVP_CIPHER* CipherFor(std::size_t key_size) {
  switch (key_size) {
    case 16:
      return EVP_aes_128_ecb();
    case 24:
      return EVP_aes_192_ecb();
    case 32:
      return EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

// Lets the smart pointer free the context on every early return of `Run`.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One ECB pass with PKCS7 padding (OpenSSL's default padding). Nothing on any failure, including bad
// padding at the end of a decryption.
std::optional<std::string> Run(bool encrypt, std::string_view input, std::string_view key) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  // OpenSSL takes lengths as int. The limit lies 31 below the largest 32-bit int, so the input
  // plus one 16-byte padding block still fits.
  if (!cipher || input.size() > 0x7fffffe0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, nullptr, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding adds 1 to 16 bytes, so a whole spare block is needed: 5 bytes become 16, and 16 become
  // 32.
  std::string out(input.size() + kBlock, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int len = 0, total = 0;
  if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1) {
    // A failed decryption may already have written plain text here, so the buffer is wiped before
    // it is freed.
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  total = len;
  // Writes the last block behind the `total` bytes already there. When decrypting, this is where
  // the padding is checked, so a wrong key usually fails here.
  if (EVP_CipherFinal_ex(ctx.get(), o + total, &len) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(total + len));
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the terminating zero that
  // `EVP_EncodeBlock` writes. For 16 bytes that is 25, and the resize to the returned 24 drops the
  // zero.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard Base64 with its '=' padding. Spaces, tabs and line breaks anywhere are skipped (a stored text
// may end in a line break); any other character, a wrong length or padding before the end fails. Unused
// low bits of the last digit are ignored, as common decoders ignore them.
std::optional<std::string> Base64Decode(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits.push_back(c);
  if (digits.size() % 4 != 0) return std::nullopt;
  // At most two '=' count as padding; a third stays among the digits and fails there, since
  // `Base64Digit` gives -1 for it.
  std::size_t pad = 0;
  while (pad < 2 && pad < digits.size() && digits[digits.size() - 1 - pad] == '=') ++pad;
  std::string out;
  out.reserve(digits.size() / 4 * 3);
  unsigned int acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < digits.size() - pad; ++i) {
    const int d = Base64Digit(digits[i]);
    if (d < 0) return std::nullopt;
    // Six bits enter per digit and a byte leaves once eight are waiting. For "TW" the digits 19
    // and 22 make 1238 with 12 bits; shifting right by 4 gives 77, the letter M. Older bits stay
    // in `acc`, but the mask drops them.
    acc = (acc << 6) | static_cast<unsigned int>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> AES::Encrypt(std::string_view toEncrypt, std::string_view key) {
  try {
    auto cipher = Run(true, toEncrypt, key);
    if (!cipher) return std::nullopt;
    return Base64Encode(*cipher);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> AES::Decrypt(std::string_view toDecrypt, std::string_view key) {
  try {
    if (!CipherFor(key.size())) return std::nullopt;
    auto cipher = Base64Decode(toDecrypt);
    // Even an empty text encrypts to one full padding block, so empty cipher bytes cannot be
    // valid.
    if (!cipher || cipher->empty() || cipher->size() % kBlock != 0) return std::nullopt;
    return Run(false, *cipher, key);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace NV::GameLobby
