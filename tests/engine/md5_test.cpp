// MD5 as hexadecimal text: the published digests, bytes and text giving the same digest, the upper-case
// form, and file digests read in chunks (a file longer than one chunk, an empty file, no file, a folder).
#include "platform/engine/md5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/common/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(Md5Test, PublishedDigestsOfTextAndBytes) {
  struct Row {
    std::string text;
    std::string hex;
  };
  const std::vector<Row> rows = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(engine::Md5Hex(row.text), row.hex);
    const std::vector<std::uint8_t> bytes(row.text.begin(), row.text.end());
    EXPECT_EQ(engine::Md5Hex(std::span<const std::uint8_t>(bytes)), row.hex);
  }
  EXPECT_EQ(engine::Md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

class FileMd5Test : public testing_support::EngineTest {
 protected:
  fs::path WriteFile(const std::string& name, const std::string& bytes) {
    const fs::path path = tempDir() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
};

TEST_F(FileMd5Test, DigestOfTheWholeFile) {
  // Longer than one read chunk and not a multiple of it, so the last partial chunk counts.
  std::string big(200 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  EXPECT_EQ(engine::FileMd5Hex(WriteFile("big.bin", big)), engine::Md5Hex(big));
  EXPECT_EQ(engine::FileMd5Hex(WriteFile("empty.bin", "")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(FileMd5Test, NothingWithoutARegularFile) {
  EXPECT_EQ(engine::FileMd5Hex(tempDir() / "missing.bin"), std::nullopt);
  fs::create_directories(tempDir() / "folder");
  EXPECT_EQ(engine::FileMd5Hex(tempDir() / "folder"), std::nullopt);
}

}  // namespace
