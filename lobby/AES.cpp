#include "lobby/AES.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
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

// One ECB encryption pass with PKCS7 padding (OpenSSL's default padding). Nothing on any failure.
std::optional<std::string> EncryptBytes(std::string_view input, std::string_view key) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  if (!cipher || input.size() > 0x7fffffe0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, k, nullptr) != 1) return std::nullopt;
  std::string out(input.size() + kBlock, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int len = 0, total = 0;
  if (EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(input.data()),
                        static_cast<int>(input.size())) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), o + total, &len) != 1) {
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

// What a byte of stored text is to the decoder: a digit value 0..63, or one of these.
constexpr std::uint8_t kSkip = 64;  // white space, ignored anywhere
constexpr std::uint8_t kPad = 65;   // '='
constexpr std::uint8_t kBad = 255;  // anything else

constexpr std::array<std::uint8_t, 256> MakeBase64Table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kBad;
  const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t d = 0; d < 64; ++d) table[static_cast<unsigned char>(digits[d])] = d;
  for (const char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kSkip;
  table['='] = kPad;
  return table;
}
constexpr std::array<std::uint8_t, 256> kBase64 = MakeBase64Table();

// Standard Base64 with its '=' padding, decoded in one pass into `out`, which is sized once for the
// longest result and cut to the decoded length. Spaces, tabs and line breaks anywhere are skipped (a
// stored text may end in a line break); any other character, a digit count that is not a whole number
// of quads, or anything but white space and at most two '=' after the first '=' fails. Unused low bits
// of the last digit are ignored, as common decoders ignore them.
bool Base64Decode(std::string_view text, std::string& out) {
  out.resize(text.size() / 4 * 3 + 3);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  std::uint32_t acc = 0;
  int held = 0;  // digits in `acc`, 0..3
  while (i < n) {
    // Whole quads of digits, the usual case of a stored text, go without a test per digit.
    if (held == 0) {
      while (i + 4 <= n) {
        const std::uint32_t a = kBase64[in[i]], b = kBase64[in[i + 1]], c = kBase64[in[i + 2]],
                            d = kBase64[in[i + 3]];
        if ((a | b | c | d) >= 64) break;
        const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
        i += 4;
      }
      if (i >= n) break;
    }
    const std::uint8_t d = kBase64[in[i++]];
    if (d == kSkip) continue;
    if (d == kBad) return false;
    if (d == kPad) {
      // One '=' ends a quad of three digits, two end a quad of two; only white space may follow.
      if (held < 2) return false;
      int pads = 1;
      for (; i < n; ++i) {
        const std::uint8_t e = kBase64[in[i]];
        if (e == kSkip) continue;
        if (e != kPad || ++pads > 4 - held) return false;
      }
      if (pads != 4 - held) return false;
      if (held == 2) {
        *o++ = static_cast<unsigned char>(acc >> 4);
      } else {
        *o++ = static_cast<unsigned char>(acc >> 10);
        *o++ = static_cast<unsigned char>(acc >> 2);
      }
      held = 0;
      break;
    }
    acc = (acc << 6) | d;
    if (++held == 4) {
      o[0] = static_cast<unsigned char>(acc >> 16);
      o[1] = static_cast<unsigned char>(acc >> 8);
      o[2] = static_cast<unsigned char>(acc);
      o += 3;
      acc = 0;
      held = 0;
    }
  }
  if (held != 0) return false;
  out.resize(static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
  return true;
}

}  // namespace

std::optional<std::string> AES::Encrypt(std::string_view toEncrypt, std::string_view key) {
  try {
    auto cipher = EncryptBytes(toEncrypt, key);
    if (!cipher) return std::nullopt;
    return Base64Encode(*cipher);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> AES::Decrypt(std::string_view toDecrypt, std::string_view key) {
  try {
    const EVP_CIPHER* cipher = CipherFor(key.size());
    if (!cipher) return std::nullopt;
    // One buffer for the whole reading: the cipher bytes are decoded into it, then decrypted over
    // themselves (OpenSSL allows the same buffer for input and output).
    std::string text;
    if (!Base64Decode(toDecrypt, text) || text.empty() || text.size() % kBlock != 0 ||
        text.size() > 0x7fffffe0) {
      return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    auto* bytes = reinterpret_cast<unsigned char*>(text.data());
    int len = 0, last = 0;
    const bool ok = EVP_DecryptInit_ex(ctx.get(), cipher, nullptr,
                                       reinterpret_cast<const unsigned char*>(key.data()), nullptr) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), bytes, &len, bytes, static_cast<int>(text.size())) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), bytes + len, &last) == 1;
    if (!ok) {
      OPENSSL_cleanse(text.data(), text.size());
      return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(len + last));
    return text;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace NV::GameLobby
