/*
 * Hashes the bytes with OpenSSL's one-shot digest and spells them in hexadecimal.
 */
#include "parents/detail/Md5.h"

#include <openssl/evp.h>

namespace NV::GameLobby::detail {

std::string Md5UpperHex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits go first, so the byte 0x3A gives "3A".
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace NV::GameLobby::detail
