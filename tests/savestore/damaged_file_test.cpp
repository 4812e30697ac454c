// Save files that are damaged, foreign, hostile or opened with the wrong password, and a write that
// stops before its rename: every case gives a clear error naming the file, never a crash, never the
// password in the log, and never a change to the file on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "platform/savestore/detail/file_format.h"
#include "platform/savestore/detail/file_io.h"
#include "platform/savestore/detail/records.h"
#include "platform/savestore/detail/value_codec.h"
#include "platform/savestore/save_store.h"
#include "tests/common/log_capture.h"
#include "tests/savestore/store_fixture.h"

namespace {

namespace fs = std::filesystem;
using savestore::Encryption;
using savestore::ErrorCode;
using savestore::Location;
using savestore::Settings;
using savestore::detail::EncodeLittleEndian;

// The two passwords have the same length and differ only in the order of their words, so a refusal
// cannot hang on length.
constexpr const char* kPassword = "HarborLanternQuill";
constexpr const char* kOtherPassword = "QuillLanternHarbor";

// The tests here share one path: they write a good file, change its bytes or the settings, and
// hand both to ExpectRefused. As a refused file stays on disk, a test that needs another good file
// has to delete it first.
class DamagedFileTest : public savestore_test::StoreTest {
 protected:
  // The location is left at its default, under which a save reaches the disk at once. GoodFile
  // depends on that, since it reads the file back without a store call.
  Settings Plain() const { return {.path = "saves/file.save"}; }
  Settings Encrypted(const char* password = kPassword) const {
    return {.path = "saves/file.save", .encryption = Encryption::Aes, .password = password};
  }
  // Must name the same file as the path in Plain() and Encrypted(). The log checks also search for
  // this full path.
  fs::path File() const { return persistent() / "saves" / "file.save"; }

  // A good file with a few keys, as the given settings write it.
  std::string GoodFile(const Settings& s) {
    // These are EXPECTs because a gtest ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(savestore::Save("LaunchCount", 3, s).ok());
    EXPECT_TRUE(savestore::Save("ShowVideoGuideComplete", true, s).ok());
    EXPECT_TRUE(savestore::Save("name", "Nuko", s).ok());
    savestore::DiscardAllCachedFiles();
    return ReadBytes(File());
  }

  // A correctly sealed file around a hand-made body, to reach the record checks behind the seal.
  void WriteSealedBody(const std::string& body, const Settings& s) {
    // Starts empty on every call, so no salt is carried over from a file sealed earlier.
    std::optional<savestore::detail::Salt> salt;
    auto sealed = savestore::detail::SealFile(savestore::detail::ContentKind::Records, body, s, salt);
    // A failed ASSERT leaves only this helper. The calling test would run on with whatever file
    // was there before.
    ASSERT_TRUE(sealed.ok());
    WriteBytes(File(), sealed.value());
  }

  // Reads `bytes` as the file under `s` through every read path and checks the outcome: an error of one
  // of `codes`, logged with the file's path and without the password, and the file left as it was even
  // after a save was tried in both locations.
  void ExpectRefused(const std::string& bytes, const Settings& s, std::set<ErrorCode> codes,
                     const std::string& label) {
    SCOPED_TRACE(label);
    // The order matters: the bytes go to disk first, then cached copies are dropped, so each read
    // below has to face the new bytes and not a copy left by an earlier call.
    WriteBytes(File(), bytes);
    savestore::DiscardAllCachedFiles();
    testing_support::LogCapture log;
    const auto read = savestore::Load<std::int32_t>("LaunchCount", s);
    // The lines below ask for the code and the error message, which only make sense once the read
    // is known to have failed.
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(codes.contains(read.code()))
        << savestore::ErrorCodeName(read.code()) << ": " << read.error().message;
    EXPECT_FALSE(savestore::KeyExists("LaunchCount", s).ok());
    EXPECT_FALSE(savestore::GetKeys(s).ok());
    // A save must not treat an unreadable file as an empty one. Doing so would replace all the
    // player's keys with this single one.
    EXPECT_FALSE(savestore::Save("LaunchCount", 4, s).ok());
    // Same file and protection, only the location differs, so the cached route is held to the same
    // outcome.
    Settings cached = s;
    cached.location = Location::Cache;
    EXPECT_FALSE(savestore::CacheFile(cached).ok());
    // A failed caching must leave nothing behind. An empty cached copy would let the next save
    // succeed, and a later store would then overwrite the file.
    EXPECT_FALSE(savestore::IsCached(cached));
    EXPECT_FALSE(savestore::Save("LaunchCount", 4, cached).ok());
    // Compared only after both saves were tried, so a write by either of them would show here.
    EXPECT_EQ(ReadBytes(File()), bytes);
    // A lower bound, because several calls above fail and the number of lines they log is not
    // fixed here. What counts is that the path is named.
    EXPECT_GE(log.Count(File().string()), 1);
    // Both passwords are searched for whichever one the settings carry, so callers need not say
    // which was in use.
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find(kOtherPassword), std::string::npos) << line.text;
    }
  }
};

TEST_F(DamagedFileTest, EveryFlippedByteIsDetected) {
  for (const bool encrypted : {false, true}) {
    const Settings s = encrypted ? Encrypted() : Plain();
    const std::string good = GoodFile(s);
    // Guards the loop below: with a very short or empty file it would pass while checking next to
    // nothing.
    ASSERT_GT(good.size(), 60u);
    for (std::size_t i = 0; i < good.size(); ++i) {
      // One mask flips the lowest bit and the other the highest, so each copy differs from the
      // good file in a single bit. A byte 0x02 becomes 0x03 in one run and 0x82 in the other.
      for (const unsigned char mask : {0x01, 0x80}) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ mask);
        // Which error comes out depends on the byte that was hit, so three codes are accepted. A
        // successful read or any other code fails the test.
        ExpectRefused(bad, s, {ErrorCode::Damaged, ErrorCode::WrongPassword, ErrorCode::EncryptionMismatch},
                      (encrypted ? "encrypted, byte " : "plain, byte ") + std::to_string(i));
      }
    }
    // The file still holds the last bad bytes, and a save onto those is refused. Without this
    // delete, GoodFile could not write in the next round.
    ASSERT_TRUE(savestore::DeleteFile(s).ok());
  }
}

TEST_F(DamagedFileTest, TruncatedExtendedEmptyAndForeignFilesAreDamaged) {
  for (const bool encrypted : {false, true}) {
    const Settings s = encrypted ? Encrypted() : Plain();
    const std::string good = GoodFile(s);
    // Runs from 0 up to one byte short of the whole file. Size 0 is an empty file, which must
    // count as damaged and not as missing. In the encrypted round a cut must not be mistaken for a
    // wrong password.
    for (std::size_t size = 0; size < good.size(); ++size)
      ExpectRefused(good.substr(0, size), s, {ErrorCode::Damaged}, "cut to " + std::to_string(size));
    // Extra bytes at the end are an error too, so the reader may not stop once it has what it
    // needs and ignore the rest.
    ExpectRefused(good + '\0', s, {ErrorCode::Damaged}, "one byte added");
    ExpectRefused("PK\x03\x04 not ours at all", s, {ErrorCode::Damaged}, "foreign file");
    ExpectRefused(std::string(4096, '\0'), s, {ErrorCode::Damaged}, "zeros");
    std::string newer = good;
    // In the encrypted round this has to give Damaged as well, not WrongPassword.
    newer[4] = 2;  // a format version this build does not know
    ExpectRefused(newer, s, {ErrorCode::Damaged}, "newer version");
    ASSERT_TRUE(savestore::DeleteFile(s).ok());
  }
}

TEST_F(DamagedFileTest, HugeLengthFieldsAreRefusedWithoutBeingUsed) {
  // All eight bytes are 0xFF. A bounds check that adds to this length would wrap around: 2^64 - 1
  // plus 16 is 15, which looks harmless.
  const std::string maxLength = EncodeLittleEndian(std::numeric_limits<std::uint64_t>::max());
  std::string plain = GoodFile(Plain());
  // The body length of a plain file sits in bytes 8 to 15. Eight bytes replace eight, so the file
  // keeps its size and only the field is wrong.
  plain.replace(8, 8, maxLength);
  ExpectRefused(plain, Plain(), {ErrorCode::Damaged}, "plain body length");
  // The refused plain file has to go before GoodFile can save with a password at the same path.
  ASSERT_TRUE(savestore::DeleteFile(Plain()).ok());

  std::string encrypted = GoodFile(Encrypted());
  // Worked on as a copy, because the untouched bytes are needed again for the derivation count.
  std::string lengthField = encrypted;
  // An encrypted file has a longer header, so its body length sits in bytes 56 to 63.
  lengthField.replace(56, 8, maxLength);
  ExpectRefused(lengthField, Encrypted(), {ErrorCode::Damaged}, "encrypted body length");
  // A derivation count that would hold the main thread for hours is refused before any derivation.
  std::string rounds = encrypted;
  // In an encrypted file bytes 8 to 11 hold the derivation count, so the offset matches the plain
  // length field but the width is four bytes, not eight.
  rounds.replace(8, 4, EncodeLittleEndian(std::numeric_limits<std::uint32_t>::max()));
  ExpectRefused(rounds, Encrypted(), {ErrorCode::Damaged}, "derivation count");
}

TEST_F(DamagedFileTest, HostileRecordsBehindAValidSealAreDamaged) {
  // Four bytes, lowest first: u32(3) gives 03 00 00 00.
  const auto u32 = [](std::uint32_t v) { return EncodeLittleEndian(v); };
  // Layout of one record: a type byte, the key's length, the key, the value's length, the value.
  // The LaunchCount record below takes 1 + 4 + 11 + 4 + 4 = 24 bytes.
  const auto record = [&](std::uint8_t type, const std::string& key, const std::string& value) {
    return std::string(1, static_cast<char>(type)) + u32(static_cast<std::uint32_t>(key.size())) + key +
           u32(static_cast<std::uint32_t>(value.size())) + value;
  };
  const std::string int3 = record(2, "LaunchCount", u32(3));
  struct Case {
    const char* name;
    std::string body;
  };
  // A body is a u32 count followed by that many records and nothing else. With a count of 2 and
  // one record, the second read finds no bytes. The lengths of 0xFFFFFFF0 would wrap in 32-bit
  // sums: adding 16 gives 0. Types 0 and 8 lie just outside the accepted range at either end.
  const Case cases[] = {
      {"empty body", ""},
      {"short count", "\x01\x00"},
      {"huge count", u32(0xFFFFFFFF) + int3},
      {"count beyond the records", u32(2) + int3},
      {"huge key length", u32(1) + "\x02" + u32(0xFFFFFFF0) + "Launch"},
      {"huge value length", u32(1) + "\x02" + u32(1) + "k" + u32(0xFFFFFFF0) + "abc"},
      {"unknown type", u32(1) + record(0, "k", "")},
      {"type past the last", u32(1) + record(8, "k", "")},
      {"repeated key", u32(2) + int3 + int3},
      {"bytes after the records", u32(1) + int3 + "x"},
  };
  for (const bool encrypted : {false, true}) {
    const Settings s = encrypted ? Encrypted() : Plain();
    for (const Case& c : cases) {
      // Overwrites the file directly without loading it, so no delete is needed between cases,
      // even when the protection changes.
      WriteSealedBody(c.body, s);
      // The seal is correct for these settings, so the refusal can only come from the checks on
      // the records themselves.
      ExpectRefused(ReadBytes(File()), s, {ErrorCode::Damaged}, c.name);
    }
  }
}

TEST_F(DamagedFileTest, AValueOfTheWrongSizeIsDamagedWhileTheOtherKeysStayReadable) {
  const auto u32 = [](std::uint32_t v) { return EncodeLittleEndian(v); };
  // Encoded by the store's own code, so the record list is well formed and only the values inside
  // are wrong for their types.
  savestore::detail::Records records;
  records["short int"] = {savestore::ValueType::Int32, "\x01\x02\x03"};
  // One byte is the right size for a bool, but 2 is neither false nor true, so the content has to
  // be checked as well as the size.
  records["two-valued bool"] = {savestore::ValueType::Bool, "\x02"};
  records["long float"] = {savestore::ValueType::Float, "\x00\x00\x80\x3f\x00"};
  records["json"] = {savestore::ValueType::Json, "{\"open\":"};
  records["fine"] = {savestore::ValueType::Int32, u32(5)};
  WriteSealedBody(savestore::detail::EncodeRecords(records), Plain());
  testing_support::LogCapture log;
  // The file as a whole opens. A bad value comes to light when its own key is read, which is why
  // "fine" can still be loaded afterwards.
  EXPECT_EQ(savestore::Load<std::int32_t>("short int", Plain()).code(), ErrorCode::Damaged);
  EXPECT_EQ(savestore::Load<bool>("two-valued bool", Plain()).code(), ErrorCode::Damaged);
  EXPECT_EQ(savestore::Load<float>("long float", Plain()).code(), ErrorCode::Damaged);
  EXPECT_EQ(savestore::Load<nlohmann::json>("json", Plain()).code(), ErrorCode::Damaged);
  EXPECT_EQ(savestore::Load<std::int32_t>("fine", Plain()).value(), 5);
  // Four failed reads give four lines, each with the reason and, by the next check, the path. The
  // good read adds none.
  EXPECT_EQ(log.Count("is not a valid"), 4);
  EXPECT_EQ(log.Count(File().string()), 4);
}

TEST_F(DamagedFileTest, AWrongPasswordIsToldApartAndChangesNothing) {
  const std::string good = GoodFile(Encrypted());
  // Here the bytes are intact, so only WrongPassword will do, where the flipped-byte test accepts
  // several codes.
  ExpectRefused(good, Encrypted(kOtherPassword), {ErrorCode::WrongPassword}, "other password");
  // The right password still opens the untouched file.
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", Encrypted()).value(), 3);
}

TEST_F(DamagedFileTest, ProtectionMustMatchTheSettings) {
  // A plain file where an encrypted one belongs would let anyone write its values.
  const std::string plain = GoodFile(Plain());
  ExpectRefused(plain, Encrypted(), {ErrorCode::EncryptionMismatch}, "plain file, password given");
  ASSERT_TRUE(savestore::DeleteFile(Plain()).ok());
  const std::string encrypted = GoodFile(Encrypted());
  // The reverse direction has its own clear answer too: a missing password must not make a good
  // encrypted file look damaged.
  ExpectRefused(encrypted, Plain(), {ErrorCode::EncryptionMismatch}, "encrypted file, no password");
}

TEST_F(DamagedFileTest, AFolderInPlaceOfTheFileIsAnIoError) {
  // Creates "saves" and, inside it, a folder that bears the save file's name.
  fs::create_directories(File());
  testing_support::LogCapture log;
  EXPECT_EQ(savestore::Load<std::int32_t>("k", Plain()).code(), ErrorCode::Io);
  EXPECT_FALSE(savestore::Save("k", 1, Plain()).ok());
  // At least one line from the load and one from the save, each naming the path.
  EXPECT_GE(log.Count(File().string()), 2);
}

TEST_F(DamagedFileTest, ADamagedFileCanBeDeletedAndStartedAgain) {
  // Deleting must work without understanding the content, otherwise a player with a ruined file
  // could never start again.
  WriteBytes(File(), "garbage");
  const Settings cached{.path = "saves/file.save", .location = Location::Cache};
  EXPECT_FALSE(savestore::CacheFile(cached).ok());
  ASSERT_TRUE(savestore::DeleteFile(cached).ok());
  // Starts a new cached file. It can only work because the delete removed the garbage, which
  // caching had just refused.
  ASSERT_TRUE(savestore::Save("LaunchCount", 1, cached).ok());
  ASSERT_TRUE(savestore::StoreCachedFile(cached).ok());
  Restart();
  // Read through the file location after a restart, so the value has to come from the disk.
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", Plain()).value(), 1);
}

TEST_F(DamagedFileTest, AWriteStoppedBeforeItsRenameLeavesTheOldFileWhole) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    const Settings s = encrypted ? Encrypted() : Plain();
    ASSERT_TRUE(savestore::Save("LaunchCount", 1, s).ok());
    const std::string before = ReadBytes(File());

    // The fault is a global switch, not tied to this store or test, so it has to be set back by
    // hand.
    savestore::detail::SetWriteFaultForTesting(savestore::detail::WriteFault::StopBeforeRename);
    testing_support::LogCapture log;
    // An EXPECT on purpose: an ASSERT that failed here would leave the test before the next line
    // and carry the fault into later tests.
    EXPECT_EQ(savestore::Save("LaunchCount", 2, s).code(), ErrorCode::Io);
    savestore::detail::SetWriteFaultForTesting(savestore::detail::WriteFault::None);
    // The new file was written in full beside the old one, but never took its place.
    EXPECT_TRUE(fs::exists(savestore::detail::TemporaryPathFor(File())));
    EXPECT_EQ(ReadBytes(File()), before);
    // One failed save gives exactly one line that names the file.
    EXPECT_EQ(log.Count(File().string()), 1);

    // Drops what the process remembers, so the 1 read next is the old file's and not a value left
    // over in memory.
    Restart();
    EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", s).value(), 1);
    // The leftover does not disturb the next write, which replaces it.
    ASSERT_TRUE(savestore::Save("LaunchCount", 3, s).ok());
    EXPECT_FALSE(fs::exists(savestore::detail::TemporaryPathFor(File())));
    Restart();
    EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", s).value(), 3);
    // The next round uses the other protection, and a save onto a file with the wrong protection
    // is refused.
    ASSERT_TRUE(savestore::DeleteFile(s).ok());
  }
}

TEST_F(DamagedFileTest, AStoppedStoreOfACachedFileKeepsTheCacheForTheNextTry) {
  const Settings cached{.path = "saves/file.save",
                        .location = Location::Cache,
                        .encryption = Encryption::Aes,
                        .password = kPassword};
  ASSERT_TRUE(savestore::Save("LaunchCount", 1, cached).ok());
  ASSERT_TRUE(savestore::StoreCachedFile(cached).ok());
  // From here the two copies differ: the disk holds 1 and the cache holds 2.
  ASSERT_TRUE(savestore::Save("LaunchCount", 2, cached).ok());
  savestore::detail::SetWriteFaultForTesting(savestore::detail::WriteFault::StopBeforeRename);
  testing_support::LogCapture log;
  EXPECT_FALSE(savestore::StoreCachedFile(cached).ok());
  savestore::detail::SetWriteFaultForTesting(savestore::detail::WriteFault::None);
  // Encrypted() names the same file without the cache location, so this reads the disk, which the
  // stopped store left alone.
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", Encrypted()).value(), 1);
  // No save comes between the two stores, so the 2 read at the end can only come from the cache
  // that outlived the failed one.
  ASSERT_TRUE(savestore::StoreCachedFile(cached).ok());
  Restart();
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", Encrypted()).value(), 2);
}

}  // namespace
