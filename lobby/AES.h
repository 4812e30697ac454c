#pragma once
// The lobby's string cipher: AES in ECB mode with PKCS7 padding, the cipher bytes written as standard
// Base64 text. The packaged and cached town lists and the CSV tables are stored this way, so the scheme
// must not change: ECB has no nonce and no integrity check, and a wrong key can (rarely) pass the padding
// check and give garbage, which callers then fail to parse. New stored data uses the save store's
// authenticated files instead.
#include <optional>
#include <string>
#include <string_view>

namespace NV::GameLobby {

class AES {
 public:
  AES() = delete;

  // The Base64 text of `toEncrypt`'s bytes (UTF-8 text) encrypted under `key`, whose UTF-8 bytes are
  // the AES key: 16, 24 or 32 bytes select AES-128, -192 or -256. Nothing for any other key length.
  static std::optional<std::string> Encrypt(std::string_view toEncrypt, std::string_view key);

  // The text `toDecrypt` (Base64; spaces, tabs and line breaks anywhere are skipped, as a text file may
  // hold them) decrypted under `key`. Nothing for a bad key length, text that is not Base64, or cipher
  // text that the key does not decrypt to valid padding.
  //
  // Neither operation logs, throws or keeps its key or texts.
  static std::optional<std::string> Decrypt(std::string_view toDecrypt, std::string_view key);
};

}  // namespace NV::GameLobby
