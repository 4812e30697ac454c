// Reading the server's family-app array: which entries qualify, how numbers become decimal texts, and
// hostile or malformed arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parents/PlusVipManager.h"

namespace {

using nlohmann::json;
using NV::GameLobby::PlusVipManager;

// Base entry for the tests below. It holds the four fields the parser insists on and leaves out
// apple_id, so a test that alters one key knows that a changed outcome comes from that key alone.
json Entry() {
  return json{
      {"app_id", 1001}, {"app_name", "Paint"}, {"icon", "http://127.0.0.1/i.png"}, {"scheme", "paint"}};
}

TEST(PlusVipParse, AFullEntryGivesEveryField) {
  json entry = Entry();
  // 1234567890123 does not fit in 32 bits, so the text expected below also shows that the number
  // is not narrowed on its way to a string.
  entry["apple_id"] = 1234567890123LL;
  const PlusVipManager::AppItemList items = PlusVipManager::ParseAppItemsFrom(json::array({entry}));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->AppId, "1001");
  EXPECT_EQ(items[0]->AppName, "Paint");
  EXPECT_EQ(items[0]->Icon, "http://127.0.0.1/i.png");
  EXPECT_EQ(items[0]->Scheme, "paint");
  EXPECT_EQ(items[0]->AppleId, "1234567890123");
  // Parsing only fills in texts. The sprite pointer stays null even though the entry names an
  // icon.
  EXPECT_EQ(items[0]->Sprite, nullptr);
}

TEST(PlusVipParse, EntriesThatBreakARuleAreLeftOutAndTheRestKeepTheirOrder) {
  struct Row {
    const char* what;
    json entry;
    bool kept;
    const char* appId;
    const char* appleId;
  };
  // Builds a fresh entry on each call, so rows share no state. A key the base lacks, such as
  // apple_id, is added rather than replaced.
  const auto with = [](const char* key, json value) {
    json e = Entry();
    e[key] = std::move(value);
    return e;
  };
  // Erasing an absent key does nothing, so the row without apple_id equals the plain entry. It is
  // listed to state the rule that a missing apple_id reads as 0.
  const auto without = [](const char* key) {
    json e = Entry();
    e.erase(key);
    return e;
  };
  // Rows that are dropped leave both expected texts empty, and they are not compared.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through double would give a
  // text ending in 992. -12.9 must become -12, since truncation goes towards zero where rounding
  // down would give -13.
  const std::vector<Row> rows = {
      {"a plain entry", Entry(), true, "1001", "0"},
      {"no apple_id reads as 0", without("apple_id"), true, "1001", "0"},
      {"apple_id as text reads as 0", with("apple_id", "123"), true, "1001", "0"},
      {"apple_id null reads as 0", with("apple_id", nullptr), true, "1001", "0"},
      {"negative app_id", with("app_id", -5), true, "-5", "0"},
      {"app_id beyond 32 bits", with("app_id", 9007199254740993LL), true, "9007199254740993", "0"},
      {"app_id above the 64-bit range is held", with("app_id", 18446744073709551615ULL), true,
       "9223372036854775807", "0"},
      {"app_id written with a fraction is truncated", with("app_id", -12.9), true, "-12", "0"},
      {"app_id far beyond the range is held", with("app_id", 1e300), true, "9223372036854775807", "0"},
      {"app_id far below the range is held", with("app_id", -1e300), true, "-9223372036854775808", "0"},
      {"app_id as text", with("app_id", "1001"), false, "", ""},
      {"app_id missing", without("app_id"), false, "", ""},
      {"app_id null", with("app_id", nullptr), false, "", ""},
      {"app_id true", with("app_id", true), false, "", ""},
      {"app_name a number", with("app_name", 5), false, "", ""},
      {"app_name missing", without("app_name"), false, "", ""},
      {"icon an object", with("icon", json::object()), false, "", ""},
      {"icon missing", without("icon"), false, "", ""},
      {"scheme an array", with("scheme", json::array()), false, "", ""},
      {"scheme null", with("scheme", nullptr), false, "", ""},
      {"not an object", json::array({1, 2}), false, "", ""},
      {"a bare number", 7, false, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A good entry stands on each side of the one under test. The last marker shows that a bad
    // entry is skipped without ending the parse.
    json marker = Entry();
    marker["app_name"] = "marker";
    const PlusVipManager::AppItemList items =
        PlusVipManager::ParseAppItemsFrom(json::array({marker, row.entry, marker}));
    // Has to be an ASSERT, because front(), back() and items[1] below need the entries to be
    // there.
    ASSERT_EQ(items.size(), row.kept ? 3u : 2u);
    EXPECT_EQ(items.front()->AppName, "marker");
    EXPECT_EQ(items.back()->AppName, "marker");
    // When the row is dropped, items[1] is the second marker, so its fields say nothing about the
    // row.
    if (row.kept) {
      EXPECT_EQ(items[1]->AppId, row.appId);
      EXPECT_EQ(items[1]->AppleId, row.appleId);
    }
  }
}

TEST(PlusVipParse, AnythingButAnArrayGivesNoEntries) {
  // The last value wraps a good array in an object. It must give nothing too: the parser does not
  // look inside an object for a list.
  for (const json& value :
       {json(), json::object(), json("apps"), json(3), json{{"apps", json::array({Entry()})}}}) {
    EXPECT_TRUE(PlusVipManager::ParseAppItemsFrom(value).empty()) << value.dump();
  }
  EXPECT_TRUE(PlusVipManager::ParseAppItemsFrom(json::array()).empty());
}

TEST(PlusVipParse, TextsAreKeptAsTheyStand) {
  json entry = Entry();
  // An empty text still qualifies. The rule is that the field exists and is a string, not that it
  // says something.
  entry["app_name"] = "";
  // A quote, a ".." and a non-ASCII letter must come through unchanged, with no escaping, path
  // clean-up or URL check.
  entry["scheme"] = "a\"b://../\u00e9";
  entry["icon"] = "";
  const PlusVipManager::AppItemList items = PlusVipManager::ParseAppItemsFrom(json::array({entry}));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->AppName, "");
  EXPECT_EQ(items[0]->Scheme, "a\"b://../\u00e9");
  EXPECT_EQ(items[0]->Icon, "");
}

}  // namespace
