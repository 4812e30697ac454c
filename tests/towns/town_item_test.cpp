// Town-list elements read into TownItem: every member by its JSON type, malformed and truncated
// elements, and the art-bundle paths that server names may or may not form.
#include "towns/TownItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::TownItem;

// Used by two tests: one compares the members with these literals, the other cuts and alters the
// text. A changed value here has to be changed in the first as well.
constexpr const char* kFullElement = R"({
  "game_code": "town_castle", "item_type": 1,
  "diverted_store_id": "1234567", "diverted_app_bundle_id": "com.example.castle",
  "cartoon_resource_size": 5000000000, "cartoon_resource_url": "http://127.0.0.1/art/castle.ab",
  "cartoon_resource_md5": "0cc175b9c0f1b6a831c399e269772661",
  "game_resource_url": "http://127.0.0.1/towns/castle", "game_json_md5": "92eb5ffee6ae2fec3ad71c777531578f",
  "order_number": 12, "app_version": "2.12.0",
  "introduction_video": {"show": 1, "url": "http://127.0.0.1/video/castle.mp4"}
})";

TEST(TownItemParse, ReadsEveryMemberOfAFullElement) {
  const TownItem::Parsed parsed = TownItem::FromListElement(json::parse(kFullElement));
  // Asserted rather than expected, because the next line dereferences the item.
  ASSERT_NE(parsed.item, nullptr);
  const TownItem& item = *parsed.item;
  EXPECT_EQ(item.game_code, "town_castle");
  EXPECT_EQ(item.item_type, TownItem::kPromotion);
  EXPECT_EQ(item.diverted_store_id, "1234567");
  EXPECT_EQ(item.diverted_app_bundle_id, "com.example.castle");
  EXPECT_EQ(item.cartoon_resource_size, 5000000000LL);  // beyond 32 bits
  EXPECT_EQ(item.cartoon_resource_url, "http://127.0.0.1/art/castle.ab");
  EXPECT_EQ(item.cartoon_resource_md5, "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(item.game_resource_url, "http://127.0.0.1/towns/castle");
  EXPECT_EQ(item.game_json_md5, "92eb5ffee6ae2fec3ad71c777531578f");
  EXPECT_EQ(item.order_number, 12);
  // The list calls this member app_version, while the item keeps it as version.
  EXPECT_EQ(item.version, "2.12.0");
  ASSERT_TRUE(item.introduction_video.has_value());
  EXPECT_EQ(item.introduction_video->show, 1);
  EXPECT_EQ(item.introduction_video->url, "http://127.0.0.1/video/castle.mp4");
  // The element has no fileUrl, so parsing leaves it empty, and HasVideo is true without it.
  EXPECT_EQ(item.introduction_video->fileUrl, "");
  EXPECT_TRUE(item.introduction_video->HasVideo());
  // Derived from game_code, which is appended to a fixed folder.
  EXPECT_EQ(item.asset_base_path(), "Assets/App/res/game_list/town_castle");
  // What the list does not carry starts empty.
  EXPECT_EQ(item.index, 0);
  EXPECT_EQ(item.showIndex, 0);
  EXPECT_EQ(item.divert_res_ab, "");
  EXPECT_EQ(item.TotalBytes, 0);
  EXPECT_EQ(item.DownloadProgress, 0);
}

// A member of the wrong type does not cost the town its place in the list: it falls back to its
// default while the rest of the element is read. Numbers out of range are clamped, not wrapped, so
// 1LL << 40 becomes 2147483647 as an order number. A fraction is cut, 1.9 to 1, and an unknown
// item type such as 7 is kept as it is.
TEST(TownItemParse, MembersOfTheWrongTypeReadAsMissing) {
  struct Row {
    const char* what;
    json patch;  // merged over {"game_code":"t"}
    // Looks only at the members its row touches. The loop below checks the code for every row.
    std::function<void(const TownItem&)> check;
  };
  const std::vector<Row> rows = {
      {"only a code", json::object(),
       [](const TownItem& i) {
         EXPECT_EQ(i.item_type, TownItem::kTown);
         EXPECT_EQ(i.cartoon_resource_size, 0);
         EXPECT_EQ(i.cartoon_resource_md5, "");
         EXPECT_EQ(i.version, "");
         EXPECT_FALSE(i.introduction_video.has_value());
       }},
      {"item type as text", {{"item_type", "1"}}, [](const TownItem& i) { EXPECT_EQ(i.item_type, 0); }},
      {"item type fractional", {{"item_type", 1.9}}, [](const TownItem& i) { EXPECT_EQ(i.item_type, 1); }},
      {"item type unknown", {{"item_type", 7}}, [](const TownItem& i) { EXPECT_EQ(i.item_type, 7); }},
      {"size as text",
       {{"cartoon_resource_size", "100"}},
       [](const TownItem& i) { EXPECT_EQ(i.cartoon_resource_size, 0); }},
      {"size beyond 64 bits",
       {{"cartoon_resource_size", 1e30}},
       [](const TownItem& i) {
         // Converting a double of 1e30 straight to a 64-bit integer is undefined in C++, so the
         // range has to be tested before the cast.
         EXPECT_EQ(i.cartoon_resource_size, std::numeric_limits<std::int64_t>::max());
       }},
      {"size below 64 bits",
       {{"cartoon_resource_size", -1e30}},
       [](const TownItem& i) {
         EXPECT_EQ(i.cartoon_resource_size, std::numeric_limits<std::int64_t>::min());
       }},
      {"size as the largest unsigned",
       {{"cartoon_resource_size", std::numeric_limits<std::uint64_t>::max()}},
       [](const TownItem& i) {
         // JSON keeps this number as unsigned. A plain cast to signed would give -1, where the
         // limit is wanted.
         EXPECT_EQ(i.cartoon_resource_size, std::numeric_limits<std::int64_t>::max());
       }},
      {"order beyond 32 bits",
       {{"order_number", 1LL << 40}},
       [](const TownItem& i) { EXPECT_EQ(i.order_number, std::numeric_limits<std::int32_t>::max()); }},
      {"order far negative",
       {{"order_number", -(1LL << 40)}},
       [](const TownItem& i) { EXPECT_EQ(i.order_number, std::numeric_limits<std::int32_t>::min()); }},
      {"app version as number", {{"app_version", 99}}, [](const TownItem& i) { EXPECT_EQ(i.version, ""); }},
      {"digest as number", {{"game_json_md5", 5}}, [](const TownItem& i) { EXPECT_EQ(i.game_json_md5, ""); }},
      {"url as object",
       {{"game_resource_url", {{"a", 1}}}},
       [](const TownItem& i) { EXPECT_EQ(i.game_resource_url, ""); }},
      {"video as text",
       {{"introduction_video", "http://x"}},
       [](const TownItem& i) { EXPECT_FALSE(i.introduction_video.has_value()); }},
      {"video with mistyped members",
       {{"introduction_video", {{"show", "1"}, {"url", 5}}}},
       [](const TownItem& i) {
         // The object itself is enough for a video entry to exist. Its mistyped members read as 0
         // and empty, and HasVideo then answers false.
         ASSERT_TRUE(i.introduction_video.has_value());
         EXPECT_EQ(i.introduction_video->show, 0);
         EXPECT_EQ(i.introduction_video->url, "");
         EXPECT_FALSE(i.introduction_video->HasVideo());
       }},
      {"video not to show",
       {{"introduction_video", {{"show", 0}, {"url", "http://x"}}}},
       [](const TownItem& i) { EXPECT_FALSE(i.introduction_video->HasVideo()); }},
      {"video without url",
       {{"introduction_video", {{"show", 1}}}},
       [](const TownItem& i) { EXPECT_FALSE(i.introduction_video->HasVideo()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    json element = {{"game_code", "t"}};
    // A merge patch adds or replaces members, and an empty patch leaves just the code. A null in a
    // patch would remove the member instead of setting it to null, so null values cannot be tested
    // through this table.
    element.merge_patch(row.patch);
    const TownItem::Parsed parsed = TownItem::FromListElement(element);
    ASSERT_NE(parsed.item, nullptr);
    EXPECT_EQ(parsed.item->game_code, "t");
    row.check(*parsed.item);
  }
}

// The code is the one member an element cannot do without. The texts cover values that are not
// objects, including an array around a good element, and objects whose code is absent, empty or
// not a string. Each gives a null item together with a reason.
TEST(TownItemParse, ElementsWithoutAUsableCodeGiveNoItem) {
  for (const std::string& text : std::vector<std::string>{
           "null", "[]", "[{\"game_code\":\"t\"}]", "\"town\"", "5", "true", "{}", R"({"game_code":""})",
           R"({"game_code":7})", R"({"game_code":null})", R"({"game_code":["t"]})", R"({"item_type":0})"}) {
    SCOPED_TRACE(text);
    const TownItem::Parsed parsed = TownItem::FromListElement(json::parse(text));
    EXPECT_EQ(parsed.item, nullptr);
    EXPECT_FALSE(parsed.refusal.empty());
  }
}

TEST(TownItemParse, TruncatedAndAlteredTextNeverCrashes) {
  // Parsing and dumping again drops the line breaks and indentation and sorts the members by name,
  // so every cut falls in the compact text.
  const std::string full = json::parse(kFullElement).dump();
  int items = 0;
  for (std::size_t n = 0; n <= full.size(); ++n) {
    // Every prefix, closed or not, and the text with one character turned into a quote.
    std::vector<std::string> variants = {full.substr(0, n), full.substr(0, n) + "}"};
    // Works on a copy, so full stays intact for the next round. At n == full.size() there is no
    // character left to replace.
    if (n < full.size()) variants.push_back(std::string(full).replace(n, 1, "\""));
    for (const std::string& text : variants) {
      // The false turns exceptions off: text that is not JSON comes back as a discarded value and
      // is skipped. A cut right after the first member plus a brace, {"app_version":"2.12.0"}, is
      // valid JSON without a code and so must be refused.
      const json element = json::parse(text, nullptr, false);
      if (element.is_discarded()) continue;
      const TownItem::Parsed parsed = TownItem::FromListElement(element);
      if (parsed.item) {
        ++items;
        EXPECT_FALSE(parsed.item->game_code.empty());
      } else {
        EXPECT_FALSE(parsed.refusal.empty());
      }
    }
  }
  // Guards against a loop that checks nothing. The last round includes the uncut text, so at least
  // one item has to come out.
  EXPECT_GT(items, 0);
}

class TownItemPathsTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  // Sets just the code and the digest. The digest is what names the bundle file, so it is the
  // value these tests vary.
  static TownItem Item(const std::string& md5) {
    TownItem item;
    item.game_code = "town_castle";
    item.cartoon_resource_md5 = md5;
    return item;
  }
  std::string P() const { return engine::Application::persistentDataPath(); }
  std::string S() const { return engine::Application::streamingAssetsPath(); }
};

TEST_F(TownItemPathsTest, ArtBundlePathsComeOnlyFromSafeNames) {
  const TownItem item = Item("0cc175b9c0f1b6a831c399e269772661");
  // The digest is used as the file name under CartoonDatas, in the writable folder for the cache
  // and in the packaged assets for the bundle.
  EXPECT_EQ(item.CartoonCachePath(), P() + "/CartoonDatas/0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(item.CartoonBundlePath(), S() + "/CartoonDatas/0cc175b9c0f1b6a831c399e269772661");

  // Names that would climb out of the folder, reach into another one or start at the root, and
  // names with a backslash or a space. Each has to give no path at all rather than a cleaned-up
  // one.
  for (const std::string& hostile :
       std::vector<std::string>{"../../PlayerPrefs.json", "a/b", "/etc/passwd", "..", "a\\b", "x y"}) {
    SCOPED_TRACE(hostile);
    // Created anew for each name, so every refusal has to log an error of its own.
    testing_support::LogCapture log;
    const TownItem bad = Item(hostile);
    EXPECT_EQ(bad.CartoonCachePath(), std::nullopt);
    EXPECT_EQ(bad.CartoonBundlePath(), std::nullopt);
    EXPECT_FALSE(bad.CartoonIsDownloaded());
    EXPECT_GT(log.Count(engine::LogType::Error), 0);
    // The refusal comes before the host is asked, so the name does not reach it either.
    EXPECT_TRUE(host().calls().empty());
  }
  // An item that names no bundle has none, not the bundle folder.
  EXPECT_EQ(Item("").CartoonCachePath(), std::nullopt);
  EXPECT_FALSE(Item("").CartoonIsDownloaded());
}

TEST_F(TownItemPathsTest, ArtBundleIsDownloadedWhenCachedOrPackaged) {
  const TownItem item = Item("art1");
  int packagedAsks = 0;
  bool packaged = false;
  // The responder captures by reference: setting packaged later changes its next answer, and
  // packagedAsks counts how often the item asks.
  host().SetResponder("is_have_file_in_android_assets",
                      [&](host::SimulatedHost&, const host::HostCall& call) {
                        ++packagedAsks;
                        // The host gets a JSON array with the path relative to the packaged
                        // assets, leading slash included, not the full path that CartoonBundlePath
                        // gives.
                        EXPECT_EQ(call.paramStr, R"(["/CartoonDatas/art1"])");
                        return host::Reply{.sync = host::ValueReply(packaged ? "true" : "false")};
                      });
  EXPECT_FALSE(item.CartoonIsDownloaded());
  // With no cached copy, one check costs exactly one question to the host.
  EXPECT_EQ(packagedAsks, 1);
  packaged = true;
  EXPECT_TRUE(item.CartoonIsDownloaded());

  // A cached copy answers without asking the host.
  packagedAsks = 0;
  // An ofstream does not create folders, so without this the file below would not be written.
  fs::create_directories(fs::path(P()) / "CartoonDatas");
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the next check looks for it.
  std::ofstream(fs::path(P()) / "CartoonDatas" / "art1") << "bundle";
  EXPECT_TRUE(item.CartoonIsDownloaded());
  // The host would still answer true here, so the result alone could not tell where it came from.
  // The count of 0 shows that the cache is looked at first.
  EXPECT_EQ(packagedAsks, 0);
}

}  // namespace
