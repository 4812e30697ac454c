// The lobby's string cipher against published AES vectors and the stored town-list form, and its clean
// failures.
#include "lobby/AES.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CSVTable.h"

#include "tests/common/log_capture.h"

namespace {

using NV::GameLobby::AES;

std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// The cipher blocks of a text that is a whole number of blocks: PKCS7 then adds one full block of
// padding, which the published vectors do not cover.
std::string CipherBlocks(const std::string& base64, std::size_t blocks) {
  // Decrypting with the vector's own key would only check the code against itself; decode instead.
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned acc = 0;
  int bits = 0;
  for (char c : base64) {
    if (c == '=') break;
    acc = (acc << 6) | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  EXPECT_EQ(bytes.size(), 16 * (blocks + 1));
  return bytes.substr(0, 16 * blocks);
}

struct Vector {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS-197 appendix C and SP 800-38A F.1 (ECB), for each key size.
const Vector kVectors[] = {
    {"FIPS-197 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS-197 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP 800-38A ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f244"
     "5df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed0306887b0c785"
     "e27e8ad3f8223207104725dd4"},
    {"SP 800-38A ECB-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f244"
     "5df4f9b17ad2b417be66c3710",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eefef7afd2270e2e60adce0ba2face6444e9a4b41b"
     "a738d6c72fb16691603c18e0e"},
    {"SP 800-38A ECB-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f244"
     "5df4f9b17ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d23304b7"
     "a39f9f3ff067d8d8f9e24ecc7"},
};

TEST(AESTest, PublishedVectorsForEveryKeySize) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.name);
    const std::string key = FromHex(v.key), plain = FromHex(v.plain);
    const auto encrypted = AES::Encrypt(plain, key);
    ASSERT_TRUE(encrypted.has_value());
    EXPECT_EQ(CipherBlocks(*encrypted, plain.size() / 16), FromHex(v.cipher));
    EXPECT_EQ(AES::Decrypt(*encrypted, key), plain);
  }
}

TEST(AESTest, TheStoredTownListForm) {
  const std::string stored = "KVZ7Y4cSu7xzd/o7KrVpfQMACutP9R0pGI+C5KFiofY=";
  EXPECT_EQ(AES::Encrypt(R"({"game_items":[]})", "0123456789abcdef"), stored);
  EXPECT_EQ(AES::Decrypt(stored, "0123456789abcdef"), R"({"game_items":[]})");
  // A stored text read from a file may carry line breaks and a trailing newline.
  EXPECT_EQ(AES::Decrypt("KVZ7Y4cSu7xzd/o7\r\nKrVpfQMACutP9R0pGI+C5KFiofY=\n", "0123456789abcdef"),
            R"({"game_items":[]})");
}

TEST(AESTest, ShortTextsAndUnicodeRoundTrip) {
  const auto abc = AES::Encrypt("abc", "0123456789abcdef");
  ASSERT_TRUE(abc.has_value());
  EXPECT_EQ(abc->size(), 24u);  // one block
  EXPECT_EQ(AES::Decrypt(*abc, "0123456789abcdef"), "abc");
  const auto empty = AES::Encrypt("", "0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 24u);  // a block of padding alone
  EXPECT_EQ(AES::Decrypt(*empty, "0123456789abcdef0123456789abcdef"), "");
  const std::string text = "小镇 Nuko — ünïcode";
  // The key's UTF-8 bytes count, not its characters: 16 characters here are 24 bytes, so AES-192.
  const std::string key = "ключ-ключ-abcdef";
  ASSERT_EQ(key.size(), 24u);
  EXPECT_EQ(AES::Decrypt(AES::Encrypt(text, key).value(), key), text);
}

TEST(AESTest, FailuresGiveNothingAndLogNothing) {
  testing_support::LogCapture log;
  const std::string good = "KVZ7Y4cSu7xzd/o7KrVpfQMACutP9R0pGI+C5KFiofY=";
  // Key lengths in UTF-8 bytes: 16 characters of which one takes two bytes is 17 bytes.
  for (const std::string& key :
       std::vector<std::string>{"", "short", "0123456789abcde", "0123456789abcdefg", "0123456789abcdeé",
                                std::string(31, 'k'), std::string(33, 'k'), std::string(64, 'k')}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(AES::Encrypt("abc", key).has_value());
    EXPECT_FALSE(AES::Decrypt(good, key).has_value());
  }
  for (const char* text : {"", "not base64!", "abc", "KVZ7", "====", "QQ=A", "Q===",
                           "KVZ7Y4cSu7xzd/o7KrVpfQ==", "KVZ7Y4cSu7xzd/o7KrVpfQMACutP9R0pGI+C5KFiof=Y"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(AES::Decrypt(text, "0123456789abcdef").has_value());
  }
  EXPECT_FALSE(AES::Decrypt(good, "fedcba9876543210").has_value());
  EXPECT_FALSE(AES::Decrypt(good, "0123456789abcdef0123456789abcdef").has_value());
  EXPECT_TRUE(log.lines().empty());
}

// The decoder's white-space contract: spaces, tabs and line breaks are skipped wherever they stand, even
// inside a quad and between the '=' of the padding; any other character refuses the text.
TEST(AESTest, WhiteSpaceIsSkippedAnywhereAndNothingElseIs) {
  const std::string key = "0123456789abcdef";
  const std::string good = "KVZ7Y4cSu7xzd/o7KrVpfQMACutP9R0pGI+C5KFiofY=";  // {"game_items":[]}
  // One block of cipher text: 16 bytes, whose Base64 text ends in "==".
  const std::string twoPads = AES::Encrypt(std::string(5, 'z'), key).value();
  ASSERT_EQ(twoPads.substr(twoPads.size() - 2), "==");
  const std::string twoPadsBody = twoPads.substr(0, twoPads.size() - 2);
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> plain;
  };
  const std::string list = R"({"game_items":[]})";
  const std::vector<Case> cases = {
      {"plain", good, list},
      {"leading and trailing", " \t\r\n" + good + "\r\n\t ", list},
      {"inside a quad", "K V\tZ\r7\nY4cSu7xzd/o7KrVpfQMACutP9R0pGI+C5KFiofY=", list},
      {"a line break every character",
       [&] {
         std::string t;
         for (char c : good) (t += c) += '\n';
         return t;
       }(),
       list},
      {"before the padding", good.substr(0, good.size() - 1) + "  =", list},
      {"between two pads", twoPadsBody + "= \r\n=\n", std::string(5, 'z')},
      {"white space only", " \t\r\n", std::nullopt},
      {"vertical tab", good + "\v", std::nullopt},
      {"form feed", "\f" + good, std::nullopt},
      {"NUL", good.substr(0, 8) + std::string(1, '\0') + good.substr(8), std::nullopt},
      {"a non-ASCII byte", good + "\xc2\xa0", std::nullopt},
      {"URL-safe digits", "KVZ7Y4cSu7xzd_o7KrVpfQMACutP9R0pGI-C5KFiofY=", std::nullopt},
      {"a digit after the padding", good + "A", std::nullopt},
      {"a digit after white space after the padding", good + " A", std::nullopt},
      {"a third pad", twoPads + "=", std::nullopt},
      {"a missing pad", twoPads.substr(0, twoPads.size() - 1), std::nullopt},
      {"no padding", good.substr(0, good.size() - 1), std::nullopt},
      {"a lone digit over", good.substr(0, good.size() - 1) + "AA", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AES::Decrypt(c.text, key), c.plain);
  }
}

// Every length of text around the block size and the Base64 quad, under every key size: the one-pass
// decoder and the decryption over its own buffer give back exactly what went in.
TEST(AESTest, RoundTripsEveryLengthAndKeySize) {
  for (const std::string& key : {std::string(16, 'k'), std::string(24, 'k'), std::string(32, 'k')}) {
    std::string text;
    for (std::size_t n = 0; n <= 100; ++n) {
      SCOPED_TRACE(testing::Message() << key.size() << "-byte key, " << n << " bytes");
      const auto cipher = AES::Encrypt(text, key);
      ASSERT_TRUE(cipher.has_value());
      EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16 / 3 * 4 + ((n / 16 + 1) * 16 % 3 ? 4 : 0));
      EXPECT_EQ(AES::Decrypt(*cipher, key), text);
      text.push_back(static_cast<char>(n * 37 + 11));
    }
  }
  // A list-sized text, whose cipher text the decoder takes in whole quads.
  std::string large;
  for (int i = 0; large.size() < 600000; ++i) large += "{\"game_code\":\"town_" + std::to_string(i) + "\"},";
  EXPECT_EQ(AES::Decrypt(AES::Encrypt(large, "0123456789abcdef").value(), "0123456789abcdef"), large);
}

// The lobby fills the framework's table slots with this cipher and the host's key.
TEST(AESTest, EncryptedCsvTablesDecryptThroughTheCipher) {
  const std::string key = "0123456789abcdef";
  RLFramework::CSVTable::SetDecryptor(&AES::Decrypt);
  RLFramework::CSVTable::SetKeyProvider([&] { return std::optional<std::string>(key); });
  const RLFramework::CSVTable table(AES::Encrypt("id,name\n-\n1,Nuko\n", key).value(), false, true);
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.RawTable().at(0).at("name"), "Nuko");
  RLFramework::CSVTable::SetKeyProvider([] { return std::optional<std::string>("fedcba9876543210"); });
  EXPECT_FALSE(
      RLFramework::CSVTable(AES::Encrypt("id,name\n-\n1,Nuko\n", key).value(), false, true).IsLoaded());
  RLFramework::CSVTable::SetDecryptor(nullptr);
  RLFramework::CSVTable::SetKeyProvider(nullptr);
}

}  // namespace
