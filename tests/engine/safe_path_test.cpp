// The checked path builder: which names and relative paths pass, that a refused part never becomes a
// path (also when later parts are fine), and that each refusal is logged once.
#include "platform/engine/safe_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/log_capture.h"

namespace {

using engine::SafePath;

// Checks both tests on the same texts: a name is a single segment, a relative path may have
// several. Each text that passes as a name here also passes as a relative path.
TEST(SafePathTest, NamesAndRelativePaths) {
  struct Row {
    std::string text;
    bool name;
    bool relative;
  };
  // The row with a zero byte in it gives its length, 3; without that the text would be just "a"
  // and would pass.
  const std::vector<Row> rows = {
      {"town_a", true, true},
      {"ab12.json", true, true},
      {"A-Z_0.9", true, true},
      {"...", true, true},  // only "." and ".." climb; other dot runs are plain names
      {"bundles/town_a.ab", false, true},
      {"a/b/c", false, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"../x", false, false},
      {"/abs", false, false},
      {"a/../../b", false, false},
      {"a/./b", false, false},
      {"a//b", false, false},
      {"a/", false, false},
      {"a\\b", false, false},
      {"..\\x", false, false},
      {"sp ace", false, false},
      {"caf\xc3\xa9", false, false},
      {std::string("a\0b", 3), false, false},
      {"C:x", false, false},
  };
  for (const Row& row : rows) {
    // Quotes the text so that the empty row is still visible in a failure message.
    SCOPED_TRACE("\"" + row.text + "\"");
    EXPECT_EQ(engine::IsSafeName(row.text), row.name);
    EXPECT_EQ(engine::IsSafeRelativePath(row.text), row.relative);
  }
}

TEST(SafePathTest, JoinInsertsOneSeparator) {
  EXPECT_EQ(engine::JoinPath("/p", "a"), "/p/a");
  EXPECT_EQ(engine::JoinPath("/p/", "a"), "/p/a");
  // With an empty base no separator is added, since "/a" would turn a relative path into an
  // absolute one.
  EXPECT_EQ(engine::JoinPath("", "a"), "a");
}

// A folder's own path and the paths below it are within it; a neighbour sharing its name's start, its
// parent and a shorter path are not. A trailing separator of the folder, also against the folder itself,
// changes nothing.
TEST(SafePathTest, WithinFolderComparesWholeElements) {
  struct Row {
    const char* folder;
    const char* path;
    bool within;
  };
  const std::vector<Row> rows = {
      {"/data/app", "/data/app/a.png", true},
      {"/data/app", "/data/app/sub/a.png", true},
      {"/data/app", "/data/app", true},
      {"/data/app/", "/data/app/a.png", true},
      {"/data/app/", "/data/app", true},
      {"/data/app", "/data/apple/a.png", false},
      {"/data/app", "/data", false},
      {"/data/app", "/other/app/a.png", false},
      {"/data/app", "", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(engine::IsWithinFolder(row.folder, row.path), row.within) << row.folder << " / " << row.path;
}

TEST(SafePathTest, BuildsUnderTheRoot) {
  EXPECT_EQ(SafePath("/data/").Relative("GameDataV2").Name("town_a").Relative("resfile/b/c.ab").Build(),
            "/data/GameDataV2/town_a/resfile/b/c.ab");
  // An empty optional part is skipped and leaves no trailing separator. The plain Name and
  // Relative calls have no such exception, as the empty text in the next test shows.
  EXPECT_EQ(SafePath("/data").Relative("CartoonDatas").OptionalName("").Build(), "/data/CartoonDatas");
  EXPECT_EQ(SafePath("/data").OptionalRelative("").Build(), "/data");
}

TEST(SafePathTest, RefusedPartNeverBecomesAPathAndIsLoggedOnce) {
  for (const char* bad : {"../x", "/abs", "a/../../b", ""}) {
    SCOPED_TRACE(bad);
    testing_support::LogCapture log;
    // The second argument labels the path in the log line, so a reader can tell which path was
    // refused.
    SafePath path("/data", "town folder");
    // The bad part sits in the middle: the good parts after it must neither clear the failure nor
    // add a log line of their own.
    path.Name("town_a").Relative(bad).Name("ok").Relative("also/ok");
    EXPECT_FALSE(path.ok());
    EXPECT_EQ(path.Build(), std::nullopt);
    ASSERT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains("town folder"));
  }
  testing_support::LogCapture log;
  EXPECT_EQ(SafePath("/data").Name("a/b").Build(), std::nullopt);  // a name is one segment only
  // Optional means the part may be empty, not that a bad one is skipped; ".." still fails the
  // whole path.
  EXPECT_EQ(SafePath("/data").OptionalName("..").Build(), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

TEST(SafePathTest, LogLineStaysOneShortLine) {
  testing_support::LogCapture log;
  // Over 500 characters with line breaks at the start. Logged as it is, it would split into
  // several lines and pass the 250 limit, so the log must replace the breaks and cut the text.
  const std::string hostile = "x\n\r" + std::string(500, 'y');
  EXPECT_EQ(SafePath("/data").Name(hostile).Build(), std::nullopt);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0].text;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_LT(line.size(), 250u);
}

}  // namespace
