// The save store's keys, types and locations: round trips across a restart, typed reads, the cached and
// the write-through location, raw files and the paths a file may have.
#include "platform/savestore/save_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/common/log_capture.h"
#include "tests/savestore/store_fixture.h"

namespace {

using savestore::Bytes;
using savestore::Encryption;
using savestore::ErrorCode;
using savestore::Location;
using savestore::Settings;
using Json = nlohmann::json;

constexpr const char* kPassword = "HarborLanternQuill";

// An empty path is allowed and picks the store's default file. The DefaultFile mode below runs the
// round trips on it.
Settings Plain(std::string path = {}, Location location = Location::File) {
  return {.path = std::move(path), .location = location};
}
// Same defaults as Plain, but with AES and the shared password. Both helpers can name the same
// path, as the cache test does to look at one file from two locations.
Settings Encrypted(std::string path = {}, Location location = Location::File) {
  return {
      .path = std::move(path), .location = location, .encryption = Encryption::Aes, .password = kPassword};
}

// Round trips run for each protection and location.
struct Mode {
  // Becomes the end of the test's name, so gtest needs it to be unique and free of spaces and
  // punctuation.
  const char* name;
  Settings settings;
};

// Joins the store's fixture with a Mode parameter, so each TEST_P below runs once per entry of the
// list in INSTANTIATE_TEST_SUITE_P.
class SaveStoreRoundTrip : public savestore_test::StoreTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(SaveStoreRoundTrip, EveryTypeSurvivesARestart) {
  const Settings s = GetParam().settings;
  // Zero bytes at the start and the end, and a 0xFF between, would expose any handling of the
  // bytes as text.
  const Bytes blob = {0x00, 0xFF, 0x10, 0x00};
  const Json doc = {{"apps", {1, 2, 3}}, {"name", "Nuko"}};
  // The length is given because a plain literal would stop at the zero byte. In UTF-8 the é takes
  // two bytes: 6 for the first word, 1 for the zero and 5 for "world" make 12.
  ASSERT_TRUE(savestore::Save("text", std::string("héllo\0world", 12), s).ok());
  ASSERT_TRUE(savestore::Save("empty", "", s).ok());
  ASSERT_TRUE(savestore::Save("i32", std::numeric_limits<std::int32_t>::min(), s).ok());
  // Too large for 32 bits, so a narrowed value would show.
  ASSERT_TRUE(savestore::Save("i64", std::int64_t{1'700'000'000'123}, s).ok());
  // -0.1 has no exact binary form. The exact comparison after the restart holds only if the
  // float's value is kept as it is, without rounding through a short decimal text.
  ASSERT_TRUE(savestore::Save("f", -0.1f, s).ok());
  ASSERT_TRUE(savestore::Save("nan", std::numeric_limits<float>::quiet_NaN(), s).ok());
  ASSERT_TRUE(savestore::Save("yes", true, s).ok());
  ASSERT_TRUE(savestore::Save("no", false, s).ok());
  ASSERT_TRUE(savestore::Save("blob", blob, s).ok());
  ASSERT_TRUE(savestore::Save("json", doc, s).ok());
  ASSERT_TRUE(savestore::Save("", 7, s).ok());  // the empty key is a key like any other
  // In the cached modes the saves so far are in memory only. Without this store the restart would
  // lose them all.
  if (s.location == Location::Cache) {
    ASSERT_TRUE(savestore::StoreCachedFile(s).ok());
  }

  Restart();
  EXPECT_EQ(savestore::Load<std::string>("text", s).value(), std::string("héllo\0world", 12));
  EXPECT_EQ(savestore::Load<std::string>("empty", s).value(), "");
  EXPECT_EQ(savestore::Load<std::int32_t>("i32", s).value(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(savestore::Load<std::int64_t>("i64", s).value(), 1'700'000'000'123);
  EXPECT_EQ(savestore::Load<float>("f", s).value(), -0.1f);
  // NaN is not equal to itself, so EXPECT_EQ could never pass here.
  EXPECT_TRUE(std::isnan(savestore::Load<float>("nan", s).value()));
  EXPECT_TRUE(savestore::Load<bool>("yes", s).value());
  EXPECT_FALSE(savestore::Load<bool>("no", s).value());
  EXPECT_EQ(savestore::Load<Bytes>("blob", s).value(), blob);
  EXPECT_EQ(savestore::Load<Json>("json", s).value(), doc);
  // The same stored value can be read as either JSON type, so the choice between them is not part
  // of the saved type.
  EXPECT_EQ(savestore::Load<nlohmann::ordered_json>("json", s).value()["name"], "Nuko");
  EXPECT_EQ(savestore::Load<std::int32_t>("", s).value(), 7);
  // The keys come back sorted, not in the order they were saved. The empty key is first, and "i32"
  // comes before "i64".
  EXPECT_EQ(savestore::GetKeys(s).value(), (std::vector<std::string>{"", "blob", "empty", "f", "i32", "i64",
                                                                     "json", "nan", "no", "text", "yes"}));
}

TEST_P(SaveStoreRoundTrip, KeysAreReplacedDeletedAndTheFileRemoved) {
  const Settings s = GetParam().settings;
  ASSERT_TRUE(savestore::Save("k", 1, s).ok());
  ASSERT_TRUE(savestore::Save("k", "now text", s).ok());  // a new value of another type replaces the old
  ASSERT_TRUE(savestore::Save("other", 2, s).ok());
  EXPECT_EQ(savestore::Load<std::string>("k", s).value(), "now text");
  EXPECT_TRUE(savestore::KeyExists("k", s).value());
  ASSERT_TRUE(savestore::DeleteKey("k", s).ok());
  // Deleting a key that is not there succeeds, so callers need not check first.
  ASSERT_TRUE(savestore::DeleteKey("never there", s).ok());
  EXPECT_FALSE(savestore::KeyExists("k", s).value());
  EXPECT_TRUE(savestore::Load<std::string>("k", s).notFound());
  // Removing a key does not remove the file, which still holds "other". In the cached modes
  // nothing was stored, so a copy in memory alone counts as existing.
  EXPECT_TRUE(savestore::FileExists(s));

  ASSERT_TRUE(savestore::DeleteFile(s).ok());
  EXPECT_FALSE(savestore::FileExists(s));
  // With the file gone, this is still a successful answer of false and the key list is a
  // successful empty one. Neither is an error.
  EXPECT_FALSE(savestore::KeyExists("other", s).value());
  EXPECT_TRUE(savestore::GetKeys(s).value().empty());
  ASSERT_TRUE(savestore::DeleteFile(s).ok());  // no file is not an error
}

// Every mode has its own path, so no mode meets a file written with another protection.
INSTANTIATE_TEST_SUITE_P(Modes, SaveStoreRoundTrip,
                         ::testing::Values(Mode{"PlainFile", Plain("rt/plain")},
                                           Mode{"EncryptedFile", Encrypted("rt/enc")},
                                           Mode{"PlainCache", Plain("rt/plain_c", Location::Cache)},
                                           Mode{"EncryptedCache", Encrypted("rt/enc_c", Location::Cache)},
                                           Mode{"DefaultFile", Plain()}),
                         [](const auto& info) { return std::string(info.param.name); });

using SaveStoreTest = savestore_test::StoreTest;

TEST_F(SaveStoreTest, ATypedReadOfAnotherTypeIsAClearError) {
  testing_support::LogCapture log;
  // No settings are passed, so this uses the default ones. The literal 3 is stored as an int32.
  ASSERT_TRUE(savestore::Save("LaunchCount", 3).ok());
  const auto asText = savestore::Load<std::string>("LaunchCount");
  ASSERT_FALSE(asText.ok());
  EXPECT_EQ(asText.code(), ErrorCode::WrongType);
  // The message must name the key, the type it holds and the type asked for, which is what a
  // caller needs to find the mistake.
  EXPECT_NE(asText.error().message.find("\"LaunchCount\" holds a int32, not a string"), std::string::npos)
      << asText.error().message;
  // Types must match exactly. The value 3 would fit in an int64 or a float, yet nothing is
  // widened.
  EXPECT_EQ(savestore::Load<std::int64_t>("LaunchCount").code(), ErrorCode::WrongType);
  EXPECT_EQ(savestore::Load<float>("LaunchCount").code(), ErrorCode::WrongType);
  // One line for each of the three failed reads.
  EXPECT_EQ(log.Count(engine::LogType::Error), 3);
  // The value is untouched by the failed reads.
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount").value(), 3);
}

TEST_F(SaveStoreTest, MissingFilesAndKeysAreNotFoundAndNotLogged) {
  testing_support::LogCapture log;
  EXPECT_TRUE(savestore::Load<std::int32_t>("k", Plain("nothing/here")).notFound());
  EXPECT_TRUE(savestore::Load<std::int32_t>("k", Encrypted("nothing/here")).notFound());
  // The intended way to read with a default: not found falls back to 42 without an error in the
  // log.
  EXPECT_EQ(savestore::Load<std::int32_t>("k", Plain("nothing/here")).value_or(42), 42);
  EXPECT_FALSE(savestore::KeyExists("k", Plain("nothing/here")).value());
  EXPECT_FALSE(savestore::FileExists(Plain("nothing/here")));
  // A file that exists but lacks the key gives the same not-found answer as a missing file.
  ASSERT_TRUE(savestore::Save("a", 1, Plain("some")).ok());
  EXPECT_TRUE(savestore::Load<std::int32_t>("b", Plain("some")).notFound());
  // The file is on disk, but storing needs a cached copy, and a save through the file location
  // does not create one.
  EXPECT_TRUE(savestore::StoreCachedFile(Plain("some")).notFound());  // never cached
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(SaveStoreTest, TheCacheLocationReachesTheDiskOnlyWhenStored) {
  // Two views of one file: same path and password, different location.
  const Settings cached = Encrypted("TownBase.novexa", Location::Cache);
  const Settings onDisk = Encrypted("TownBase.novexa", Location::File);
  ASSERT_TRUE(savestore::Save("level", 4, cached).ok());
  EXPECT_TRUE(savestore::IsCached(cached));
  // Existence is answered per location. The cached view counts its copy in memory, while the disk
  // view does not look there.
  EXPECT_TRUE(savestore::FileExists(cached));
  EXPECT_FALSE(savestore::FileExists(onDisk));
  EXPECT_TRUE(savestore::Load<std::int32_t>("level", onDisk).notFound());

  ASSERT_TRUE(savestore::StoreCachedFile(cached).ok());
  EXPECT_EQ(savestore::Load<std::int32_t>("level", onDisk).value(), 4);

  // A change after the last store dies with the process.
  ASSERT_TRUE(savestore::Save("level", 5, cached).ok());
  // Both the changed level and the new key are in the cache only, so the restart below must bring
  // back 4 and lose "coins".
  ASSERT_TRUE(savestore::Save("coins", 9, cached).ok());
  Restart();
  EXPECT_FALSE(savestore::IsCached(cached));
  // Loading through the cache location brings the file into the cache by itself, which is why
  // IsCached turns from false to true around this line.
  EXPECT_EQ(savestore::Load<std::int32_t>("level", cached).value(), 4);
  EXPECT_TRUE(savestore::IsCached(cached));
  EXPECT_FALSE(savestore::KeyExists("coins", cached).value());
}

TEST_F(SaveStoreTest, CachingReadsTheFileOnceAndDiscardingForgetsChanges) {
  const Settings file = Plain("App/Companion/Launch");
  const Settings cached = Plain("App/Companion/Launch", Location::Cache);
  ASSERT_TRUE(savestore::Save("LaunchCount", 1, file).ok());
  ASSERT_TRUE(savestore::CacheFile(cached).ok());
  // The disk changes behind the cache; the cache keeps what it read.
  ASSERT_TRUE(savestore::Save("LaunchCount", 2, file).ok());
  // Caching a file that is already cached succeeds but does not read it again. A second read would
  // pick up the 2 here and lose any changes not yet stored.
  ASSERT_TRUE(savestore::CacheFile(cached).ok());
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", cached).value(), 1);
  savestore::DiscardCachedFile(cached);
  // With the copy gone, this load goes back to the disk and finds the 2 written there.
  EXPECT_EQ(savestore::Load<std::int32_t>("LaunchCount", cached).value(), 2);
  // Deleting a file removes both copies.
  ASSERT_TRUE(savestore::DeleteFile(cached).ok());
  EXPECT_FALSE(savestore::IsCached(cached));
  EXPECT_FALSE(savestore::FileExists(file));
}

TEST_F(SaveStoreTest, TheWriteThroughLocationKeepsEverySaveWithoutAStore) {
  const Settings s = Encrypted("cache/promotional/launch_time");
  // The type is spelled out because a plain literal of this size would be stored as an int32, and
  // the int64 read at the end would then fail with WrongType.
  ASSERT_TRUE(savestore::Save("2.12.8", std::int64_t{1700000000}, s).ok());
  ASSERT_TRUE(savestore::Save("2.13.0", std::int64_t{1800000000}, s).ok());
  // Removing a key is written through as well. If it stayed in memory, the old key would return
  // after the restart.
  ASSERT_TRUE(savestore::DeleteKey("2.12.8", s).ok());
  Restart();
  EXPECT_EQ(savestore::GetKeys(s).value(), std::vector<std::string>{"2.13.0"});
  EXPECT_EQ(savestore::Load<std::int64_t>("2.13.0", s).value(), 1800000000);
}

TEST_F(SaveStoreTest, EncryptedFilesHideKeysAndValuesAndChangeOnEveryWrite) {
  const Settings s = Encrypted("info");
  ASSERT_TRUE(savestore::Save("guide_user_comments", "star_five_times", s).ok());
  const std::string first = ReadBytes(persistent() / "info");
  EXPECT_EQ(first.find("guide_user_comments"), std::string::npos);
  EXPECT_EQ(first.find("star_five_times"), std::string::npos);
  EXPECT_EQ(first.find(kPassword), std::string::npos);
  // Key, value and password are the same as before, so only fresh randomness in the write can make
  // the bytes differ.
  ASSERT_TRUE(savestore::Save("guide_user_comments", "star_five_times", s).ok());
  EXPECT_NE(ReadBytes(persistent() / "info"), first);  // a fresh nonce per write

  // The plain form keeps the text readable, which is why the password matters.
  ASSERT_TRUE(savestore::Save("guide_user_comments", "star_five_times", Plain("plain")).ok());
  // Also a control for the searches above: the same text is found when the file is plain, so its
  // absence there is due to the encryption.
  EXPECT_NE(ReadBytes(persistent() / "plain").find("star_five_times"), std::string::npos);
}

TEST_F(SaveStoreTest, RawFilesRoundTripAndAreNotKeyedFiles) {
  // Raw content goes through the same protection as keyed files, so the password is needed to read
  // it back.
  const Settings s = Encrypted("AppData/PlusVip/list");
  const std::string apps = R"([{"app_id":7,"app_name":"Nuko"}])";
  ASSERT_TRUE(savestore::SaveRaw(apps, s).ok());
  Restart();
  const auto raw = savestore::LoadRawBytes(s);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(std::string(raw.value().begin(), raw.value().end()), apps);

  testing_support::LogCapture log;
  // The refusal concerns the whole file, not the key: raw content has no keys, so the answer is
  // WrongType and not not-found.
  EXPECT_EQ(savestore::Load<std::string>("apps", s).code(), ErrorCode::WrongType);
  ASSERT_TRUE(savestore::Save("k", 1, Plain("keyed")).ok());
  EXPECT_EQ(savestore::LoadRawBytes(Plain("keyed")).code(), ErrorCode::WrongType);
  EXPECT_TRUE(savestore::LoadRawBytes(Plain("absent")).notFound());
  // One line per mix-up, each saying which kind the file really holds. The absent file matches
  // neither text.
  EXPECT_EQ(log.Count("holds raw bytes, not keys"), 1);
  EXPECT_EQ(log.Count("holds keys, not raw bytes"), 1);
}

TEST_F(SaveStoreTest, BadArgumentsAreRefused) {
  testing_support::LogCapture log;
  // Asking for AES without a password must fail. Falling back to a plain file would leave the data
  // readable without anyone noticing.
  const auto noPassword = savestore::Save("k", 1, Settings{.path = "x", .encryption = Encryption::Aes});
  EXPECT_EQ(noPassword.code(), ErrorCode::InvalidArgument);
  // JSON text must be UTF-8 to be written at all.
  const auto badText = savestore::Save("k", Json(std::string("\xff\xfe")), Plain("x"));
  EXPECT_EQ(badText.code(), ErrorCode::InvalidArgument);
  // Both refused saves used the path "x", so this shows that neither left a file behind.
  EXPECT_FALSE(savestore::FileExists(Plain("x")));
  EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

TEST_F(SaveStoreTest, PathsStayInsideTheAppsFolders) {
  // The second folder in which absolute paths are accepted, next to the persistent one.
  const std::string cacheFolder = (tempDir() / "cache").string();
  struct Case {
    std::string path;
    bool accepted;
  };
  // The path through "/../persistent-twin" begins with the persistent folder's own text, so a
  // check that only compares the start of the string would let it through. The last three name a
  // folder rather than a file: the root itself, a trailing slash and ".".
  const Case cases[] = {
      {"AppData/GameCache/3f2a", true},
      {"./a/./b", true},
      {(persistent() / "abs" / "file").string(), true},
      {cacheFolder + "/scratch.save", true},
      {"../escape", false},
      {"a/../../escape", false},
      {"a/../b", false},  // a ".." segment is refused even when it would stay inside
      {"/etc/passwd", false},
      {(tempDir() / "elsewhere").string(), false},
      {persistent().string() + "/../persistent-twin/x", false},
      {persistent().string(), false},
      {"folder/", false},
      {".", false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the count of one below belongs to this path alone.
    testing_support::LogCapture log;
    const auto saved = savestore::Save("k", 1, Plain(c.path));
    // An EXPECT that prints the path, so one wrong case does not hide the ones after it.
    EXPECT_EQ(saved.ok(), c.accepted) << c.path;
    if (c.accepted) {
      EXPECT_EQ(savestore::Load<std::int32_t>("k", Plain(c.path)).value(), 1) << c.path;
    } else {
      EXPECT_EQ(saved.code(), ErrorCode::InvalidArgument) << c.path;
      EXPECT_EQ(log.Count("refused"), 1) << c.path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(tempDir() / "escape"));
  // A relative path lands under the persistent folder, and the folders on the way are created by
  // the save.
  EXPECT_TRUE(std::filesystem::exists(persistent() / "AppData" / "GameCache" / "3f2a"));
}

}  // namespace
