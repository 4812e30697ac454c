// Damaged and hostile bundle files: every one is refused with an error line that says why, and none
// crashes, over-reads or allocates what its header claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/text_asset.h"
#include "tests/common/log_capture.h"
#include "tests/engine/bundle/bundle_test_support.h"

namespace {

using engine::AssetBundle;
using engine::BundleWriter;

// The length is given explicitly and must match the literal: five letters, CR, LF and 0x1a make 8
// bytes.
const std::string kMagic("LBNDL\r\n\x1a", 8);

// Writes the lowest byte first, whatever the byte order of the machine running the test. For
// example, 1000 is 0x3e8 and becomes e8 03 00 00.
std::string U32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return out;
}

// A file with a hand-written table: header, `toc`, then `payload`. `toc_size` overrides the size field.
std::string RawBundle(const std::string& toc, const std::string& payload = "",
                      std::optional<std::uint32_t> toc_size = std::nullopt, std::uint32_t version = 1) {
  // The header is 16 bytes: 8 of magic, 4 of version and 4 of table size. The table follows at
  // once and the payload starts right after it, so RawBundle("{}", "12345") is 23 bytes long.
  // Offsets inside the table count from the start of the payload, not of the file.
  return kMagic + U32(version) + U32(toc_size.value_or(static_cast<std::uint32_t>(toc.size()))) + toc +
         payload;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns a string. The bundle has a name, a dependency, two assets and a scene, so
// that cutting or flipping its bytes reaches each of these parts of the table.
std::string ValidBundle() {
  BundleWriter w;
  w.SetName("valid");
  w.AddDependency("dep.bundle");
  EXPECT_TRUE(w.AddAsset("a.txt", {"TextAsset"}, "alpha"));
  EXPECT_TRUE(w.AddAsset("b.prefab", {"Prefab"}, R"({"objects": [{"name": "B"}]})"));
  EXPECT_TRUE(w.AddScene("S.scene", R"({"objects": []})"));
  return w.Build();
}

struct BadFile {
  const char* label;
  std::string bytes;
  const char* reason;  // a part of the error line
};

// Each entry should break just one rule, since the test expects a single error line with that
// entry's reason. An entry with two defects would depend on the order of the loader's checks.
std::vector<BadFile> BadFiles() {
  const std::string valid = ValidBundle();
  std::string wrong_magic = valid;
  wrong_magic[0] = 'X';
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // The table size has two separate limits: 0xffffffff fails a fixed maximum ("larger than"),
  // while 1000 passes it and fails against the real file length. Among the asset entries, offset 2
  // with size 18446744073709551615 guards the range check: in 64 bits the sum wraps to 1, which
  // would look like it fits the 5 payload bytes. The check therefore can't rely on a plain offset
  // + size. The cut at 40 bytes leaves the 16-byte header and 24 bytes of table.
  return {
      {"empty", "", "the file is empty"},
      {"another format", "\x89PNG\r\n\x1a\n and then some", "bad magic"},
      {"one wrong magic byte", wrong_magic, "bad magic"},
      {"half a magic", kMagic.substr(0, 4), "truncated header"},
      {"magic only", kMagic + "\x01\x00", "truncated header"},
      {"future version", RawBundle("{}", "", std::nullopt, 2), "unsupported format version 2"},
      {"huge table size", RawBundle("{}", "", 0xffffffffu), "larger than"},
      {"table past the end", RawBundle("{}", "", 1000), "runs past the end of the file"},
      {"valid file cut in its table", valid.substr(0, 40), "table of contents runs past the end"},
      {"valid file cut in its payloads", valid.substr(0, valid.size() - 3), "runs past the end of the file"},
      {"table not JSON", RawBundle("{\"assets\": [", ""), "not valid JSON"},
      {"table not UTF-8", RawBundle("{\"name\": \"\xff\xfe\"}", ""), "not valid JSON"},
      {"table an array", RawBundle("[1, 2]", ""), "not a JSON object"},
      {"table nested deeply", RawBundle(deep, ""), "nested too deeply"},
      {"assets not a list", RawBundle(R"({"assets": {"a": 1}})"), "\"assets\" is not an array"},
      {"asset not an object", RawBundle(R"({"assets": [7]})"), "asset #0 is not an object"},
      {"asset without path", RawBundle(R"({"assets": [{"types": ["TextAsset"], "offset": 0, "size": 0}]})"),
       "has no \"path\""},
      {"asset without types", RawBundle(R"({"assets": [{"path": "a", "offset": 0, "size": 0}]})"),
       "has no \"types\""},
      {"asset with a non-name type",
       RawBundle(R"({"assets": [{"path": "a", "types": [3], "offset": 0, "size": 0}]})"),
       "has a type that is not a name"},
      {"asset offset past the end",
       RawBundle(R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": 10, "size": 1}]})", "12345"),
       "runs past the end of the file"},
      {"asset size past the end",
       RawBundle(R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": 0, "size": 6}]})", "12345"),
       "runs past the end of the file"},
      {"asset of an enormous size",
       RawBundle(
           R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": 0, "size": 18446744073709551615}]})",
           "12345"),
       "runs past the end of the file"},
      {"asset offset and size that overflow",
       RawBundle(
           R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": 2, "size": 18446744073709551615}]})",
           "12345"),
       "runs past the end of the file"},
      {"negative offset",
       RawBundle(R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": -1, "size": 1}]})", "12345"),
       "needs an unsigned"},
      {"fractional size",
       RawBundle(R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": 0, "size": 1.5}]})", "12345"),
       "needs an unsigned"},
      {"size beyond 64 bits",
       RawBundle(R"({"assets": [{"path": "a", "types": ["TextAsset"], "offset": 0, "size": 1e30}]})",
                 "12345"),
       "needs an unsigned"},
      {"two assets at one path",
       RawBundle(R"({"assets": [{"path": "Art/A", "types": ["TextAsset"], "offset": 0, "size": 1},
                                {"path": "art/a", "types": ["TextAsset"], "offset": 1, "size": 1}]})",
                 "12"),
       "appears twice"},
      {"NUL in a path",
       RawBundle(std::string(
           R"({"assets": [{"path": "a\u0000b", "types": ["TextAsset"], "offset": 0, "size": 0}]})")),
       "NUL in its path"},
      {"scenes not a list", RawBundle(R"({"scenes": "Main"})"), "\"scenes\" is not an array"},
      {"scene past the end",
       RawBundle(R"({"scenes": [{"path": "Main.scene", "offset": 0, "size": 99}]})", "{}"),
       "runs past the end of the file"},
      {"scene without a name", RawBundle(R"({"scenes": [{"path": "Scenes/", "offset": 0, "size": 0}]})"),
       "has no name"},
      {"two scenes of one name", RawBundle(R"({"scenes": [{"path": "A/Main.scene", "offset": 0, "size": 0},
                                {"path": "B/Main.scene", "offset": 0, "size": 0}]})"),
       "appears twice"},
      {"name not a string", RawBundle(R"({"name": 5})"), "\"name\" is not a string"},
      {"dependencies not a list", RawBundle(R"({"dependencies": "base"})"),
       "\"dependencies\" is not an array"},
      {"dependency not a name", RawBundle(R"({"dependencies": ["base", null]})"),
       "a dependency is not a bundle name"},
  };
}

using BundleFormatTest = bundle_tests::BundleTest;

TEST_F(BundleFormatTest, DamagedAndHostileFilesAreRefusedWithTheirReason) {
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.label);
    // A new capture for each entry keeps the count below to the lines of this one file.
    testing_support::LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bad.bytes, "hostile"));
    const auto lines = log.lines();
    // Exactly one line is allowed, so the loader has to stop at the first problem instead of
    // reporting follow-up errors. The ASSERT also protects the lines[0] accesses below from an
    // empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_NE(lines[0].text.find("AssetBundle: 'hostile' can't be loaded: "), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find(bad.reason), std::string::npos) << lines[0].text;
  }
  // A refused file must not stay behind in the list of loaded bundles, not even after a failure
  // late in the table, such as a bad dependency entry.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleFormatTest, AFileOnDiskNamesItsPathInTheError) {
  // The file is 18 bytes long, a 16-byte header and "{}", but claims a table of 1000 bytes.
  const std::string file = WriteRaw(RawBundle("{}", "", 1000), "cut.bundle");
  testing_support::LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile(file));
  EXPECT_TRUE(log.Contains("AssetBundle: '" + file + "' can't be loaded: truncated"));
  EXPECT_FALSE(AssetBundle::LoadFromFile((tempDir() / "absent.bundle").string()));
  EXPECT_TRUE(log.Contains("can't open the file"));
}

TEST_F(BundleFormatTest, EveryTruncationOfAValidFileIsRefused) {
  const std::string valid = ValidBundle();
  // Shows first that the uncut bytes load. Otherwise the loop could pass because ValidBundle
  // itself was refused for some other reason.
  ASSERT_TRUE(AssetBundle::LoadFromMemory(valid));
  testing_support::LogCapture log;
  // The cuts run from the empty file to one byte short of the whole. Even the last one must fail,
  // because the payloads reach to the very end of the file. Each cut logs one error, so the total
  // equals valid.size().
  for (std::size_t n = 0; n < valid.size(); ++n)
    EXPECT_FALSE(AssetBundle::LoadFromMemory(valid.substr(0, n))) << "cut at " << n;
  EXPECT_EQ(log.Count(engine::LogType::Error), static_cast<int>(valid.size()));
}

TEST_F(BundleFormatTest, FlippedBytesNeverCrashAndWhatLoadsStaysInBounds) {
  const std::string valid = ValidBundle();
  testing_support::LogCapture log;  // most flips are refused; keep their lines out of the output
  for (std::size_t i = 0; i < valid.size(); ++i) {
    // Each byte is tried with its lowest bit flipped, its highest bit flipped and all bits
    // inverted. For the leading 'L' (0x4c) that gives 0x4d, 0xcc and 0xb3.
    for (unsigned char mask : {0x01, 0x80, 0xff}) {
      std::string bytes = valid;
      bytes[i] = static_cast<char>(bytes[i] ^ mask);
      auto bundle = AssetBundle::LoadFromMemory(bytes);
      // There is no expectation on whether a flip is refused: one inside a payload or a name may
      // still leave a well-formed file. The test passes by getting through the loop.
      if (!bundle) continue;
      // Whatever survived decodes within the file (the sanitizers check the reads).
      for (const auto& name : bundle->GetAllAssetNames()) bundle->LoadAsset(name);
      // Unloads the bundle together with its assets, so that the next variant doesn't meet a
      // bundle of the same name that is still loaded.
      bundle->Unload(true);
    }
  }
}

TEST_F(BundleFormatTest, UnknownTableMembersAreIgnoredAndZeroSizedPayloadsAreFine) {
  // The payload is 5 bytes, so offset 5 with size 0 lies exactly at its end. That is still in
  // range, whereas the bad entry with offset 10 and size 1 is not. "future" and "hash" stand for
  // members the loader doesn't know, one at the top level and one inside an asset.
  auto bundle = AssetBundle::LoadFromMemory(
      RawBundle(R"({"future": {"x": 1}, "assets": [{"path": "empty.txt", "types": ["TextAsset"], "offset": 5,
                    "size": 0, "hash": "abc"}]})",
                "12345"));
  ASSERT_TRUE(bundle);
  auto text = bundle->LoadAsset<engine::TextAsset>("empty.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "");
}

}  // namespace
